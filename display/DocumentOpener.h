#pragma once
// Opens a document (the player's guide) in the desktop's viewer. The default runs "xdg-open" with the
// path as its only argument, straight through exec: no shell ever sees the path. Tests install their own
// opener so that none starts a browser.

#include <memory>
#include <string>
#include <vector>

class TDocumentOpener {
 public:
  virtual ~TDocumentOpener() = default;
  // True when the viewer was started; the path is absolute.
  virtual bool Open(const std::string& path) = 0;
};

// The opener in use; the desktop one unless a test installed another (null restores the default).
TDocumentOpener& GetDocumentOpener();
void SetDocumentOpener(TDocumentOpener* opener);

// The player's guide, shipped beside the program.
constexpr const char* PlayerGuideFile = "mgrove.html";

// The argument vector the desktop opener runs, exposed for tests.
std::vector<std::string> DocumentOpenerArgv(const std::string& path, const std::string& viewer = "xdg-open");
// The desktop opener with another viewer program (the default is "xdg-open"): false from Open when
// the viewer cannot be started.
std::unique_ptr<TDocumentOpener> MakeDesktopOpener(const std::string& viewer);
