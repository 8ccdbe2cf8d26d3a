// Whole Solitaire games through the real program: "Startup Options", a new game of the scenario, and a
// scripted player who deploys, buys, activates, moves, takes back, strikes and attacks through the
// windows for the turns of the row. The sequencer's steps come in the table's order and the side in view
// is the phasing side at every phase window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "model/ModelState.h"
#include "model/StateDigest.h"
#include "phases/CombatState.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "platform/sys/Rand.h"
#include "platform/win/EndSession.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

namespace fs = std::filesystem;

struct GameRow {
  const char* Name;
  int Scenario;  // the "Startup Options" button
  unsigned Seed;
  int Turns;
  bool Shots;  // every phase's picture at both scales
  // The kinds of battle the row's game fights, comma-separated (the player's BattleKinds names).
  const char* Kinds;
  bool Sea;  // a unit moves by sea
  bool RailMobilization;  // a supreme HQ mobilizes by rail, where its land move falls short
};

void PrintTo(const GameRow& r, std::ostream* os) { *os << r.Name; }

constexpr const char* kEveryKind = "required,optional,unsupported,forced unsupported,strike,fortress";
constexpr const char* kFortressKinds = "required,optional,unsupported,forced unsupported,fortress";
constexpr const char* kFieldKinds = "required,optional,unsupported,strike";

// Leningrad and Sevastopol are in reach of German units from winter 1941 to summer 1943 only; out of
// an HQ's range their attack there is forced unsupported. Winter 1943 has no air strike: no activated
// HQ reaches one of its battles. In winter 1944 the HQs stand three to six hexes behind the front and no
// unit in their command reaches an enemy hex: the Soviet player calls on Stavka, whose supreme commands
// move units out of command into the German start line.
const GameRow kGames[] = {
    {"campaign", 116, 7, 2, true, kFieldKinds, true, true},
    {"summer41", 108, 11, 2, false, kFieldKinds, true, true},
    {"winter41", 109, 12, 2, false, kFortressKinds, false, true},
    {"summer42", 110, 13, 2, false, kFortressKinds, false, true},
    {"winter42", 111, 14, 2, false, kEveryKind, false, true},
    {"summer43", 112, 15, 2, false, kEveryKind, false, true},
    {"winter43", 113, 16, 2, false, "required,optional,unsupported", false, true},
    {"summer44", 114, 17, 2, false, "required,optional,unsupported", true, true},
    {"winter44", 115, 18, 2, false, "required,optional,unsupported", false, true},
};

