// The HQ activation rules and records without a window: the take-back record and the activation
// message by their bytes, the refusal tables of choosing an HQ and of its deployment hex, and the
// decoders of the other copy's messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phases/HQActChecks.h"
#include "phases/HQActMsgs.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// Checks the HQ activation rules at two levels: what the records look like as bytes, and which
// choices, hexes and messages are accepted. The fixture puts one German HQ, number 70, at (10,10)
// on an open map, and the tests bend that position or the bytes before asking a check. Checks and
// decoders alike answer null for acceptance, which Text turns into "". The decoder tests depend on
// that HQ too, because a message is judged against the map and the unit's present state as well as
// by its length.
std::string Text(const char* t) { return t ? t : ""; }

TEST(HQActRecords, GoldenBytes) {
  // The record goes out as raw bytes, so its size is part of the format: a padding byte or a new
  // field stops the build here.
  static_assert(LayoutIsSound<THQActUndoRec>() && FileSize<THQActUndoRec>() == 13);
  static_assert(FileSize<THQActivatedMsg>() == 6);
  THQActUndoRec r;
  r.Available = 1;
  r.Side = 1;
  // Its two bytes differ, so the byte order shows: 0x0134 must be written as 34 01, just as column
  // 0x0210 becomes 10 02.
  r.Unit = 0x0134;
  r.Deployed = 1;
  r.Engaged = 1;
  r.StartHex = {0x0210, 0x0305};
  std::uint8_t b[13];
  EncodeTo(r, b);
  // In order: Available in one byte, Side and Unit in two each, Deployed and Engaged in one each,
  // the start column and row in two each. The last two stay zero because no field set above
  // reaches them.
  const std::uint8_t want[13] = {1, 1, 0, 0x34, 0x01, 1, 1, 0x10, 0x02, 0x05, 0x03, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(b, b + 13), std::vector<std::uint8_t>(want, want + 13));
  THQActUndoRec back;
  DecodeFrom(back, b);
  EXPECT_EQ(back, r);

  const THQActivatedMsg m{70, 1, 0, 12, 9, 1};
  std::uint8_t mb[6];
  EncodeTo(m, mb);
  EXPECT_EQ(std::vector<std::uint8_t>(mb, mb + 6), (std::vector<std::uint8_t>{70, 1, 0, 12, 9, 1}));
}

class HQActChecks : public testing::Test {
 protected:
  void SetUp() override {
    BuildOpenMap();
    SetControlAll(SideGerman);
    // The pointer refers to the unit placed on the map, so changes made through it are what the
    // checks see.
    hq = &PlaceUnit(SideGerman, 70, UnitHQ, 2, H(10, 10));
    hq->Status = StatusOnMap;
    hq->HQValue = 2;
  }
  RecordingHost host;
  TUnitRec* hq = nullptr;
};

TEST_F(HQActChecks, ChoosingAnHQ) {
  TUnitRec& inf = PlaceUnit(SideGerman, 3, UnitInfantry, 2, H(4, 4));
  TUnitRec& enemy = PlaceUnit(SideSoviet, 70, UnitHQ, 2, H(20, 20));
  // Active also has no steps and is disrupted, which shows that activation is reported first.
  // Disruption refuses only an HQ without steps: with steps left the same flag passes.
  struct Row {
    const char* Name;
    TUnitRec* Unit;
    void (*Arrange)(TUnitRec&);
    const char* Refusal;
  } rows[] = {
      {"Passes", hq, [](TUnitRec&) {}, ""},
      {"EnemyHQ", &enemy, [](TUnitRec&) {}, "Must be a friendly HQ"},
      {"NotAnHQ", &inf, [](TUnitRec&) {}, "Must be a friendly HQ"},
      {"Active", hq, [](TUnitRec& u) { u.HQActive = 1; u.Steps = 0; u.HQDisrupted = 1; }, "HQ already activated"},
      {"DisruptedAtNothing", hq, [](TUnitRec& u) { u.Steps = 0; u.HQDisrupted = 1; }, "Can't activate when disrupted"},
      {"DisruptedWithSteps", hq, [](TUnitRec& u) { u.HQDisrupted = 1; }, ""},
  };
  for (const Row& r : rows) {
    // Several rows share one HQ; putting the copy back keeps one row's flags out of the next.
    const TUnitRec saved = *r.Unit;
    r.Arrange(*r.Unit);
    EXPECT_EQ(Text(SelectHQToActivateCheck(r.Unit, SideGerman)), r.Refusal) << r.Name;
    *r.Unit = saved;
  }
}

