// Whole games between two copies of the program, each a process of the played build (the program with
// the scripted player's line commands): by PBEM, move files mailed from one working folder to the
// other, and live on 127.0.0.1. The state each copy holds at the end of every phase is compared with
// the other's; a difference names its section, record and field.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/support/CopyActions.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TwoCopies.h"

namespace {

using mgtest::Copy;
using mgtest::Value;
using Clock = std::chrono::steady_clock;

enum class Mode { Pbem, Live };

struct Game {
  const char* Name;
  Mode How;
  int Scenario;       // the "Startup Options" button of the scenario (108..115, 116 the campaign)
  unsigned Seed;
  int Turns;          // game turns played (two player turns each)
  int MoveFileFormat;  // the INI's "MoveFileFormat" of both copies (PBEM): 0 binary, 1 hex text
};

void PrintTo(const Game& g, std::ostream* os) { *os << g.Name; }

// One phase end as a copy logged it.
struct PhaseEnd {
  std::string Key, Hashes;
};

// The phase ends a copy logged in its folder, from line `from` on.
std::vector<PhaseEnd> PhaseLog(const std::filesystem::path& dir, std::size_t from) {
  std::vector<PhaseEnd> out;
  std::ifstream in(dir / "states" / "phases.txt");
  std::size_t n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    if (n < from) continue;
    std::istringstream words(line);
    PhaseEnd e;
    words >> e.Key >> e.Hashes;
    if (!e.Hashes.empty()) out.push_back(e);
  }
  return out;
}

// The turn of a key "T<turn>-<phase>-<side>".
int TurnOf(const std::string& key) { return std::atoi(key.c_str() + 1); }

// The dump a copy wrote of a phase end, by section.
std::map<std::string, std::vector<std::string>> Dump(const std::filesystem::path& dir, const std::string& key) {
  std::map<std::string, std::vector<std::string>> out;
  std::ifstream in(dir / "states" / (key + ".txt"));
  for (std::string line; std::getline(in, line);) {
    const auto sp = line.find(' ');
    out[line.substr(0, sp)].push_back(line.substr(sp + 1));
  }
  return out;
}

// Both copies' logs of the phase ends: each end logged by both is compared (the first difference found
// is kept, with its section, record and field).
class PhaseEnds {
 public:
  // Reads what the copy has logged since the last time.
  void Load(int copy, const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto ends = PhaseLog(dir, read_[copy]);
    read_[copy] += ends.size();
    for (const PhaseEnd& e : ends)
      if (ends_[copy].emplace(e.Key, e.Hashes).second) order_[copy].push_back(e.Key);
  }
  // Compares what both have logged and not compared yet; "" while they agree.
  std::string Compare(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& key : order_[0]) {
      if (compared_.count(key) || !ends_[1].count(key)) continue;
      compared_.insert(key);
      if (ends_[0][key] == ends_[1][key]) continue;
      std::string report = "after " + key + ":";
      const auto da = Dump(a, key), db = Dump(b, key);
      for (const auto& [section, lines] : da) {
        const auto other = db.find(section);
        if (other == db.end()) continue;
        const std::string d = mgtest::FirstDifference(lines, other->second);
        if (!d.empty()) report += " " + section + ": " + d + ";";
      }
      if (da.empty() || db.empty()) report += " (dumps gone) " + ends_[0][key] + " <> " + ends_[1][key];
      if (first_.empty()) first_ = report;
    }
    return first_;
  }
  std::size_t Compared() {
    std::lock_guard<std::mutex> lock(mutex_);
    return compared_.size();
  }
  int LastTurn(int copy) {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_[copy].empty() ? 0 : TurnOf(order_[copy].back());
  }
  std::vector<std::string> Keys(int copy) {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_[copy];
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> ends_[2];
  std::vector<std::string> order_[2];
  std::set<std::string> compared_;
  std::size_t read_[2] = {0, 0};
  std::string first_;
};