std::set<std::string> KindsOf(const char* list) {
  std::set<std::string> out;
  std::string s = list;
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t comma = s.find(',', at);
    out.insert(s.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

// Across the table every kind of battle of the combat rules is fought somewhere.
TEST(SolitaireGameTable, EveryKindOfBattleIsFoughtInSomeGame) {
  std::set<std::string> all;
  for (const GameRow& r : kGames) all.merge(KindsOf(r.Kinds));
  EXPECT_EQ(all, KindsOf(kEveryKind));
}

class SolitaireGames : public mgtest::AppFixture, public testing::WithParamInterface<GameRow> {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    for (const char* f : {"Mossgrov.bmp", "mossgrov.ter", "mgunit.dat", "ScenData/Sum41.DAT"})
      if (!fs::exists(mgtest::DataDir() / f)) GTEST_SKIP() << "no " << f << " yet";
    work_ = fs::temp_directory_path() / ("mossgrove-games-" + std::to_string(getpid()));
    fs::create_directories(work_);
  }
  void TearDown() override {
    AppFixture::TearDown();
    std::error_code ec;
    fs::remove_all(work_, ec);
  }
  // The screen at the operational scale and then the tactical one.
  // A battle's pictures have its hex in view at the tactical scale too.
  void ShootBothScales(const std::string& name, const THexPos* centre = nullptr) {
    for (const auto& [cmd, scale] : {std::pair{CM_OPMAP, "op"}, std::pair{CM_TACMAP, "tac"}}) {
      Drive().Call([cmd = cmd] { MainWn->PostMessage(WM_COMMAND, cmd, 0); });
      Drive().RunUntilIdle(1000);
      if (centre && IsOnMap(*centre)) {
        Drive().Call([centre] { MapCenterOn(*centre); });
        Drive().RunUntilIdle(1000);
      }
      SaveScreen("games", name + "-" + scale);
    }
  }
  fs::path work_;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST_P(SolitaireGames, PlayedThroughTheWindowsForItsTurns) {
  const GameRow& row = GetParam();
  SaveFileName.clear();  // a game of an earlier test in this process named its file
  // The row's seed gives its dice, so the battles it meets are the same on every run.
  platform::PinSeed(row.Seed);
  struct Unpin {
    ~Unpin() { platform::PinSeed(std::nullopt); }
  } unpin;
  StartApp(true);
  mgtest::ScriptedPlayer player(Drive(), row.Seed);
  player.AnswerBoxes();
  ASSERT_TRUE(ChooseStartupOptions({105, row.Scenario}, "Tester"));
  Drive().RunUntilIdle(1000);
  player.SaveAs = (work_ / (std::string(row.Name) + ".mg")).string();
  std::set<std::string> shot;
  // Every row shows its first fortress battle and its first forced unsupported one.
  player.Shot = [&](const std::string& phase) {
    if (!row.Shots && phase != "Combat-fortress" && phase != "Combat-forced-unsupported") return;
    const std::string name = "solitaire-" + std::string(row.Name) + "-" + Lower(phase);
    const THexPos battle = Drive().Get([] { return gCombat.BattleHex; });
    if (shot.insert(name).second) ShootBothScales(name, phase.rfind("Combat", 0) == 0 ? &battle : nullptr);
  };
  // Local side at each phase window, against the phasing side.
  std::vector<std::string> wrongView;
  int firstTurn = 0;
  for (int guard = 0; guard < 600 && !Drive().Finished(); ++guard) {
    const int turn = Drive().Get([] { return int{TurnNumber}; });
    const int step = Drive().Get([] { return int{GameStep}; });
    if (!firstTurn && step >= GameStepHQActivation) firstTurn = turn;
    if (firstTurn && turn >= firstTurn + row.Turns) break;
    if (step == GameStepGameOver) break;
    if (!player.Kind().empty() && Drive().Get([] { return LocalSide != PhasingSide; }))
      wrongView.push_back(player.Kind() + " at step " + std::to_string(step));
    if (!player.Step()) {
      Drive().RunUntilIdle(2000);
      if (player.Kind().empty() && !platform::FindBox(Drive())) {
        Drive().Advance(1000);
        Drive().RunUntilIdle(2000);
      }
    }
  }
  const std::string log = testing::PrintToString(player.Log);
  ASSERT_FALSE(Drive().Finished()) << log;
  const int endTurn = Drive().Get([] { return int{TurnNumber}; });
  const int endStep = Drive().Get([] { return int{GameStep}; });
  EXPECT_TRUE(endTurn >= firstTurn + row.Turns || endStep == GameStepGameOver) << "turn " << endTurn << " step "
                                                                                 << endStep << " " << log;
  EXPECT_TRUE(wrongView.empty()) << testing::PrintToString(wrongView);

  // The steps of each player-turn come in the table's order; a new player-turn starts lower.
  std::string steps;
  for (const auto& s : player.Steps)
    steps += std::to_string(s.Turn) + ":" + std::to_string(s.Step) + (s.Phasing == SideSoviet ? "S " : "G ");
  std::set<int> reached;
  for (std::size_t i = 1; i < player.Steps.size(); ++i) {
    const auto& a = player.Steps[i - 1];
    const auto& b = player.Steps[i];
    reached.insert(b.Step);
    const bool newPlayerTurn = b.Turn != a.Turn || b.Phasing != a.Phasing;
    const bool turnStart = b.Step == GameStepInitSave || b.Step == GameStepBeginTurn || b.Step == GameStepHQActivation;
    EXPECT_TRUE(b.Step > a.Step || (turnStart && b.Step < a.Step) || (newPlayerTurn && b.Step == a.Step))
        << "step " << a.Step << " then " << b.Step << " in " << steps;
  }
  for (int need : {GameStepInitSave, GameStepProduction, GameStepHQActivation, GameStepMovement, GameStepMobilization,
                   GameStepCombat, GameStepSupply, GameStepPlayerTurnEnd})
    EXPECT_TRUE(reached.count(need)) << "step " << need << " never reached: " << steps;
  // A blitzing HQ brings the blitz phases.
  if (player.Blitzes > 0) {
    for (int need : {GameStepBlitzMovement, GameStepBlitzMobilization, GameStepBlitzCombat})
      EXPECT_TRUE(reached.count(need)) << "blitz step " << need << " never reached: " << steps;
  }
  // Each whole game turn moves both sides, one after the other.
  std::map<int, std::string> movers;
  for (const auto& s : player.Steps)
    if (s.Step == GameStepMobilization) movers[s.Turn] += s.Phasing == SideSoviet ? 'S' : 'G';
  for (const auto& [turn, sides] : movers)
    if (turn < firstTurn + row.Turns) {
      EXPECT_TRUE(sides == "SG" || sides == "GS") << "turn " << turn << ": " << sides << " in " << steps;
    }
  // Both sides played a player-turn.
  EXPECT_NE(std::find(player.Log.begin(), player.Log.end(), "Movement Soviet"), player.Log.end()) << log;
  EXPECT_NE(std::find(player.Log.begin(), player.Log.end(), "Movement German"), player.Log.end()) << log;
  // Real choices were made through the windows.
  if (std::string(row.Name) != "campaign") {
    EXPECT_GT(player.Deployed, 0);
  }
  EXPECT_GT(player.Moves, 0) << log;
  EXPECT_GT(player.TakeBacks, 0) << log;
  EXPECT_GT(player.Saves, 0);
  EXPECT_TRUE(fs::exists(player.SaveAs)) << "the game was saved";
  // The battles the player sought were fought, read from the battle table as each was picked.
  std::set<std::string> fought;
  for (const auto& [kind, n] : player.BattleKinds) fought.insert(kind);
  for (const std::string& k : KindsOf(row.Kinds)) EXPECT_TRUE(fought.count(k)) << "no " << k << " battle";
  // Each player-turn's HQs that may mobilize move, and a unit sails where the row has a port in reach.
  EXPECT_GE(player.Mobilized, 2 * row.Turns) << log;
  if (row.Sea) {
    EXPECT_GT(player.SeaMoves, 0) << log;
  }
  if (row.RailMobilization) {
    EXPECT_GT(player.RailMobilized, 0) << log;
  }
  for (const std::string& b : mgtest::Boxes.Texts) EXPECT_EQ(b.find("Fatal"), std::string::npos) << b;
  std::string kinds;
  for (const auto& [k, n] : player.BattleKinds) kinds += k + " " + std::to_string(n) + ", ";
  for (const std::string& l : player.Log)
    if (l.find("refused") != std::string::npos || l.find("nothing") != std::string::npos || l.find("not taken") != std::string::npos)
      std::printf("[ game ] %s: %s\n", row.Name, l.c_str());
  for (const std::string& b : mgtest::Boxes.Texts)
    if (b.rfind("Attack:", 0) == 0 || b.find("rror") != std::string::npos) std::printf("[ game ] %s box: %s\n", row.Name, b.c_str());
  std::printf("[ game ] %s: battles by kind: %s sea moves %d, mobilized HQs %d (by rail %d, by sea %d), supreme HQs "
              "called on %d\n",
              row.Name, kinds.c_str(), player.SeaMoves, player.Mobilized, player.RailMobilized, player.SeaMobilized,
              player.SupremeActivations);
  std::printf("[ game ] %s: deployed %d, bought %d, entered %d, activated %d, moves %d, rail %d, take-backs %d, "
              "attacks %d, battles %d, strikes %d, saves %d, blitz HQs %d\n[ game ] steps %s\n",
              row.Name, player.Deployed, player.Bought, player.Entered, player.Activated, player.Moves,
              player.RailMoves, player.TakeBacks, player.Attacks, player.Battles, player.Strikes, player.Saves, player.Blitzes, steps.c_str());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SolitaireGames, testing::ValuesIn(kGames),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

// The game state as the two-copy comparison reads it: every field of every section, one line each.
std::vector<std::string> StateLines() {
  std::vector<std::string> all;
  for (const char* section : StateSections()) {
    std::vector<std::string> lines;
    DumpStateSection(section, &lines);
    for (std::string& l : lines) all.push_back(std::string(section) + " " + l);
  }
  return all;
}

std::string FirstDifferingLine(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return "saved: " + a[i] + "\nresumed: " + b[i];
  if (a.size() != b.size()) return "saved " + std::to_string(a.size()) + " fields, resumed " + std::to_string(b.size());
  return "";
}

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A save at a phase's end: the file as it was then, and the state and step the game went on with.
struct SavePoint {
  fs::path File;
  int Step = 0;
  std::vector<std::string> State;
};

class SaveAndResume : public SolitaireGames {};

// One campaign turn saved at the end of every phase; each save resumed in a new run of the program goes
// on at the step that came next, and the state right after the resume equals the state that was saved.
TEST_F(SaveAndResume, EveryPhaseEndOfACampaignTurnResumesToTheSavedState) {
  std::vector<SavePoint> saves;
  // The copies outlive each run's working folder.
  const fs::path kept = fs::temp_directory_path() / ("mossgrove-resume-" + std::to_string(getpid()));
  fs::create_directories(kept);
  struct Remove {
    fs::path P;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(P, ec);
    }
  } removeKept{kept};
  {
    SaveFileName.clear();
    StartApp(true);
    mgtest::ScriptedPlayer player(Drive(), 5);
    player.AnswerBoxes();
    player.SaveAs = (work_ / "campaign.mg").string();
    std::string last;
    player.OnStep = [&](std::int16_t step) {
      // The step observer runs as the sequencer starts the next step: the phase's own save is done.
      if (!fs::exists(player.SaveAs)) return;
      std::string bytes = FileBytes(player.SaveAs);
      if (bytes == last) return;
      last = std::move(bytes);
      SavePoint p;
      p.File = kept / ("save-" + std::to_string(saves.size()) + ".mg");
      fs::copy_file(player.SaveAs, p.File, fs::copy_options::overwrite_existing);
      p.Step = step;
      p.State = StateLines();
      saves.push_back(std::move(p));
    };
    ASSERT_TRUE(ChooseStartupOptions({105, 116}, "Tester"));
    Drive().RunUntilIdle(1000);
    // Every phase's end saves once the player has named the file.
    for (int guard = 0; guard < 200 && !Drive().Finished(); ++guard) {
      if (Drive().Get([] { return TurnNumber >= 2 && GameStep >= GameStepHQActivation; })) break;
      Drive().Call([] { AutoSaveGame = SaveFileName.empty() ? AutoSaveGame : 1; });
      if (!player.Step()) Drive().RunUntilIdle(2000);
    }
  }
  ASSERT_GE(saves.size(), 8u) << "one save at each phase end of the turn";
  std::set<int> steps;
  for (const SavePoint& p : saves) {
    SCOPED_TRACE(p.File.filename().string() + " going on at step " + std::to_string(p.Step));
    steps.insert(p.Step);
    TearDown();
    SetUp();
    SaveFileName.clear();
    StartApp(true);
    mgtest::ScriptedPlayer player(Drive(), 5);
    player.AnswerBoxes();
    int firstStep = -1;
    std::vector<std::string> resumed;
    player.OnStep = [&](std::int16_t step) {
      // Steps 0 and 2 only hand the resume on to its step.
      if (firstStep >= 0 || step == GameStepScenEx || step == GameStepInitDepl) return;
      firstStep = step;
      resumed = StateLines();
    };
    ASSERT_TRUE(ChooseStartupOptions({102, 105}));
    const HWND open = platform::FindBox(Drive(), "Open");
    ASSERT_NE(open, HWND{0});
    // The open dialog takes a name in the working folder.
    const std::string name = "resume-" + p.File.filename().string();
    fs::copy_file(p.File, name, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(open, 1152), name));
    ASSERT_TRUE(platform::PressButton(Drive(), open, "OK"));
    Drive().RunUntilIdle(2000);
    EXPECT_EQ(firstStep, p.Step) << testing::PrintToString(mgtest::Boxes.Texts) << " open dialog left: "
                                 << (platform::FindBox(Drive(), "Open") != HWND{0}) << " step "
                                 << Drive().Get([] { return int{GameStep}; });
    EXPECT_EQ(FirstDifferingLine(p.State, resumed), "");
    std::error_code ec;
    fs::remove(name, ec);
  }
  // The turn's phases each saved: production, activation, movement, mobilization, combat, supply.
  std::string list;
  for (int s : steps) list += std::to_string(s) + " ";
  std::printf("[ game ] %zu saves resumed, going on at steps %s\n", saves.size(), list.c_str());
  for (int s : {GameStepMovement, GameStepMobilization, GameStepCombat})
    EXPECT_TRUE(steps.count(s)) << "no save before step " << s << ": " << list;
}

}  // namespace

