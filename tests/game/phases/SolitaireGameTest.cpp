// A Solitaire campaign from "Startup Options" through the deployment, HQ activation and production
// windows (the phases of other code still placeholders): each window is ended as a player would, and
// the game goes on to the next.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "model/ModelState.h"
#include "phases/HQActPhase.h"
#include "phases/InitDeplPhase.h"
#include "phases/PhaseWindow.h"
#include "phases/ProdPhase.h"
#include "phases/SavePhase.h"
#include "platform/drive/DialogDriver.h"
#include "tests/game/display/support/AppFixture.h"

namespace {

class SolitaireGame : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    for (const char* f : {"Mossgrov.bmp", "mossgrov.ter", "mgunit.dat", "ScenData/Sum41.DAT"})
      if (!std::filesystem::exists(mgtest::DataDir() / f)) GTEST_SKIP() << "no " << f << " yet";
    StartApp(true);
    ASSERT_TRUE(ChooseStartupOptions({}));
    Drive().RunUntilIdle(1000);
  }
  // The kind of the phase window open now, "" for none.
  std::string Kind() {
    return Drive().Get([] {
      if (!PhaseWin || !PhaseWin->HWindow) return std::string();
      if (dynamic_cast<TInitDeplPhase*>(PhaseWin)) return std::string("InitDepl");
      if (dynamic_cast<THQActPhase*>(PhaseWin)) return std::string("HQAct");
      if (dynamic_cast<TProdPhase*>(PhaseWin)) return std::string("Prod");
      return std::string("other");
    });
  }
};

TEST_F(SolitaireGame, DeploysBothSidesThenActivatesAndProduces) {
  std::vector<std::string> seen;
  bool saveAsked = false;
  for (int guard = 0; guard < 40 && (seen.empty() || seen.back() != "Prod Soviet"); ++guard) {
    if (const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename")) {
      ASSERT_TRUE(platform::PressButton(Drive(), save, "Cancel"));
      saveAsked = true;
      Drive().Call([] { SaveFileName = "game.mg"; });
      Drive().RunUntilIdle(1000);
      continue;
    }
    // The deploy-order box waits for its OK, as the player gives it.
    if (const HWND order = platform::FindBox(Drive()); order && platform::BoxText(Drive(), order).rfind("As the ", 0) == 0) {
      ASSERT_TRUE(platform::PressButton(Drive(), order, "OK"));
      Drive().RunUntilIdle(1000);
    }
    const std::string kind = Kind();
    ASSERT_FALSE(kind.empty()) << "no window after " << testing::PrintToString(seen);
    const HWND w = Drive().Get([] { return PhaseWin->HWindow; });
    seen.push_back(kind + (Drive().Get([] { return LocalSide; }) == SideSoviet ? " Soviet" : " German"));
    // Every question is answered yes; a production window ends segment by segment.
    for (int k = 0; k < 4 && Drive().Exists(w); ++k) {
      mgtest::Boxes.Answers = {IDYES, IDYES, IDYES};
      Drive().Call([w] { ::PostMessage(w, WM_ENDPHASE, 0, 0); });
      Drive().RunUntilIdle(1000);
    }
    ASSERT_FALSE(Drive().Exists(w)) << kind << " did not end";
  }
  EXPECT_TRUE(saveAsked);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "InitDepl Soviet");
  EXPECT_EQ(seen[1], "InitDepl German");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "HQAct German"), seen.end()) << testing::PrintToString(seen);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "HQAct Soviet"), seen.end()) << testing::PrintToString(seen);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Prod German"), seen.end()) << testing::PrintToString(seen);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Prod Soviet"), seen.end()) << testing::PrintToString(seen);
  for (const std::string& b : mgtest::Boxes.Texts) EXPECT_EQ(b.find("Fatal Error"), std::string::npos) << b;
}

}  // namespace