// The start-up options: the buttons checked, then Ok.
void StartGame(Copy& c, std::initializer_list<int> buttons) {
  const std::string box = Value(c.Ask("waitbox 20000 Startup Options"));
  ASSERT_FALSE(box.empty()) << c.Ask("boxes 0");
  for (int id : buttons) {
    const std::string button = Value(c.Ask("child " + box + " " + std::to_string(id)));
    ASSERT_EQ(c.Ask("check " + button), "ok") << id;
  }
  ASSERT_EQ(c.Ask("press " + box + " Ok"), "ok");
}

// Types a file name into the open dialog of that caption and presses OK.
void OpenFile(Copy& c, const std::string& caption, const std::string& name) {
  const std::string open = Value(c.Ask("waitbox 20000 " + caption));
  ASSERT_FALSE(open.empty()) << caption << " " << c.Ask("boxes 0");
  ASSERT_EQ(c.Ask("setedit " + Value(c.Ask("child " + open + " 1152")) + " " + name), "ok");
  ASSERT_EQ(c.Ask("press " + open + " OK"), "ok");
}

std::set<std::string> MoveFiles(const Copy& c) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(c.Dir()))
    if (e.path().extension() == ".mov") out.insert(e.path().filename().string());
  return out;
}

// The maximum resident set of each copy after each turn, for the artifacts.
struct RssLog {
  std::string Lines;
  void Add(const std::string& who, int turn, const Copy& c) {
    std::ifstream status("/proc/" + std::to_string(c.Pid()) + "/status");
    long hwm = 0, rss = 0;
    for (std::string line; std::getline(status, line);) {
      std::istringstream in(line);
      std::string key;
      long kb = 0;
      in >> key >> kb;
      if (key == "VmHWM:") hwm = kb;
      if (key == "VmRSS:") rss = kb;
    }
    Lines += who + " turn " + std::to_string(turn) + " VmHWM " + std::to_string(hwm) + " kB VmRSS " +
             std::to_string(rss) + " kB\n";
  }
  void Write(const std::string& name) {
    std::ofstream(mgtest::ArtifactDir("games") / (name + "-rss.txt")) << Lines;
  }
};

