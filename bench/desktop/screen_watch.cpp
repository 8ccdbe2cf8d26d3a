// Watches an X display while it starts a program: when the program's first window is mapped, when the
// screen last changed before it stayed still (the first complete frame), how much of a core the
// program uses while it then sits idle, and whether it ends on SIGTERM.
//
//   mg_screen_watch [--quiet MS] [--idle S] [--limit S] [--shot FILE.ppm] -- program [args...]
//
//   ... [--step LABEL:KIND=ARG]... -- program [args...]
//
// --shot writes the screen as it stands at the first complete frame (a binary PPM).
// Steps run in turn after the first complete frame (and before --idle), as a player would go on:
//   LABEL:keys=Tab,Up,Return  presses the keys (X keysym names) through XTEST, then waits until the
//                             screen is still again: LABEL_ms is the time from the keys to its last change
//   LABEL:change=S            waits up to S s for the screen to change (the other copy's doing), then
//                             until it is still: LABEL_ms from the first change to the last
//   LABEL:idle=S              the share of a core the program uses over S s: LABEL_cpu_pct, LABEL_changes
//   LABEL:touch=FILE          makes FILE (another watcher waits for it)
//   LABEL:await=FILE          waits (up to --limit) until FILE exists
//   LABEL:shot=FILE.ppm       the screen as it stands
// Each timed step also prints LABEL_from and LABEL_at: its start (the keys, the first change) and its
// last change on the system's monotonic clock in ms, so the figures of two watchers (two copies of a
// game) can be set against each other.
// Prints one line: mapped_ms=... frame_ms=... changes=... idle_cpu_pct=... idle_changes=... [steps...] exit=...
// The screen's changes come from the DAMAGE extension on the root window, so nothing here polls the
// picture; times run from just before the program is started.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
  std::fprintf(stderr,
               "usage: mg_screen_watch [--quiet MS] [--idle S] [--limit S] [--shot FILE.ppm] [--step LABEL:KIND=ARG]... "
               "-- program [args...]\n");
  return 64;
}

struct StepSpec {
  std::string label, kind, arg;
};

bool ParseStep(const std::string& s, StepSpec* out) {
  const auto colon = s.find(':');
  const auto eq = s.find('=', colon == std::string::npos ? 0 : colon);
  if (colon == std::string::npos || colon == 0 || eq == std::string::npos) return false;
  out->label = s.substr(0, colon);
  out->kind = s.substr(colon + 1, eq - colon - 1);
  out->arg = s.substr(eq + 1);
  return out->kind == "keys" || out->kind == "change" || out->kind == "idle" || out->kind == "touch" ||
         out->kind == "await" || out->kind == "shot";
}

void WriteShot(Display* dpy, Window root, const std::string& path) {
  XWindowAttributes a;
  XGetWindowAttributes(dpy, root, &a);
  XImage* img = XGetImage(dpy, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
      }
    std::fclose(f);
  }
  XDestroyImage(img);
}

}  // namespace

