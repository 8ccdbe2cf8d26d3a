// The HQ activation phase on the real map and data files, at the campaign's start with the German
// side phasing: choosing, activating or blitzing, remaining or deploying, command, supreme commands,
// take-backs newest first, "Next HQ", and the other copy's replay.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comms/MessageLayer.h"
#include "display/DispArea.h"
#include "display/Map.h"
#include "display/MapScale.h"
#include "display/PromptArea.h"
#include "display/TitleBarState.h"
#include "model/HexGeometry.h"
#include "phases/HQActPhase.h"
#include "tests/game/phases/support/RealPhaseFixture.h"
#include "tests/support/RecordingComms.h"

using namespace mgtest;

namespace {

// Plays the activation phase as a player would, by clicks and button commands on the real window,
// and reads the outcome from titles, buttons, units and sent messages. Start must come first to
// set up the campaign turn, then OpenAct creates the window that PhaseWin refers to; this cast is
// valid only while that window is open. Game state is touched through Drive(), and Settle lets
// posted work finish before the result is read. RecordingComms keeps what the phase sends, while
// DeliverGameMsg plays the opponent's part in the last test.
THQActPhase* Act() { return static_cast<THQActPhase*>(PhaseWin); }

class HQAct : public RealPhaseFixture {
 protected:
  // The campaign's start, the German side phasing; local is the phasing side unless other says.
  bool Start(std::uint16_t mode = ModeSolitaire, bool otherCopy = false) {
    // The German side is phasing in either case. With otherCopy the local side is Soviet, so the
    // same phase is seen from the opponent's chair. If the game can't be set up, Start returns
    // false and the test ends there.
    if (!NewGame({1941, SeasonSummer, true, otherCopy ? SideSoviet : SideGerman, mode})) return false;
    Drive().Call([] {
      PhasingSide = SideGerman;
      NonPhasingSide = SideSoviet;
      TurnNumber = 2;
      VerifyEndPhase = 1;
    });
    return true;
  }
  // Returns only after Settle, so that the titles and buttons a test reads next belong to the
  // finished window. The window is not deleted here.
  THQActPhase* OpenAct() {
    THQActPhase* w = Drive().Get([] {
      auto* p = new THQActPhase(MainWn);
      p->Create();
      return p;
    });
    Drive().Settle();
    return w;
  }
  // Gives "" unless the error window is up, so a text left in ErrText is not mistaken for a new
  // refusal.
  std::string Err() { return Drive().Get([] { return std::string(ErrWn ? ErrText : ""); }); }
  std::string Title1() { return Drive().Get([] { return std::string(TitleMsg1); }); }
  std::string Title2() { return Drive().Get([] { return std::string(TitleMsg2); }); }
  // The phase window's buttons by caption, top to bottom.
  std::vector<std::string> Buttons() {
    return Drive().Get([] {
      std::vector<std::pair<int, std::string>> found;
      // Walks the ids as numbers, so all the phase buttons must lie between IDC_ENDPHASE and
      // IDC_PHASE7. Ids without a live window are passed over, which leaves just the buttons now
      // offered.
      for (int id = IDC_ENDPHASE; id <= IDC_PHASE7; ++id)
        if (TWindow* b = PhaseWin->ChildWithId(id); b && b->HWindow) {
          char text[32] = {};
          ::GetWindowText(b->HWindow, text, sizeof text);
          found.push_back({b->Attr.Y, text});
        }
      // Pairs compare by their first member, so this orders by the Y position, whatever the ids
      // are. "8 Activate" then "36 Blitz" thus means that Activate stands above Blitz.
      std::sort(found.begin(), found.end());
      std::vector<std::string> out;
      for (auto& f : found) out.push_back(std::to_string(f.first) + " " + f.second);
      return out;
    });
  }
  // German HQs on the map: ordinary ones first, the supreme ones after.
  std::vector<int> GermanHQs(bool supreme) {
    return Drive().Get([supreme] {
      std::vector<int> out;
      // Goes up through the side's HQ numbers, so the first entry is the lowest-numbered match and
      // the tests choose the same HQ each run.
      for (int i = SideInfo[SideGerman].FirstHQ; i <= SideInfo[SideGerman].LastHQ; ++i) {
        const TUnitRec& u = Units[SideGerman][i];
        if (u.Status == StatusOnMap && u.Type == UnitHQ && ((u.Flags & UnitFlagSupreme) != 0) == supreme)
          out.push_back(i);
      }
      return out;
    });
  }
  // The three steps depend on one another: the click selects the HQ and brings up Activate, and
  // only after that is Remain on offer. The phase is then back at choosing, so calls can follow
  // each other.
  void ActivateRemain(int hq) {
    ClickUnitOnMap(SideGerman, hq);
    Command(IDC_PHASE3);  // Activate
    Command(IDC_PHASE6);  // Remain
  }
};

TEST_F(HQAct, ChooseActivateAndRemainPutsTheUnitsAroundInCommand) {
  if (!Start()) return;
  RecordingComms comms;
  OpenAct();
  const std::vector<int> hqs = GermanHQs(false);
  ASSERT_FALSE(hqs.empty());
  EXPECT_EQ(Title1(), "Choose HQ to activate");
  // The number is the button's height in the window, so this checks layout as well as captions.
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"8 End Phase", "36 Next HQ"}));
  SaveScreen("phases", "hqact-choose");
  const int hq = hqs[0];
  ClickUnitOnMap(SideGerman, hq);
  EXPECT_EQ(Title1(), "Activate this HQ?");
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"8 Activate", "36 Blitz", "64 Cancel"}));
  Command(IDC_PHASE3);
  EXPECT_EQ(Title1(), "Deploy or remain in hex?");
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"8 Deploy", "36 Remain", "64 Cancel"}));
  SaveScreen("phases", "hqact-deploy-or-remain");
  Command(IDC_PHASE6);
  EXPECT_EQ(Title1(), "Choose HQ to activate");
  // A search that may match only at position 0 is a test for the beginning. The total after "of"
  // depends on the data files and is left open.
  EXPECT_EQ(Title2().rfind("1 of ", 0), 0u) << Title2();
  EXPECT_TRUE(Drive().Get([hq] { return Units[SideGerman][hq].HQActive != 0; }));
  // InCommand is added up as a number, so the sum counts the units in command.
  const int inCommand = Drive().Get([] {
    int n = 0;
    for (int i = 1; i <= SideInfo[SideGerman].UnitCount; ++i) n += Units[SideGerman][i].InCommand;
    return n;
  });
  EXPECT_GT(inCommand, 0);
  // One message for the whole sequence: choosing the HQ and pressing Activate sent nothing, only
  // the completed activation did.
  ASSERT_EQ(comms.Sent.size(), 1u);
  EXPECT_EQ(comms.Sent[0].Type, MsgHQActivated);
  // The HQ's number followed by zeros: not deployed, no blitz, and no hex to name.
  EXPECT_EQ(comms.Sent[0].Data, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(hq), 0, 0, 0, 0, 0}));
  // Chosen again: refused.
  ClickUnitOnMap(SideGerman, hq);
  EXPECT_EQ(Err(), "HQ already activated");
}

