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

#include "model/SaveGame.h"
#include "platform/sys/FileIo.h"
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
  bool Kill = false;   // live: the joining copy is killed in the middle of the host's movement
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
  // Whether the copy has ended game turn `turn` (its victory check logged).
  bool Ended(int copy, int turn) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string prefix = "T" + std::to_string(turn) + "-TurnEnd-";
    for (const std::string& k : order_[copy])
      if (k.rfind(prefix, 0) == 0 || TurnOf(k) > turn) return true;
    return false;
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
      if (ends_.Ended(0, g.Turns) && ends_.Ended(1, g.Turns)) break;
    }
  }

  // A live game: Hans hosts, Ivan joins; each copy's player plays on a thread of its own, so both copies
  // run all the time (each answers the other's messages while it waits), and the phase ends are
  // compared as they come. During the first turn the host opens the terminal window (F5) and the
  // players chat both ways.
  void PlayLive(const Game& g) {
    Copy hans(MG_PLAYED_PROGRAM, "Hans", g.Seed, {"--host", "127.0.0.1", "--port", "0"});
    ASSERT_NO_FATAL_FAILURE(mgtest::ChooseSide(hans, 107, g.Scenario));
    ASSERT_FALSE(Value(hans.Ask("waitbox 20000 Remote Game")).empty()) << "the host waits for its opponent";
    const mgtest::SessionInfo session = mgtest::Session(hans);
    ASSERT_GT(session.Port, 0);
    Copy ivan(MG_PLAYED_PROGRAM, "Ivan", g.Seed + 1, {"--join", "127.0.0.1", "--port", std::to_string(session.Port)});
    ASSERT_NO_FATAL_FAILURE(mgtest::ChooseSide(ivan, 106, g.Scenario));
    Copy* copies[2] = {&ivan, &hans};
    std::atomic<bool> stop{false};
    std::string failure[2], last[2], survivorEnd;
    std::atomic<bool> terminal{false}, hansSaid{false}, ivanSaid{false}, killed{false};
    std::atomic<int> parked{0};
    Clock::time_point killedAt{};
    int terminalTries = 0;
    const auto work = [&](int i) {
      Copy& c = *copies[i];
      const std::string play = "play " + std::to_string(g.Seed + 1000 * i) + " 1500";
      while (!stop) {
        const std::string r = c.Ask(play, 120000);
        last[i] = r;
        ends_.Load(i, c.Dir());
        if ((r.rfind("ok wait", 0) != 0 && r.rfind("ok busy", 0) != 0) || r.find("FATAL") != std::string::npos) {
          // After the kill the survivor may end by itself: sending, it finds its opponent gone and
          // is asked whether to quit (yes). It must end cleanly, not by a signal.
          const bool survivorEnds = g.Kill && killed && i == 1 &&
                                    (r.rfind("ok ended", 0) == 0 || r == "error ended 0" || r == "error ended 1");
          if (survivorEnds) survivorEnd = r;
          if (!(g.Kill && i == 0 && killed) && !survivorEnds) failure[i] = c.Name() + ": " + r + " / " + c.Ask("phase");
          stop = true;
          break;
        }
        if (ends_.Ended(0, g.Turns) && ends_.Ended(1, g.Turns)) stop = true;
        const auto hostKeys = ends_.Keys(1);
        const bool begun = !hostKeys.empty() && hostKeys.back().find("-Activation-") != std::string::npos &&
                           c.Ask("phase").rfind("ok none", 0) != 0;
        // F5 again while a box of the game has the keyboard (the wait for the other copy's answer).
        if (i == 1 && begun && !terminal && ++terminalTries < 40) {
          c.Ask("terminal");
          terminal = c.Ask("find Network Debug Window").rfind("ok ", 0) == 0;
        }
        if (i == 1 && begun && !hansSaid) {
          hansSaid = true;
          mgtest::Say(c, "Guten Tag");
        }
        if (i == 0 && hansSaid && !ivanSaid && c.Ask("chat").find("Hans> Guten Tag|") != std::string::npos) {
          ivanSaid = true;
          mgtest::Say(c, "Privet");
        }
        if (g.Kill && i == 0 && !killed && terminal) {
          const auto keys = ends_.Keys(1);
          if (std::find(keys.begin(), keys.end(), "T1-Activation-1") != keys.end()) {
            // The host is in its movement now: its opponent goes without a word.
            killedAt = Clock::now();
            killed = true;
            c.Signal(SIGKILL);
            c.Wait();
            stop = true;
          }
        }
      }
      // Until the other copy's player has stopped too, this copy goes on taking what comes: a message of
      // the other copy may still wait for this one's answer, and a copy left standing answers nothing.
      ++parked;
      while (parked.load() < 2 && c.Running()) c.Ask("advance 100", 10000);
    };
    std::thread ivanThread(work, 0), hansThread(work, 1);
    const auto until = Clock::now() + std::chrono::minutes(2 + 2 * g.Turns);
    std::string diff;
    int rssTurn[2] = {0, 0};
    while (!stop && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      diff = ends_.Compare(ivan.Dir(), hans.Dir());
      if (!diff.empty()) stop = true;
      // Each copy's resident set as each of its turns begins: one process for the whole game (the
      // killed copy's thread ends its process meanwhile, so that game is left out).
      for (int i = 0; i < 2 && !g.Kill; ++i)
        if (const int t = ends_.LastTurn(i); t > rssTurn[i]) {
          rssTurn[i] = t;
          rss_.Add(copies[i]->Name(), t, *copies[i]);
        }
    }
    const bool late = !stop;
    stop = true;
    ivanThread.join();
    hansThread.join();
    if (diff.empty()) diff = ends_.Compare(ivan.Dir(), hans.Dir());
    EXPECT_TRUE(terminal) << "F5 in a phase opens the terminal window";
    EXPECT_FALSE(late) << "the game did not end in time: " << last[0].substr(0, 300) << " " << ivan.Ask("phase") << " / "
                       << last[1].substr(0, 300) << " " << hans.Ask("phase");
    EXPECT_EQ(diff, "");
    EXPECT_EQ(failure[0], "");
    EXPECT_EQ(failure[1], "");
    if (!g.Kill) {
      EXPECT_NE(hans.Ask("chat").find("Ivan> Privet|"), std::string::npos) << hans.Ask("chat");
      EXPECT_NE(ivan.Ask("chat").find("Hans> Guten Tag|"), std::string::npos) << ivan.Ask("chat");
    }
    if (g.Kill) {
      ASSERT_TRUE(killed);
      // The survivor says so in a box within five seconds, and hangs nowhere.
      // The host plays on. Waiting, it is told in its chat window (which opens); sending, it finds the
      // opponent gone in the "Remote Game" box (whose "Quit the game?" is answered yes: it ends).
      std::string told, answer = survivorEnd;
      // The box as the copy's trace logged it, with the real time (the copy may have ended since).
      const auto boxInTrace = [&] {
        std::ifstream trace(hans.Dir() / "states" / "trace.txt");
        for (std::string line; std::getline(trace, line);)
          if (line.find(" box Remote Game: Your opponent has left the game.") != std::string::npos) return line;
        return std::string();
      };
      while (Clock::now() - killedAt < std::chrono::seconds(8) && told.empty()) {
        told = boxInTrace();
        if (!told.empty() || !hans.Running()) break;
        answer = hans.Ask("play " + std::to_string(g.Seed + 1000) + " 300", 20000);
        EXPECT_EQ(answer.find("FATAL"), std::string::npos) << answer;
        if (hans.Running() && hans.Ask("chat").find("\"Ivan\" has left game") != std::string::npos) told = "chat";
      }
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killedAt).count();
      EXPECT_FALSE(told.empty()) << answer << " chat " << hans.Ask("chat");
      EXPECT_LE(took, 5500) << told << ": within five seconds (and the poll's step)";
      runs_ += "the survivor was told in " + std::to_string(took) + " ms: " + told + "\n";
      if (hans.Running()) {
        EXPECT_EQ(hans.Ask("quit", 10000).rfind("ok", 0), 0u) << "the survivor ends (or quits)";
      } else {
        const int status = hans.Wait();
        EXPECT_TRUE(status == 0 || status == 1) << "the survivor ended by itself, cleanly: " << status;
      }
      // Its last save is whole.
      const auto saved = hans.Dir() / "saved.mg";
      ASSERT_TRUE(mgtest::Exists(saved));
      EXPECT_EQ(std::filesystem::file_size(saved), SaveGameSize);
      const HFILE f = _lopen(saved.string().c_str(), OF_READ);
      ASSERT_NE(f, HFILE_ERROR);
      EXPECT_TRUE(LoadGameHeader(f).Ok());
      EXPECT_TRUE(SavedImageChecked(f));
      _lclose(f);
    }
    for (int i = 0; i < 2; ++i)
      if (copies[i]->Running()) rss_.Add(copies[i]->Name(), ends_.LastTurn(i), *copies[i]);
  }

  PhaseEnds ends_;
  RssLog rss_;
  std::string runs_;
  int mail_to_ = 0;
};