int main(int argc, char** argv) {
  double quietMs = 1500, idleS = 0, limitS = 15;
  std::string shot;
  std::vector<StepSpec> steps;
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
    else if (a == "--shot") shot = argv[++i];
    else if (a == "--step") {
      StepSpec st;
      if (!ParseStep(argv[++i], &st)) return Usage();
      steps.push_back(st);
    } else return Usage();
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

  const bool needXTest = [&] {
    for (const StepSpec& st : steps)
      if (st.kind == "keys") return true;
    return false;
  }();
  int xtestEvent = 0, xtestError = 0, xtestMajor = 0, xtestMinor = 0;
  if (needXTest && !XTestQueryExtension(dpy, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor)) {
    std::fprintf(stderr, "mg_screen_watch: the display has no XTEST extension\n");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 69;
  }

  Window shown = 0;  // the program's first mapped window, which gets the keyboard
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
        if (e.type == MapNotify && mapped < 0) {
          mapped = t;
          shown = e.xmap.window;
        }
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
  if (!shot.empty() && !exited) WriteShot(dpy, root, shot);

  // Until the screen has been still for the quiet span since `since` (ms from the start), or the limit.
  auto untilQuiet = [&](double since) {
    const double stop = NowMs() - t0 + limitS * 1000;
    for (;;) {
      pump(NowMs() - t0 + 5, false);
      const double now = NowMs() - t0;
      if (exited || now >= stop || now - std::max(since, lastChange) >= quietMs) return;
    }
  };
  std::string stepOut;
  auto put = [&stepOut](const std::string& label, const char* what, double v, int decimals) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " %s_%s=%.*f", label.c_str(), what, decimals, v);
    stepOut += buf;
  };
  const double epoch = t0 - NowMs() + [] {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
  }();  // t0 on the system's monotonic clock
  for (const StepSpec& st : steps) {
    if (exited) break;
    if (st.kind == "keys") {
      // The program's window takes the keyboard as a desktop gives it to the window clicked last.
      if (shown) XSetInputFocus(dpy, shown, RevertToPointerRoot, CurrentTime);
      XSync(dpy, False);
      const double sent = NowMs() - t0;
      const long before = changes;
      std::string keys = st.arg;
      for (size_t at = 0; at <= keys.size();) {
        size_t comma = keys.find(',', at);
        if (comma == std::string::npos) comma = keys.size();
        const std::string name = keys.substr(at, comma - at);
        at = comma + 1;
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (!code) {
          std::fprintf(stderr, "mg_screen_watch: no key \"%s\"\n", name.c_str());
          continue;
        }
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XSync(dpy, False);
        pump(NowMs() - t0 + 30, false);  // a key at a time, as fingers press them
      }
      untilQuiet(sent);
      put(st.label, "ms", changes > before ? lastChange - sent : -1, 0);
      put(st.label, "from", epoch + sent, 0);
      put(st.label, "at", epoch + lastChange, 0);
    } else if (st.kind == "change") {
      const long before = changes;
      const double stop = NowMs() - t0 + std::atof(st.arg.c_str()) * 1000;
      double first = -1;
      while (!exited && NowMs() - t0 < stop) {
        pump(NowMs() - t0 + 5, false);
        if (changes > before) {
          first = lastChange;
          break;
        }
      }
      if (first >= 0) untilQuiet(first);
      put(st.label, "ms", first >= 0 ? lastChange - first : -1, 0);
      put(st.label, "from", epoch + (first >= 0 ? first : NowMs() - t0), 0);
      put(st.label, "at", epoch + (first >= 0 ? lastChange : NowMs() - t0), 0);
    } else if (st.kind == "idle") {
      const long before = changes;
      const long long cpu0 = CpuNs(child);
      const double start = NowMs();
      pump(NowMs() - t0 + std::atof(st.arg.c_str()) * 1000, false);
      const long long cpu1 = CpuNs(child);
      const double span = NowMs() - start;
      put(st.label, "cpu_pct", cpu0 >= 0 && cpu1 >= 0 && span > 0 ? 100.0 * (cpu1 - cpu0) / (span * 1e6) : -1, 3);
      put(st.label, "changes", changes - before, 0);
    } else if (st.kind == "touch") {
      if (FILE* f = std::fopen(st.arg.c_str(), "w")) std::fclose(f);
    } else if (st.kind == "await") {
      const double stop = NowMs() - t0 + limitS * 1000;
      struct stat sb;
      while (!exited && NowMs() - t0 < stop && stat(st.arg.c_str(), &sb) != 0) pump(NowMs() - t0 + 20, false);
    } else if (st.kind == "shot") {
      WriteShot(dpy, root, st.arg);
    }
  }

  double idlePct = -1;
  if (idleS > 0 && !exited) {
    const long changesBefore = changes;
    long long before = CpuNs(child);
    double start = NowMs();
    pump(NowMs() - t0 + idleS * 1000, false);
    long long after = CpuNs(child);
    double spanMs = NowMs() - start;
    if (before >= 0 && after >= 0 && spanMs > 0) idlePct = 100.0 * (after - before) / (spanMs * 1e6);
    idleChanges = changes - changesBefore;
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
  std::printf("mapped_ms=%.0f frame_ms=%.0f changes=%ld idle_cpu_pct=%.3f idle_changes=%ld%s exit=%s\n", mapped, frame,
              frameChanges, idlePct, idleChanges, stepOut.c_str(), end.c_str());
  return 0;
}