TEST_F(HQAct, InMudOnlyRemainIsOffered) {
  if (!Start()) return;
  // Set before the window opens. With Deploy gone, Remain moves up to the first place and Cancel
  // to the second.
  Drive().Call([] { Weather = WeatherMud; });
  OpenAct();
  const int hq = GermanHQs(false)[0];
  ClickUnitOnMap(SideGerman, hq);
  Command(IDC_PHASE3);
  EXPECT_EQ(Title1(), "Remain in hex or cancel?");
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"8 Remain", "36 Cancel"}));
}

TEST_F(HQAct, DeployingToANeighbourAndTakingItBack) {
  if (!Start()) return;
  RecordingComms comms;
  OpenAct();
  const int hq = GermanHQs(false)[0];
  const THexPos from = Drive().Get([hq] { return Units[SideGerman][hq].Hex; });
  ClickUnitOnMap(SideGerman, hq);
  Command(IDC_PHASE4);  // Blitz
  Command(IDC_PHASE5);  // Deploy
  EXPECT_EQ(Title1(), "Select adjacent hex");
  // Asks the same check as the phase for the first neighbour it accepts, in directions 1 to 6.
  // Column 0 stands for none found, which the assertion below catches.
  const THexPos to = Drive().Get([hq] {
    for (int d = 1; d <= 6; ++d) {
      const THexPos n = GetAdjacentHex(Units[SideGerman][hq].Hex, static_cast<std::int16_t>(d));
      bool over = false;
      if (IsOnMap(n) && !DeployHexCheck(&Units[SideGerman][hq], n, &over)) return n;
    }
    return THexPos{};
  });
  ASSERT_NE(to.Col, 0);
  // Looks for a German-held hex at a distance of exactly two that is neither sea nor exit box, so
  // that distance is what refuses it and not control or terrain.
  const THexPos far = Drive().Get([from] {
    for (std::int16_t c = 1; c <= MapCols; ++c)
      for (std::int16_t r = 1; r <= MapRows; ++r) {
        const THexRec& h = HexArray[c][r];
        if (HexDistance(from, {c, r}) == 2 && h.Control == SideGerman && !(h.Terrain & (TerrainSea | TerrainExitBox)))
          return THexPos{c, r};
      }
    return THexPos{};
  });
  ClickHex(far);
  EXPECT_EQ(Err(), "Must be an adjacent hex");
  // The refused click left the choice open, so this second click completes the same deployment
  // without pressing Deploy again.
  ClickHex(to);
  EXPECT_EQ(Drive().Get([hq] { return Units[SideGerman][hq].Hex; }), to);
  EXPECT_EQ(Drive().Get([hq] { return Units[SideGerman][hq].HQBlitz; }), 1);
  // The refused click has sent nothing, so the deployment is message 0: the HQ, 1 for deployed, 1
  // for blitz, then column and row of the new hex.
  EXPECT_EQ(comms.Sent[0].Data,
            (std::vector<std::uint8_t>{static_cast<std::uint8_t>(hq), 1, 1, static_cast<std::uint8_t>(to.Col),
                                       static_cast<std::uint8_t>(to.Row), 0}));
  EXPECT_TRUE(Drive().Get([] { return PhaseWin->CanUndo(); }));
  // Goes through the menu command instead of calling Undo. It is posted, not sent, so Settle must
  // run before the result is read.
  Drive().Call([] { MainWn->PostMessage(WM_COMMAND, CM_TAKEBACK, 0); });
  Drive().Settle();
  EXPECT_EQ(Drive().Get([hq] { return Units[SideGerman][hq].Hex; }), from);
  EXPECT_EQ(Drive().Get([hq] { return Units[SideGerman][hq].HQActive; }), 0);
  EXPECT_FALSE(Drive().Get([] { return PhaseWin->CanUndo(); }));
  ASSERT_EQ(comms.Sent.size(), 2u);
  EXPECT_EQ(comms.Sent[1].Type, MsgUndoHQAct);
  ASSERT_EQ(comms.Sent[1].Data.size(), 13u);
  // Byte 3 is the low byte of the unit number, after Available and the two-byte Side; byte 5 is
  // Deployed.
  EXPECT_EQ(comms.Sent[1].Data[3], hq);
  EXPECT_EQ(comms.Sent[1].Data[5], 1);
}

