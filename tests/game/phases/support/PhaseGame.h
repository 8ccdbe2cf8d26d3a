#pragma once
// The campaign start on the real data, with the German side to act in Solitaire: the program's own
// start, then one German HQ activated (activation is another phase's) and three supreme commands.
// Helpers click the map where a hex or a unit is drawn and take snapshots of the game state.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "comms/MessageLayer.h"
#include "display/DispArea.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/PromptArea.h"
#include "display/TitleBarState.h"
#include "display/UnitImages.h"
#include "model/FieldCodec.h"
#include "model/GameHost.h"
#include "model/HQCommand.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/Supply.h"
#include "phases/PhaseFactory.h"
#include "phases/PhaseWindow.h"
#include "phases/PursuitHits.h"
#include "phases/Sequencer.h"
#include "platform/win/MessageBox.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/game/phases/support/StateBytes.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace mgtest {

class PhaseGame : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    for (const char* f : {"Mossgrov.bmp", "mossgrov.ter", "mgunit.dat", "ScenData/Sum41.DAT"})
      if (!std::filesystem::exists(DataDir() / f)) GTEST_SKIP() << "no " << f << " yet";
    // A new Solitaire campaign through "Startup Options"; its first phase window goes at once,
    // starting nothing, so the test opens its own.
    StartApp(true);
    ASSERT_TRUE(ChooseStartupOptions({}));
    Drive().RunUntilIdle(1000);
    ASSERT_TRUE(Drive().Get([] { return MapWn != nullptr; }));
    Drive().Call([] {
      Quitting = 1;
      if (PhaseWin) platform::DeleteWindowObject(PhaseWin);
      Quitting = 0;
    });
    Drive().RunUntilIdle(1000);
    Drive().Call([] {
      AutoSaveGame = 0;
      VerifyEndPhase = 1;
      PlayMode = ModeSolitaire;
      ClearPendingPursuitHits();
      View(SideGerman);
      CalcRailSupply(SideGerman);
      CalcRailSupply(SideSoviet);
      Units[SideGerman][AGNorth].HQActive = 1;
      Units[SideGerman][AGNorth].HQValue = 3;
      RefreshCommand(SideGerman);
      SideInfo[SideGerman].SupremeCmds = 3;
    });
  }
  void TearDown() override {
    if (started_) Drive().Call([] { platform::SetMessageBoxHandler(AnswerBox); });
    AppFixture::TearDown();
  }

  // Whose side is in view and acts: Solitaire shows the phasing side.
  static void View(int side) {
    PhasingSide = LocalSide = static_cast<std::int16_t>(side);
    NonPhasingSide = OtherSide = static_cast<std::int16_t>(!side);
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i <= SideInfo[s].UnitCount && i < UnitsPerSide; ++i) {
        Units[s][i].Revealed = s == side;
        RedrawUnitImage(&Units[s][i]);
      }
    if (MapWn) MapWn->Invalidate(true);
  }

  // Who is in command, as the activation leaves it.
  static void RefreshCommand(int side) {
    for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[side][i];
      if (u.Status == StatusOnMap) u.InCommand = IsUnitInHQRange(&u, true);
    }
  }

  // A click on the map, in map client coordinates; the map is centred on the hex first.
  void ClickMap(const THexPos& hex, POINT offset) {
    // Two clicks on one spot with no time between are a double click, which the map ignores.
    Drive().Advance(1000);
    const POINT p = Drive().Get([&] {
      // In view may mean half off the window's edge: centre it.
      MapCenterOn(hex);
      const POINT o = MapHexToClient(hex);
      return POINT{o.x + offset.x, o.y + offset.y};
    });
    Drive().ClickWindow(Drive().Get([] { return MapWn->HWindow; }), p);
  }
  void ClickHex(const THexPos& hex) { ClickMap(hex, {31, 23}); }
  void ClickUnit(const TUnitRec& u) { ClickMap(u.Hex, {u.TacOfs.x + 7, u.TacOfs.y + 9}); }
  HWND PhaseButton(int id) {
    return Drive().Get([id] {
      TWindow* b = PhaseWin ? PhaseWin->ChildWithId(id) : nullptr;
      return b ? b->HWindow : HWND{0};
    });
  }
  void ClickButton(int id) {
    const HWND b = PhaseButton(id);
    ASSERT_NE(b, HWND{0}) << "no button " << id;
    Drive().ClickWindow(b);
  }
  // Until every animation and timed box is over and nothing is queued: a Delay waits with nothing
  // queued, so idleness alone is not the end of a move.
  void Finish() {
    Drive().RunUntil([] { return SuspendFlag == 0; }, 60000);
    Drive().RunUntilIdle(60000);
  }
  std::string Msg1() {
    return Drive().Get([] { return std::string(TitleMsg1); });
  }
  std::string Msg2() {
    return Drive().Get([] { return std::string(TitleMsg2); });
  }
  std::string Err() {
    return Drive().Get([] { return ErrWn ? std::string(ErrText) : std::string(); });
  }
  // Real boxes, so a screenshot shows them; the test presses their buttons.
  void RealBoxes() {
    Drive().Call([] {
      platform::SetMessageBoxHandler(
          [](HWND o, const char* t, const char* c, UINT k) { return ::MessageBox(o, t, c, k); });
    });
  }
  // The window of the step, as the sequencer makes it; the steps after it get placeholders.
  void Open(TPhaseWindow* (*make)(TWindow*, bool), bool blitz = false) {
    Drive().Call([&] {
      const bool movement = make == &MakeMVPhase;
      GameStep = movement ? (blitz ? GameStepBlitzMovement : GameStepMovement)
                          : (blitz ? GameStepBlitzMobilization : GameStepMobilization);
      make(MainWn, blitz)->Create();
    });
    Drive().Settle();
  }

  static constexpr int AGNorth = 53;     // at Memel, a Baltic port on the railway
  static constexpr int FirstCorps = 17;  // "1 Corps", with it
  RecordingComms comms;
  RecordingPhaseFactory factory;
  bool started_ = true;
};

}  // namespace mgtest