struct DeployRow {
  const char* Name;
  THexPos Hex;
  void (*Arrange)(TUnitRec* hq, const THexPos& hex);
  const char* Refusal;
  // Expected value of the overstack output. It is compared only in rows that pass.
  bool Overstack;
};

void Nothing(TUnitRec*, const THexPos&) {}

// The HQ at (10,10); (10,9) is its northern neighbour.
const DeployRow kDeployRows[] = {
    {"Passes", {10, 9}, Nothing, "", false},
    {"EnemyHex", {10, 9}, [](TUnitRec*, const THexPos& h) { At(h).Control = SideSoviet; At(h).Terrain = TerrainSea; },
     "Hex must be friendly", false},
    {"Sea", {10, 9}, [](TUnitRec*, const THexPos& h) { At(h).Terrain = TerrainSea | TerrainExitBox; },
     "Can't deploy into this terrain", false},
    {"ExitBox", {10, 9}, [](TUnitRec*, const THexPos& h) { At(h).Terrain = TerrainExitBox; },
     "Can't deploy into Exit Zones", false},
    {"SovietInto1941Hungary", {10, 9},
     [](TUnitRec* hq, const THexPos& h) {
       // The hex and the HQ change sides together; otherwise the friendly-hex rule would refuse
       // before Hungary is looked at.
       SetControlAll(SideSoviet);
       hq->Side = SideSoviet;
       At(h).Country = CountryHungary;
       CurDate = {1941, MonthJun, 2};
     },
     "Can't enter Hungary in this scenario", false},
    {"TwoAway", {10, 8}, Nothing, "Must be an adjacent hex", false},
    {"Impassable", {10, 9}, [](TUnitRec*, const THexPos&) { SetHexside(H(10, 10), DirN, HexsideImpassable); },
     "Can't deploy into this hex", false},
    {"Battle", {10, 9}, [](TUnitRec*, const THexPos& h) { PlaceUnit(SideSoviet, 1, UnitInfantry, 1, h); },
     "Can't deploy into a battle hex", false},
    {"FourThere",
     {10, 9},
     [](TUnitRec*, const THexPos& h) {
       // Four ordinary units do not keep an HQ out: it may still enter, but as an overstacked
       // unit, so the output is true.
       for (int i = 1; i <= 4; ++i) PlaceUnit(SideGerman, i, UnitInfantry, 1, h);
     },
     "", true},
    {"FourAndFourThere",
     {10, 9},
     [](TUnitRec*, const THexPos& h) {
       for (int i = 1; i <= 4; ++i) PlaceUnit(SideGerman, i, UnitInfantry, 1, h);
       // With four overstacked HQs on top of the four ordinary units there is no room left in
       // either group. Numbers start at 71 because 70 is the HQ that moves.
       for (int i = 71; i <= 74; ++i) {
         TUnitRec& u = MakeUnit(SideGerman, i, UnitHQ, 1);
         u.Overstacked = 1;
         ASSERT_TRUE(AUHex(&u, h));
       }
     },
     "Destination at stacking limit", false},
    {"Retreat",
     {10, 9},
     [](TUnitRec* hq, const THexPos&) {
       // The target is a friendly, free neighbour; it is the enemy in the HQ's own hex, with
       // Engaged set, that makes leaving a retreat.
       PlaceUnit(SideSoviet, 2, UnitInfantry, 1, hq->Hex);
       hq->Engaged = 1;
     },
     "Can't retreat out of hex", false},
};

class DeployHex : public HQActChecks, public testing::WithParamInterface<DeployRow> {};