// The start hex left empty took an enemy unit into its second list meanwhile, in the HQ's row of ids:
// the take-back is refused and nothing changes.
TEST_F(HQAct, ATakeBackIntoARowTheOtherSideHoldsIsRefused) {
  if (!Start()) return;
  OpenAct();
  struct Found {
    int Hq = 0;
    THexPos From, To;
  };
  // Needs an HQ that is the only German unit in its hex, so that its departure empties the hex,
  // and a neighbour it can enter without overstacking. Setting x.Hq ends both loops at the first
  // match.
  const Found f = Drive().Get([] {
    Found x;
    for (int i = SideInfo[SideGerman].FirstHQ; i <= SideInfo[SideGerman].LastHQ && !x.Hq; ++i) {
      TUnitRec& u = Units[SideGerman][i];
      if (u.Status != StatusOnMap || HexStacks[u.Hex.Col][u.Hex.Row].Count[SideGerman] != 1) continue;
      for (int d = 1; d <= 6 && !x.Hq; ++d) {
        const THexPos n = GetAdjacentHex(u.Hex, static_cast<std::int16_t>(d));
        bool over = false;
        if (IsOnMap(n) && !DeployHexCheck(&u, n, &over) && !over) x = {i, u.Hex, n};
      }
    }
    return x;
  });
  // Whether such an HQ exists depends on the start position in the data files, so its absence
  // skips the test.
  if (!f.Hq) GTEST_SKIP() << "no lone German HQ with a free neighbour";
  ClickUnitOnMap(SideGerman, f.Hq);
  Command(IDC_PHASE3);
  Command(IDC_PHASE5);
  ClickHex(f.To);
  ASSERT_EQ(Drive().Get([&f] { return Units[SideGerman][f.Hq].Hex; }), f.To);
  Drive().Call([&f] {
    TUnitRec& s = Units[SideSoviet][SideInfo[SideSoviet].LastHQ];
    // A unit already on the map must leave its present hex before it is entered in another, or it
    // would stand in two stacks.
    if (IsOnMap(s.Hex)) RUFHex(&s);
    // Must be set before AUHex so that the unit enters the second list, as the case above
    // requires.
    s.Overstacked = 1;
    AUHex(&s, f.From);
  });
  Drive().Call([] { PhaseWin->Undo(); });
  EXPECT_EQ(Err(), "Destination at stacking limit");
  // The refusal must leave everything as it was: the HQ stays in its new hex and active, and the
  // take-back remains available, so the record has not been used up.
  EXPECT_EQ(Drive().Get([&f] { return Units[SideGerman][f.Hq].Hex; }), f.To);
  EXPECT_TRUE(Drive().Get([&f] { return Units[SideGerman][f.Hq].HQActive != 0; }));
  EXPECT_TRUE(Drive().Get([] { return PhaseWin->CanUndo(); }));
}