namespace {

class SessionEnd : public SolitaireGames {};

// The session ends (SIGTERM) while the player's "Quit Game?" stands in the middle of a phase: the box
// is given up and the program ends, and the phase open then is not ended on the way out: no save is
// made of it (the last one, of the phase before, stays as it was).
TEST_F(SessionEnd, WhileTheQuitQuestionStandsEndsTheProgramWithoutEndingThePhase) {
  SaveFileName.clear();
  StartApp(true);
  mgtest::ScriptedPlayer player(Drive(), 9);
  player.AnswerBoxes();
  ASSERT_TRUE(ChooseStartupOptions({105, 108}, "Tester"));
  Drive().RunUntilIdle(1000);
  player.SaveAs = (work_ / "summer41.mg").string();
  for (int guard = 0; guard < 200 && player.Kind() != "Movement"; ++guard) {
    Drive().Call([] { AutoSaveGame = SaveFileName.empty() ? AutoSaveGame : 1; });
    if (!player.Step()) Drive().RunUntilIdle(2000);
  }
  ASSERT_EQ(player.Kind(), "Movement");
  ASSERT_TRUE(fs::exists(player.SaveAs));
  ASSERT_TRUE(Drive().Get([] { return AutoSaveGame != 0; }));
  const std::string before = FileBytes(player.SaveAs);
  // The box as the program shows it, waiting for the player.
  Drive().Call([] { platform::InstallDialogSystem(); });
  Command(CM_EXIT);
  ASSERT_NE(platform::FindBox(Drive(), "Verification"), HWND{0});
  platform::RequestEndSession();
  Drive().RunUntil([] { return false; }, 100);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 0);
  EXPECT_TRUE(FileBytes(player.SaveAs) == before) << "the movement phase was saved on the way out";
}

}  // namespace
