#include "display/DocumentOpener.h"

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class TDesktopOpener : public TDocumentOpener {
 public:
  bool Open(const std::string& path) override {
    if (path.empty() || path[0] != '/') return false;  // never let a path pass as an option
    const auto args = DocumentOpenerArgv(path);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Fork twice so that the viewer is nobody's zombie; the middle child is reaped at once.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      setsid();
      const pid_t viewer = fork();
      if (viewer == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
      }
      _exit(viewer < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

TDesktopOpener DesktopOpener;
TDocumentOpener* Installed = nullptr;

}  // namespace

std::vector<std::string> DocumentOpenerArgv(const std::string& path) { return {"xdg-open", path}; }

TDocumentOpener& GetDocumentOpener() { return Installed ? *Installed : DesktopOpener; }
void SetDocumentOpener(TDocumentOpener* opener) { Installed = opener; }