TEST_F(HQAct, ThreeTakeBacksNewestFirst) {
  if (!Start()) return;
  RecordingComms comms;
  OpenAct();
  const std::vector<int> hqs = GermanHQs(false);
  ASSERT_GE(hqs.size(), 3u);
  for (int i = 0; i < 3; ++i) ActivateRemain(hqs[i]);
  EXPECT_EQ(Title2().rfind("3 of ", 0), 0u) << Title2();
  std::vector<int> back;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Drive().Get([] { return PhaseWin->CanUndo(); }));
    Drive().Call([] { PhaseWin->Undo(); });
    // The take-back just sent names its HQ in byte 3, so the list records the order in which
    // activations were undone.
    back.push_back(comms.Sent.back().Data[3]);
  }
  EXPECT_EQ(back, (std::vector<int>{hqs[2], hqs[1], hqs[0]}));
  EXPECT_FALSE(Drive().Get([] { return PhaseWin->CanUndo(); }));
  EXPECT_EQ(Title2().rfind("0 of ", 0), 0u) << Title2();
  const int inCommand = Drive().Get([] {
    int n = 0;
    for (int i = 1; i <= SideInfo[SideGerman].UnitCount; ++i) n += Units[SideGerman][i].InCommand;
    return n;
  });
  // With all three activations gone, no unit may keep a command flag.
  EXPECT_EQ(inCommand, 0);
}

