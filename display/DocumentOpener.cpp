#include "display/DocumentOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/win/EndSession.h"

namespace {

std::mutex gFailureMutex;
std::function<void(int)> gEndHandler;

std::function<void(int)> EndHandler() {
  std::lock_guard<std::mutex> lock(gFailureMutex);
  return gEndHandler;
}

// In a child: every descriptor from 3 on closed but `keep` (-1: none).
void CloseDescriptorsBut(int keep) {
  if (keep < 3) {
    close_range(3, ~0U, 0);
    return;
  }
  if (keep > 3) close_range(3, static_cast<unsigned>(keep - 1), 0);
  close_range(static_cast<unsigned>(keep + 1), ~0U, 0);
}

class TDesktopOpener : public TDocumentOpener {
 public:
  TDesktopOpener(std::string viewer, std::function<void(int)> ended) : Viewer(std::move(viewer)), Ended(std::move(ended)) {}

  bool Open(const std::string& path) override {
    if (path.empty() || path[0] != '/') return false;  // never let a path pass as an option
    const auto args = DocumentOpenerArgv(path, Viewer);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Two pipes from the children: one that the viewer's exec closes by itself when it succeeds (so
    // a viewer that cannot be started is seen here, two forks away), and one that brings the viewer's
    // exit status when it ends (xdg-open that finds nothing to show the page with ends with an error).
    int report[2], ending[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    if (pipe2(ending, O_CLOEXEC) != 0) {
      close(report[0]);
      close(report[1]);
      return false;
    }
    // Fork twice so that the viewer is nobody's zombie: the middle child waits for it and tells.
    const pid_t child = fork();
    if (child < 0) {
      for (int fd : {report[0], report[1], ending[0], ending[1]}) close(fd);
      return false;
    }
    if (child == 0) {
      close(report[0]);
      close(ending[0]);
      setsid();
      const pid_t viewer = fork();
      if (viewer == 0) {
        platform::RestoreSignalMask();  // the viewer takes SIGINT and SIGTERM as any program does
        // Nothing of the game's own (the display's connection, open files, sockets) goes with it.
        close(ending[1]);
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        execvp(argv[0], argv.data());
        const int why = errno;
        (void)!write(report[1], &why, sizeof why);
        _exit(127);
      }
      if (viewer < 0) {
        const int why = errno;
        (void)!write(report[1], &why, sizeof why);
        _exit(1);
      }
      close(report[1]);
      CloseDescriptorsBut(ending[1]);
      int status = 0;
      while (waitpid(viewer, &status, 0) < 0 && errno == EINTR) {
      }
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      (void)!write(ending[1], &code, sizeof code);
      _exit(0);
    }
    close(report[1]);
    close(ending[1]);
    int why = 0;
    ssize_t got;
    do {
      got = read(report[0], &why, sizeof why);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got != 0) {
      // The viewer did not start: the middle child ends at once.
      close(ending[0]);
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    // Started: its end is awaited beside the program, which goes on.
    std::thread([fd = ending[0], child, ended = Ended ? Ended : EndHandler()] {
      int code = 0;
      ssize_t n;
      do {
        n = read(fd, &code, sizeof code);
      } while (n < 0 && errno == EINTR);
      close(fd);
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
      if (n != static_cast<ssize_t>(sizeof code)) code = 128;  // the middle child went without a word
      if (ended) ended(code);
    }).detach();
    return true;
  }

 private:
  std::string Viewer;
  std::function<void(int)> Ended;
};

TDesktopOpener DesktopOpener("xdg-open", nullptr);
TDocumentOpener* Installed = nullptr;

}  // namespace

std::vector<std::string> DocumentOpenerArgv(const std::string& path, const std::string& viewer) {
  return {viewer, path};
}

std::unique_ptr<TDocumentOpener> MakeDesktopOpener(const std::string& viewer, std::function<void(int)> ended) {
  return std::make_unique<TDesktopOpener>(viewer, std::move(ended));
}

void SetViewerEndHandler(std::function<void(int)> handler) {
  std::lock_guard<std::mutex> lock(gFailureMutex);
  gEndHandler = std::move(handler);
}

TDocumentOpener& GetDocumentOpener() { return Installed ? *Installed : DesktopOpener; }
void SetDocumentOpener(TDocumentOpener* opener) { Installed = opener; }
