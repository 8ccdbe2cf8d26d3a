// Watches an X display while it starts a program: when the program's first window is mapped, when the
// screen last changed before it stayed still (the first complete frame), how much of a core the
// program uses while it then sits idle, and whether it ends on SIGTERM.
//
//   mg_screen_watch [--quiet MS] [--idle S] [--limit S] -- program [args...]
//
// Prints one line: mapped_ms=... frame_ms=... changes=... idle_cpu_pct=... idle_changes=... exit=...
// The screen's changes come from the DAMAGE extension on the root window, so nothing here polls the
// picture; times run from just before the program is started.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Nanoseconds the process has spent on a core, over all its threads.
long long CpuNs(pid_t pid) {
  long long total = 0;
  std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream f(dir + "/" + e->d_name + "/schedstat");
    long long ns = 0;
    if (f >> ns) total += ns;
  }
  closedir(d);
  return total;
}

int Usage() {
  std::fprintf(stderr, "usage: mg_screen_watch [--quiet MS] [--idle S] [--limit S] -- program [args...]\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  double quietMs = 1500, idleS = 0, limitS = 15;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return Usage();
    if (a == "--quiet") quietMs = std::atof(argv[++i]);
    else if (a == "--idle") idleS = std::atof(argv[++i]);
    else if (a == "--limit") limitS = std::atof(argv[++i]);
    else return Usage();
  }
  if (i >= argc) return Usage();

  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "mg_screen_watch: cannot open the display\n");
    return 69;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    std::fprintf(stderr, "mg_screen_watch: the display has no DAMAGE extension\n");
    return 69;
  }
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  Damage damage = XDamageCreate(dpy, root, XDamageReportRawRectangles);
  XSync(dpy, False);
  while (XPending(dpy)) {  // whatever was there before the program
    XEvent e;
    XNextEvent(dpy, &e);
  }

  const double t0 = NowMs();
  pid_t child = fork();
  if (child < 0) return 71;
  if (child == 0) {
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "mg_screen_watch: cannot start %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }

  double mapped = -1, lastChange = -1;
  long changes = 0, idleChanges = 0;
  bool exited = false;
  int status = 0;
  auto pump = [&](double untilMs, bool stopWhenQuiet) {
    for (;;) {
      while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        double t = NowMs() - t0;
        if (e.type == MapNotify && mapped < 0) mapped = t;
        if (e.type == damageEvent + XDamageNotify) {
          lastChange = t;
          ++changes;
        }
      }
      if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
      double now = NowMs() - t0;
      if (exited || now >= untilMs) return;
      if (stopWhenQuiet && mapped >= 0 && lastChange >= 0 && now - lastChange >= quietMs) return;
      pollfd p{ConnectionNumber(dpy), POLLIN, 0};
      poll(&p, 1, 5);
    }
  };
  pump(limitS * 1000, true);
  const double frame = lastChange;
  const long frameChanges = changes;

  double idlePct = -1;
  if (idleS > 0 && !exited) {
    long long before = CpuNs(child);
    double start = NowMs();
    pump(NowMs() - t0 + idleS * 1000, false);
    long long after = CpuNs(child);
    double spanMs = NowMs() - start;
    if (before >= 0 && after >= 0 && spanMs > 0) idlePct = 100.0 * (after - before) / (spanMs * 1e6);
    idleChanges = changes - frameChanges;
  }

  std::string end;
  if (exited) {
    end = "ended-early";
  } else {
    kill(child, SIGTERM);
    double stop = NowMs() + 5000;
    while (NowMs() < stop && waitpid(child, &status, WNOHANG) != child) usleep(2000);
    if (waitpid(child, &status, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      end = "no-end-on-SIGTERM";
    }
  }
  if (end.empty()) {
    if (WIFEXITED(status)) end = std::to_string(WEXITSTATUS(status));
    else end = std::string("signal-") + std::to_string(WTERMSIG(status));
  }
  XDamageDestroy(dpy, damage);
  XCloseDisplay(dpy);
  std::printf("mapped_ms=%.0f frame_ms=%.0f changes=%ld idle_cpu_pct=%.3f idle_changes=%ld exit=%s\n", mapped, frame,
              frameChanges, idlePct, idleChanges, end.c_str());
  return 0;
}