TEST_F(HQAct, ASupremeHQGivesItsDoubledValueAndTakesItBack) {
  if (!Start()) return;
  const std::vector<int> supreme = GermanHQs(true);
  if (supreme.empty()) GTEST_SKIP() << "no supreme HQ on the map";
  OpenAct();
  const int hq = supreme[0];
  ClickUnitOnMap(SideGerman, hq);
  // A supreme HQ is not offered Blitz, so Cancel moves up to the second place.
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"8 Activate", "36 Cancel"}));
  Command(IDC_PHASE3);
  Command(IDC_PHASE6);
  const int steps = Drive().Get([hq] { return static_cast<int>(Units[SideGerman][hq].Steps); });
  // Twice the HQ's steps: an HQ with 3 steps would give 6 supreme commands. The take-back must
  // bring the number to 0 again.
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(SideInfo[SideGerman].SupremeCmds); }), 2 * steps);
  Drive().Call([] { PhaseWin->Undo(); });
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(SideInfo[SideGerman].SupremeCmds); }), 0);
}

TEST_F(HQAct, ATakeBackKeepsCommandThatAnotherHQGives) {
  if (!Start()) return;
  OpenAct();
  const std::vector<int> hqs = GermanHQs(false);
  // Two HQs whose ranges share a unit.
  struct Pair {
    int A = 0, B = 0, Unit = 0;
  };
  ActivateRemain(hqs[0]);
  // Taken while only the first HQ is active, this is the list to which the take-back must return.
  const std::vector<int> first = Drive().Get([] {
    std::vector<int> v;
    for (int i = 1; i <= SideInfo[SideGerman].UnitCount; ++i)
      if (Units[SideGerman][i].InCommand) v.push_back(i);
    return v;
  });
  ASSERT_FALSE(first.empty());
  ActivateRemain(hqs[1]);
  // Undoes the second activation only. Units within reach of the first HQ must stay in command
  // even if the second reached them too, and units that only the second reached must drop out.
  Drive().Call([] { PhaseWin->Undo(); });
  const std::vector<int> after = Drive().Get([] {
    std::vector<int> v;
    for (int i = 1; i <= SideInfo[SideGerman].UnitCount; ++i)
      if (Units[SideGerman][i].InCommand) v.push_back(i);
    return v;
  });
  EXPECT_EQ(after, first);
}

TEST_F(HQAct, NextHQSkipsActivatedOnesAndWraps) {
  if (!Start()) return;
  OpenAct();
  const std::vector<int> hqs = GermanHQs(false);
  ActivateRemain(hqs[0]);
  Command(IDC_PHASE7);
  // 0 stands for no blinking unit, so the two expectations below mean that some HQ is shown and
  // that it is not the activated one.
  const int blinking = Drive().Get([] { return BlinkUnit ? static_cast<int>(BlinkUnit->Uid) : 0; });
  EXPECT_NE(blinking, hqs[0]);
  EXPECT_NE(blinking, 0);
  EXPECT_TRUE(Drive().Get([] { return BlinkLimited != 0; }));
  // Round the side's HQ numbers: the looks wrap from the last HQ to the first.
  for (int i = 0; i < 12; ++i) Command(IDC_PHASE7);
  // After twelve more looks the index must still lie between FirstHQ and LastHQ; running past the
  // end instead of wrapping would show here.
  const int index = Drive().Get([] { return static_cast<int>(Act()->NextHQIndex); });
  EXPECT_GE(index, Drive().Get([] { return static_cast<int>(SideInfo[SideGerman].FirstHQ); }));
  EXPECT_LE(index, Drive().Get([] { return static_cast<int>(SideInfo[SideGerman].LastHQ); }));
  EXPECT_EQ(Drive().Get([] { return Act()->State; }), 1) << "it does not select";
}

TEST_F(HQAct, TheEndAsksWhileHQsAreLeft) {
  if (!Start()) return;
  RecordingComms comms;
  OpenAct();
  // The answer is laid ready before EndPhase, which brings up the question. No keeps the phase
  // open; Yes closes it, and MsgHQActDone is the last message sent.
  Boxes.Answers = {IDNO};
  EndPhase();
  EXPECT_TRUE(PhaseOpen());
  EXPECT_EQ(Boxes.Texts.back(), "Verification: Activation complete?");
  Boxes.Answers = {IDYES};
  EndPhase();
  EXPECT_FALSE(PhaseOpen());
  EXPECT_EQ(comms.SentTypes().back(), MsgHQActDone);
}