class TwoCopyGames : public ::testing::TestWithParam<Game> {
 protected:
  // A PBEM game: each run of a copy is a process of its own in its own folder; it replays the move
  // file the other's last run wrote, plays its own phases, saves and ends; its move file is mailed.
  void PlayPbem(const Game& g) {
    const std::string names[2] = {"Ivan", "Hans"};
    const int sideButton[2] = {106, 107};
    for (const std::string& n : names) {
      std::filesystem::create_directories(mgtest::WorkDir() / n);
      mgtest::WriteFile(mgtest::WorkDir() / n / "mossgrov.ini",
                        "[Preferences]\nMoveFileFormat=" + std::to_string(g.MoveFileFormat) + "\n");
    }
    int first = 0;  // the copy that deploys first
    std::string mail;
    bool started[2] = {false, false};
    for (int run = 0; run < 10 * g.Turns + 6; ++run) {
      const int who = run == 0 ? first : mail_to_;
      Copy c(MG_PLAYED_PROGRAM, names[who], g.Seed + static_cast<unsigned>(17 * run));
      const std::set<std::string> before = MoveFiles(c);
      if (!started[who]) {
        started[who] = true;
        ASSERT_NO_FATAL_FAILURE(StartGame(c, {101, 104, sideButton[who], g.Scenario}));
        const std::string box = Value(c.Ask("waitbox 20000"));
        ASSERT_FALSE(box.empty());
        if (c.Ask("text " + box) == "ok PBEM Mode") {
          // This side deploys second: it opens the first deployer's move file.
          if (mail.empty() && run == 0 && first == 0) {
            // The other side deploys first in this scenario.
            c.Signal(SIGKILL);
            c.Wait();
            started[who] = false;
            first = 1;
            --run;
            continue;
          }
          ASSERT_FALSE(mail.empty()) << names[who] << " deploys second, but no move file came";
          ASSERT_EQ(c.Ask("press " + box + " OK"), "ok");
          ASSERT_NO_FATAL_FAILURE(OpenFile(c, "Open", mail));
        } else {
          ASSERT_TRUE(mail.empty()) << names[who] << " deploys first after " << names[1 - who];
          ASSERT_EQ(c.Ask("setedit " + Value(c.Ask("child " + box + " 162")) + " " + names[1 - who]), "ok");
          ASSERT_EQ(c.Ask("press " + box + " OK"), "ok");
        }
      } else {
        ASSERT_NO_FATAL_FAILURE(StartGame(c, {102, 104}));
        ASSERT_NO_FATAL_FAILURE(OpenFile(c, "Open", "saved.mg"));
      }
      std::string answer;
      const auto until = Clock::now() + std::chrono::minutes(4);
      while (Clock::now() < until) {
        answer = c.Ask("play " + std::to_string(g.Seed + 1000 * who) + " 20000", 60000);
        runs_ += names[who] + ":" + answer + "\n";
        if (answer.rfind("ok busy", 0) != 0) break;
      }
      ends_.Load(who, c.Dir());
      ASSERT_EQ(answer.find("FATAL"), std::string::npos) << names[who] << " run " << run << ": " << answer;
      ASSERT_EQ(answer.rfind("ok ended 0", 0), 0u) << names[who] << " run " << run << ": " << answer << "\n"
                                                    << c.Ask("phase");
      rss_.Add(names[who], ends_.LastTurn(who), c);
      EXPECT_EQ(c.Ask("quit"), "ok 0");
      // Its move file, mailed to the other.
      std::vector<std::string> made;
      for (const std::string& f : MoveFiles(c))
        if (!before.count(f)) made.push_back(f);
      ASSERT_EQ(made.size(), 1u) << names[who] << " run " << run << " wrote " << made.size() << " move files";
      mail = made[0];
      std::error_code ec;
      std::filesystem::copy_file(c.Dir() / mail, mgtest::WorkDir() / names[1 - who] / mail,
                                 std::filesystem::copy_options::overwrite_existing, ec);
      ASSERT_FALSE(ec) << "mail " << mail;
      mail_to_ = 1 - who;
      const std::string diff = ends_.Compare(mgtest::WorkDir() / names[0], mgtest::WorkDir() / names[1]);
      ASSERT_EQ(diff, "") << runs_;
      if (ends_.LastTurn(0) > g.Turns && ends_.LastTurn(1) > g.Turns) break;
    }
  }

  PhaseEnds ends_;
  RssLog rss_;
  std::string runs_;
  int mail_to_ = 0;
};

TEST_P(TwoCopyGames, StatesAgreeAfterEveryPhase) {
  const Game g = GetParam();
  if (g.How == Mode::Pbem) PlayPbem(g);
  rss_.Write(g.Name);
  {
    std::ofstream keys(mgtest::ArtifactDir("games") / (std::string(g.Name) + "-phases.txt"));
    for (int c = 0; c < 2; ++c) {
      keys << (c ? "second copy:" : "first copy:");
      for (const std::string& k : ends_.Keys(c)) keys << " " << k;
      keys << "\n";
    }
    keys << runs_;
  }
  if (HasFatalFailure()) return;
  EXPECT_GT(ends_.LastTurn(0), g.Turns) << runs_;
  EXPECT_GT(ends_.LastTurn(1), g.Turns) << runs_;
  // Every phase of each game turn is compared: at least the movement, mobilization and combat of both sides.
  EXPECT_GE(ends_.Compared(), static_cast<std::size_t>(6 * g.Turns)) << runs_;
}

INSTANTIATE_TEST_SUITE_P(Short, TwoCopyGames,
                         ::testing::Values(Game{"pbem_summer41_binary", Mode::Pbem, 108, 5, 2, 0},
                                           Game{"pbem_campaign_text", Mode::Pbem, 116, 6, 2, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
