#pragma once
// The game's application on the headless screen, run by the test driver, with the resource script
// the build made and the display's game host; message boxes answered as the test says.

#include <string>
#include <vector>

#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/DisplayHost.h"
#include "display/MainWindow.h"
#include "display/MossGroveApp.h"
#include "display/PromptArea.h"
#include "display/TitleBarState.h"
#include "model/ModelState.h"
#include "phases/CombatState.h"
#include "phases/Deployment.h"
#include "phases/InitDeplPhase.h"
#include "phases/MapMarks.h"
#include "phases/PhaseWindow.h"
#include "phases/PursuitHits.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "phases/StartUp.h"
#include "platform/drive/DialogDriver.h"
#include "platform/win/DialogIds.h"
#include "platform/win/FileDialog.h"
#include "platform/win/ResourceScript.h"
#include "tests/support/BoxLog.h"
#include "tests/support/PlatformFixture.h"

namespace mgtest {

inline int AnswerBox(HWND owner, const char* text, const char* caption, UINT type) {
  Boxes.Texts.push_back(std::string(caption) + ": " + text);
  if (Boxes.Real && !Boxes.RealCaption.empty() && Boxes.RealCaption == caption) return Boxes.Real(owner, text, caption, type);
  if (Boxes.Answers.empty()) return IDOK;
  const int a = Boxes.Answers.front();
  Boxes.Answers.erase(Boxes.Answers.begin());
  return a;
}

class AppFixture : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    gdiObjectsMayStay_ = true;  // the game keeps the fonts it makes for the program's life
    // A program starts with all of these cleared; a test process runs the program many times.
    ResetModelState();
    ResetCombatState();
    ResetEndpoint(gMessageLayer);
    gMoveFiles = {};
    gDeployment = {};
    gPhase = {};
    gInitDepl = {};
    gPursuitHits = {};
    gMapMarks = {};
    gSequencer = {};
    gSavePhase = {};
    gPrompt = {};
    gTitleBar = {};
    platform::SetFileDialogFolder("");
    // The screen's own box handler, as the process began: a test before may have left its own in place.
    static const platform::MessageBoxFn screenBoxes = platform::CurrentMessageBoxHandler();
    platform::SetMessageBoxHandler(screenBoxes);
    gMainWindow = {};
    Boxes = {};
    platform::ResourceScript rs;
    platform::ScriptError error;
    ASSERT_TRUE(platform::LoadResourceScript(DataDir() / "mossgrove.rc", &rs, &error)) << error.ToString();
    platform::InstallResourceScript(std::move(rs));
    SetGameHost(&DisplayHost());
  }
  void TearDown() override {
    if (started_ && !Drive().Finished()) {
      Drive().Call([] { PostQuitMessage(0); });
      Drive().RunUntil([] { return false; }, 50);
    }
    SetGameHost(nullptr);
    PlatformFixture::TearDown();
  }
  // openCampaign: run the program's start-up ("Startup Options" first); otherwise the test builds the
  // windows it needs itself.
  void StartApp(bool openCampaign = false) {
    started_ = true;
    OpenCampaignAtStart = openCampaign;
    Drive().Start([] {
      Boxes.Real = platform::CurrentMessageBoxHandler();
      platform::SetMessageBoxHandler(AnswerBox);
      TMossGroveApp app;
      return app.Run();
    });
  }
  // "Startup Options": checks the buttons given (ids 101..116), the player's name when given, then
  // presses the button ("Ok" or "Cancel"). False when the dialog is not open.
  bool ChooseStartupOptions(const std::vector<int>& checks, const char* name = nullptr, const char* press = "Ok") {
    const HWND box = platform::FindBox(Drive(), "Startup Options");
    if (!box) return false;
    for (int id : checks)
      if (!platform::CheckButton(Drive(), Drive().FindChild(box, id))) return false;
    if (name && !platform::SetEditText(Drive(), Drive().FindChild(box, 118), name)) return false;
    return platform::PressButton(Drive(), box, press);
  }
  void Command(UINT id) {
    Drive().Call([id] { MainWn->PostMessage(WM_COMMAND, id, 0); });
    Drive().Settle();
  }

 private:
  bool started_ = false;
};

}  // namespace mgtest