TEST_P(DeployHex, FirstRefusalWins) {
  GetParam().Arrange(hq, GetParam().Hex);
  bool over = false;
  EXPECT_EQ(Text(DeployHexCheck(hq, GetParam().Hex, &over)), GetParam().Refusal);
  if (!*GetParam().Refusal) {
    EXPECT_EQ(over, GetParam().Overstack);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, DeployHex, testing::ValuesIn(kDeployRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HQActChecks, MalformedActivations) {
  TUnitRec& inf = PlaceUnit(SideGerman, 3, UnitInfantry, 2, H(4, 4));
  (void)inf;
  // Byte 0 is the unit, 1 the deploy flag, 2 the blitz flag, 3 and 4 the hex. A deployment may
  // name a neighbour or the HQ's own hex, but (10,8), two away, is refused.
  struct Row {
    const char* Name;
    std::vector<std::uint8_t> Data;
    bool Ok;
  } rows[] = {
      {"Remain", {70, 0, 1, 0, 0, 0}, true},
      {"DeployNextDoor", {70, 1, 0, 10, 9, 0}, true},
      {"DeployOwnHex", {70, 1, 0, 10, 10, 0}, true},
      {"Short", {70, 0, 1, 0, 0}, false},
      {"Long", {70, 0, 1, 0, 0, 0, 0}, false},
      {"UnitZero", {0, 0, 0, 0, 0, 0}, false},
      {"PastTheSide", {80, 0, 0, 0, 0, 0}, false},
      {"NotAnHQ", {3, 0, 0, 0, 0, 0}, false},
      {"FlagTwo", {70, 0, 2, 0, 0, 0}, false},
      {"TwoAway", {70, 1, 0, 10, 8, 0}, false},
      {"OffTheMap", {70, 1, 0, 29, 9, 0}, false},
  };
  for (const Row& r : rows) {
    THQActivatedMsg m;
    EXPECT_EQ(DecodeHQActivated(SideGerman, r.Data.data(), r.Data.size(), &m) == nullptr, r.Ok) << r.Name;
  }
  // Done after the table, whose good rows need an inactive HQ. The message below is well formed
  // and fails on the HQ's state alone.
  hq->HQActive = 1;
  THQActivatedMsg m;
  const std::uint8_t again[6] = {70, 0, 0, 0, 0, 0};
  EXPECT_NE(DecodeHQActivated(SideGerman, again, 6, &m), nullptr) << "an active HQ";
}

TEST_F(HQActChecks, MalformedTakeBacks) {
  // A take-back needs an HQ that is active.
  hq->HQActive = 1;
  const auto bytes = [](THQActUndoRec r) {
    std::vector<std::uint8_t> b(13);
    EncodeTo(r, b.data());
    return b;
  };
  THQActUndoRec good;
  good.Available = 1;
  good.Side = SideGerman;
  good.Unit = 70;
  good.StartHex = {10, 10};
  // Each copy spoils one field of the good record, so a refusal can be traced to it.
  THQActUndoRec ownSide = good, other = good, far = good;
  ownSide.Side = SideSoviet;
  other.Unit = 71;
  far.StartHex = {10, 30};
  struct Row {
    const char* Name;
    std::vector<std::uint8_t> Data;
    // Number of the last HQ whose activation was replayed, 0 if there was none; even a good record
    // is refused then.
    std::uint16_t Newest;
    bool Ok;
  } rows[] = {
      {"Newest", bytes(good), 70, true},
      {"NothingReplayed", bytes(good), 0, false},
      {"TheReceiversOwnSide", bytes(ownSide), 70, false},
      {"NotTheNewest", bytes(other), 70, false},
      {"OffTheMap", bytes(far), 70, false},
      {"Short", std::vector<std::uint8_t>(12, 0), 70, false},
  };
  for (const Row& r : rows) {
    THQActUndoRec out;
    EXPECT_EQ(DecodeUndoHQAct(SideGerman, r.Newest, r.Data.data(), r.Data.size(), &out) == nullptr, r.Ok) << r.Name;
  }
}

}  // namespace
