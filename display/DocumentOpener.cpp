#include "display/DocumentOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/EndSession.h"

namespace {

class TDesktopOpener : public TDocumentOpener {
 public:
  explicit TDesktopOpener(std::string viewer) : Viewer(std::move(viewer)) {}

  bool Open(const std::string& path) override {
    if (path.empty() || path[0] != '/') return false;  // never let a path pass as an option
    const auto args = DocumentOpenerArgv(path, Viewer);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The viewer's exec reports on a pipe that closes by itself when the exec succeeds: so a viewer
    // that cannot be started is seen here, two forks away.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    // Fork twice so that the viewer is nobody's zombie; the middle child is reaped at once.
    const pid_t child = fork();
    if (child < 0) {
      close(report[0]);
      close(report[1]);
      return false;
    }
    if (child == 0) {
      close(report[0]);
      setsid();
      const pid_t viewer = fork();
      if (viewer == 0) {
        platform::RestoreSignalMask();  // the viewer takes SIGINT and SIGTERM as any program does
        execvp(argv[0], argv.data());
        const int why = errno;
        (void)!write(report[1], &why, sizeof why);
        _exit(127);
      }
      if (viewer < 0) {
        const int why = errno;
        (void)!write(report[1], &why, sizeof why);
      }
      _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) break;
    }
    int why = 0;
    ssize_t got;
    do {
      got = read(report[0], &why, sizeof why);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // Nothing on the pipe: the viewer's exec went through.
    return got == 0;
  }

 private:
  std::string Viewer;
};

TDesktopOpener DesktopOpener("xdg-open");
TDocumentOpener* Installed = nullptr;

}  // namespace

std::vector<std::string> DocumentOpenerArgv(const std::string& path, const std::string& viewer) {
  return {viewer, path};
}

std::unique_ptr<TDocumentOpener> MakeDesktopOpener(const std::string& viewer) {
  return std::make_unique<TDesktopOpener>(viewer);
}

TDocumentOpener& GetDocumentOpener() { return Installed ? *Installed : DesktopOpener; }
void SetDocumentOpener(TDocumentOpener* opener) { Installed = opener; }