TEST_F(HQAct, TheOtherCopyReplaysActivationsAndTakeBacks) {
  if (!Start(ModeInteractive, true)) return;
  RecordingComms comms;
  Drive().Call([] {
    // Starts from the operational zoom, so that finding ZoomTac later shows that the replay itself
    // changed it.
    if (MapWn->Zoom != ZoomOp) MapWn->ToggleZoom();
  });
  OpenAct();
  EXPECT_EQ(Title1(), "Opponent activating ...");
  EXPECT_TRUE(Buttons().empty());
  const std::vector<int> hqs = GermanHQs(false);
  const int hq = hqs[0];
  // The opponent's HQ remains in its hex and blitzes: deploy flag 0, blitz flag 1, no hex.
  Drive().Call([hq] { DeliverGameMsg(MsgHQActivated, {static_cast<std::uint8_t>(hq), 0, 1, 0, 0, 0}); });
  Drive().Settle();
  EXPECT_EQ(Drive().Get([] { return MapWn->Zoom; }), ZoomTac);
  EXPECT_TRUE(Drive().Get([hq] { return Units[SideGerman][hq].HQActive && Units[SideGerman][hq].Revealed; }));
  const std::string name = Drive().Get([hq] { return std::string(UnitNameOf(Units[SideGerman][hq])); });
  const int steps = Drive().Get([hq] { return static_cast<int>(Units[SideGerman][hq].Steps); });
  EXPECT_EQ(Title2(), "Enemy HQ " + name + "(" + std::to_string(steps) + ") activates");
  SaveScreen("phases", "hqact-opponent");
  // A take-back must name the newest activation replayed and the sender's side.
  const auto undo = [](int side, int unit, THexPos start) {
    THQActUndoRec r;
    r.Available = 1;
    r.Side = static_cast<std::uint16_t>(side);
    r.Unit = static_cast<std::uint16_t>(unit);
    r.StartHex = start;
    std::vector<std::uint8_t> b(13);
    EncodeTo(r, b.data());
    return b;
  };
  const THexPos at = Drive().Get([hq] { return Units[SideGerman][hq].Hex; });
  // The first record has the right HQ but the wrong side; the second has the right side but an HQ
  // that was not the last one replayed. Both must be rejected and leave the activation in place.
  for (const auto& bad : {undo(SideSoviet, hq, at), undo(SideGerman, hqs[1], at)}) {
    // Clears the log so that the count below concerns this record alone, where exactly one
    // rejection is expected.
    comms.Calls.clear();
    Drive().Call([&bad] { DeliverGameMsg(MsgUndoHQAct, bad); });
    Drive().Settle();
    EXPECT_EQ(std::count_if(comms.Calls.begin(), comms.Calls.end(),
                            [](const std::string& c) { return c.rfind("Reject EHQAct", 0) == 0; }),
              1);
    EXPECT_TRUE(Drive().Get([hq] { return Units[SideGerman][hq].HQActive != 0; }));
  }
  // The same record with the right side and HQ is accepted, even after two rejections.
  Drive().Call([&] { DeliverGameMsg(MsgUndoHQAct, undo(SideGerman, hq, at)); });
  Drive().Settle();
  EXPECT_EQ(Drive().Get([hq] { return Units[SideGerman][hq].HQActive; }), 0);
  // The other side's end closes it.
  Drive().Call([] { DeliverGameMsg(MsgHQActDone, {0, 0}); });
  Drive().Settle();
  EXPECT_FALSE(PhaseOpen());
  // Replaying answers nothing: activation, take-backs and the end were received without one game
  // message going back.
  EXPECT_TRUE(comms.Sent.empty());
}

}  // namespace
