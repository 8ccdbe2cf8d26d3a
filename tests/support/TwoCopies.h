#pragma once
// Two copies of the program under test, each a process driven through its line protocol
// (mossgrove --headless --drive --dir <test-work>/<copy> --seed N --name NAME). Every command has a
// limit in real time: a copy that does not answer in time is hung, and is killed. Move files go from
// one copy's folder to the other's as mail would take them, and the copies' digests are compared
// section by section, naming the first record and field that differ.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mgtest {

class Copy {
 public:
  // Starts the program in its own folder under the test's working folder.
  // `extra` goes after the fixed options (--host, --join, --port ...).
  Copy(const std::string& program, const std::string& name, unsigned seed, const std::vector<std::string>& extra = {});
  ~Copy();
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  // One command, one answer line; "error hung" (and the copy killed) when none came within realMs.
  std::string Ask(const std::string& line, int realMs = 20000);
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // After "quit", the end or a kill: how the process ended (-signal for a kill).
  int Wait();
  const std::filesystem::path& Dir() const { return dir_; }
  const std::string& Name() const { return name_; }
  // Sends a signal to the running copy (SIGSTOP, SIGCONT, SIGKILL).
  void Signal(int sig);

 private:
  void Kill();
  std::string name_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int in_ = -1;   // to the copy
  int out_ = -1;  // from the copy
  std::string buffer_;
  int status_ = 0;
  bool waited_ = false;
};

// The same command to both copies at once, a thread each; the answers in the copies' order.
std::pair<std::string, std::string> AskBoth(Copy& a, const std::string& lineA, Copy& b, const std::string& lineB,
                                            int realMs = 20000);
// Moves both copies' virtual clocks by ms, a step at a time, each step only while both are idle and
// every frame one copy sent has reached the other, so no resend or time-out fires on a frame still in
// transit. False when they did not settle within realMs.
bool AdvanceTogether(Copy& a, Copy& b, int ms, int stepMs = 100, int realMs = 20000);
// Copies a move file from one copy's folder into the other's; false when there is none.
bool Mail(const Copy& from, const Copy& to, const std::string& fileName);
// The first line where two dumps of a section differ, "" when they agree: "<a line> <> <b line>".
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b);
// Compares both copies' digests; for a section that differs, its dumps. "" when the copies agree.
std::string CompareCopies(Copy& a, Copy& b);

}  // namespace mgtest