TEST_P(TwoCopyGames, StatesAgreeAfterEveryPhase) {
  const Game g = GetParam();
  if (g.How == Mode::Pbem) PlayPbem(g);
  if (g.How == Mode::Live) PlayLive(g);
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
  if (g.Kill) return;  // the game ends in its first turn
  EXPECT_TRUE(ends_.Ended(0, g.Turns)) << runs_;
  EXPECT_TRUE(ends_.Ended(1, g.Turns)) << runs_;
  // Every phase of each game turn is compared: at least the movement, mobilization and combat of both sides.
  EXPECT_GE(ends_.Compared(), static_cast<std::size_t>(6 * g.Turns)) << runs_;
}

const auto kName = [](const auto& info) { return std::string(info.param.Name); };

// The default run (and the sanitizers' in CI): a few turns of each kind.
INSTANTIATE_TEST_SUITE_P(Short, TwoCopyGames,
                         ::testing::Values(Game{"pbem_summer41_binary", Mode::Pbem, 108, 5, 2, 0},
                                           Game{"pbem_campaign_text", Mode::Pbem, 116, 6, 2, 1},
                                           Game{"live_summer41", Mode::Live, 108, 7, 2, 0},
                                           Game{"live_summer42_killed", Mode::Live, 110, 8, 1, 0, true}),
                         kName);

// The long runs: 50 game turns (100 player turns) each, run by the "long" label (ctest -L long), not
// by default.
INSTANTIATE_TEST_SUITE_P(DISABLED_Long, TwoCopyGames,
                         ::testing::Values(Game{"pbem_campaign_long", Mode::Pbem, 116, 31, 50, 0},
                                           Game{"live_campaign_long", Mode::Live, 116, 32, 50, 0}),
                         kName);

}  // namespace
