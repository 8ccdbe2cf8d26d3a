/*
 * Runs copies of the program as child processes and talks to each over a pair of pipes, one
 * command line out and one answer line back. Ask underlies the rest: AskBoth runs it on two copies
 * at once, and AdvanceTogether and CompareCopies build their exchanges from AskBoth. A copy that
 * hangs, ends or refuses input is reaped inside Ask, after which pid_ is -1 and later commands get
 * an error at once. Mail works on the folders alone and needs neither copy running.
 */
#include "tests/support/TwoCopies.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "tests/support/TestPaths.h"

namespace mgtest {

Copy::Copy(const std::string& program, const std::string& name, unsigned seed, const std::vector<std::string>& extra)
    : name_(name) {
  dir_ = WorkDir() / name;
  std::filesystem::create_directories(dir_);
  int toCopy[2], fromCopy[2];
  // Without pipes nothing is started: pid_ stays -1, Running is false and Ask answers "error not
  // running".
  if (pipe(toCopy) != 0 || pipe(fromCopy) != 0) return;
  const std::string data = DataDir().string();
  const std::string dir = dir_.string();
  const std::string seedText = std::to_string(seed);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toCopy[0], 0);
    dup2(fromCopy[1], 1);
    close(toCopy[1]);
    close(fromCopy[0]);
    setenv("MOSSGROVE_DATA_DIR", data.c_str(), 1);
    std::vector<std::string> args = {program, "--headless", "--drive", "--dir", dir, "--seed", seedText, "--name", name};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of args, so args must not change between here and
    // execv.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. Wait then gives 127, and _exit keeps the child from running
    // the test program's own exit handlers.
    _exit(127);
  }
  close(toCopy[0]);
  close(fromCopy[1]);
  in_ = toCopy[1];
  out_ = fromCopy[0];
  // For the whole test process: writing to a copy that has ended now fails with an error Ask can
  // report, where the signal would end the tests.
  signal(SIGPIPE, SIG_IGN);
}

Copy::~Copy() {
  if (pid_ > 0) {
    // Each way out of Ask here has already reaped the copy, so the Wait that follows just returns.
    Ask("quit", 5000);
    Wait();
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

void Copy::Signal(int sig) {
  // The check matters because kill with pid -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, sig);
}

void Copy::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
  Wait();
}

int Copy::Wait() {
  if (pid_ > 0 && !waited_) {
    int status = 0;
    // A copy given "quit" ends by itself; one that does not within a few seconds is killed.
    for (int i = 0; i < 500 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the loop already reaped the copy, this call gives -1, not 0, and status keeps what the
    // loop stored.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    waited_ = true;
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    pid_ = -1;
  }
  return status_;
}

std::string Copy::Ask(const std::string& line, int realMs) {
  if (pid_ <= 0) return "error not running";
  const std::string text = line + "\n";
  if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    Kill();
    return "error gone";
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  for (;;) {
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string answer = buffer_.substr(0, nl);
      // Bytes past the newline stay in buffer_ for the next call.
      buffer_.erase(0, nl + 1);
      if (line == "quit" || line.rfind("quit ", 0) == 0) Wait();
      return answer;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      Kill();
      return "error hung";
    }
    pollfd p{out_, POLLIN, 0};
    // A time-out and an interrupted poll both go round again, where the time left decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) {
      // The status says how: an exit code, or minus the signal that ended it.
      return "error ended " + std::to_string(Wait());
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

// Ask takes no lock, so a and b must be different copies. answerA may be read only after the join.
std::pair<std::string, std::string> AskBoth(Copy& a, const std::string& lineA, Copy& b, const std::string& lineB,
                                            int realMs) {
  std::string answerA;
  std::thread t([&] { answerA = a.Ask(lineA, realMs); });
  std::string answerB = b.Ask(lineB, realMs);
  t.join();
  return {answerA, answerB};
}

namespace {

// "ok 12 7" gives 12 sent and 7 received; an error answer gives false.
bool Counts(const std::string& answer, unsigned long long* sent, unsigned long long* received) {
  return std::sscanf(answer.c_str(), "ok %llu %llu", sent, received) == 2;
}

}  // namespace

// Steps are cut to what remains: 250 ms in steps of 100 goes 100, 100, 50. stepMs must be
// positive, or done never grows.
bool AdvanceTogether(Copy& a, Copy& b, int ms, int stepMs, int realMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  for (int done = 0; done < ms;) {
    if (std::chrono::steady_clock::now() > until) return false;
    const auto [ia, ib] = AskBoth(a, "idle", b, "idle", realMs);
    const auto [fa, fb] = AskBoth(a, "frames", b, "frames", realMs);
    unsigned long long sa = 0, ra = 0, sb = 0, rb = 0;
    // A copy that has ended gives no counts, so the wait below is only for copies still answering.
    if (!Counts(fa, &sa, &ra) || !Counts(fb, &sb, &rb)) return false;
    if (ia != "ok" || ib != "ok" || sa != rb || sb != ra) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // frames on their way in real time
      continue;
    }
    const int step = ms - done < stepMs ? ms - done : stepMs;
    const std::string advance = "advance " + std::to_string(step);
    const auto [aa, ab] = AskBoth(a, advance, b, advance, realMs);
    if (aa.rfind("ok", 0) != 0 || ab.rfind("ok", 0) != 0) return false;
    done += step;
  }
  return true;
}

bool Mail(const Copy& from, const Copy& to, const std::string& fileName) {
  std::error_code ec;
  std::filesystem::copy_file(from.Dir() / fileName, to.Dir() / fileName,
                             std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] + " <> " + b[i];
  // Reached only when all the shared fields agree, so one dump is the start of the other.
  if (a.size() != b.size()) return "the dumps hold " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " fields";
  return "";
}

namespace {

// An empty string gives one empty piece. sep must not be empty, or the search would never move on.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const auto next = s.find(sep, at);
    out.push_back(s.substr(at, next - at));
    if (next == std::string::npos) return out;
    at = next + sep.size();
  }
}

}  // namespace

std::string CompareCopies(Copy& a, Copy& b) {
  const auto [da, db] = AskBoth(a, "state", b, "state");
  if (da.rfind("ok ", 0) != 0 || db.rfind("ok ", 0) != 0) return "no digest: " + da + " / " + db;
  if (da == db) return "";
  std::string report;
  // Drops the "ok " and pairs the sections by position, each written as name=digest.
  const auto sa = Split(da.substr(3), " "), sb = Split(db.substr(3), " ");
  for (std::size_t i = 0; i < sa.size() && i < sb.size(); ++i) {
    if (sa[i] == sb[i]) continue;
    const std::string section = sa[i].substr(0, sa[i].find('='));
    const auto [xa, xb] = AskBoth(a, "state dump " + section, b, "state dump " + section);
    report += section + ": " + FirstDifference(Split(xa.substr(3), " | "), Split(xb.substr(3), " | ")) + "\n";
  }
  // The report is empty when the digests differ only past the sections both have; the raw answers
  // are shown then.
  return report.empty() ? da + " <> " + db : report;
}

}  // namespace mgtest
