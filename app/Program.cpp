#include "app/Program.h"


#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameCommands.h"
#include "comms/DPlaySession.h"
#include "comms/LanProbe.h"
#include "display/DisplayHost.h"
#include "display/MossGroveApp.h"
#include "display/Preferences.h"
#include "platform/drive/LineDriver.h"
#include "platform/screen/OpenScreen.h"
#include "platform/sys/Cp1252.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/FileLookup.h"
#include "platform/sys/Rand.h"
#include "platform/sys/WorkingFolder.h"
#include "platform/text/Text.h"
#include "platform/win/Application.h"
#include "platform/win/EndSession.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ResourceScript.h"
#include "platform/win/WindowSystem.h"

#ifndef MG_VERSION
#define MG_VERSION "0.0.0"
#endif

int RunMossGrove(int argc, char** argv, const std::function<void()>& addLineCommands) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = ParseCommandLine(args, &error);
  if (!cl) {
    std::fprintf(stderr, "mossgrove: %s\n%s", error.c_str(), CommandLineUsage());
    return 64;
  }
  if (cl->Help) {
    std::fputs(CommandLineUsage(), stdout);
    return 0;
  }
  if (cl->Version) {
    std::printf("MossGrove %s\n", MG_VERSION);
    return 0;
  }
  // --host / --join connect without the dialogs; the probe of the local network is for players only.
  if (cl->HostGame) SessionLaunch = {TSessionLaunch::Host, cl->Host, cl->Port};
  if (!cl->Join.empty()) SessionLaunch = {TSessionLaunch::Join, cl->Join, cl->Port};
  if (!cl->HostGame && cl->Join.empty()) SessionLaunch.Port = cl->Port;
  SetLanProbeEnabled(!cl->Drive);
  // Before any thread starts: SIGINT and SIGTERM end the program as a confirmed exit does. A copy run
  // by a test through --drive keeps their default, so a test can always stop it.
  if (!cl->Drive && !platform::CatchEndSignals(&error)) std::fprintf(stderr, "mossgrove: %s\n", error.c_str());
  if (!platform::EnterWorkingFolder(cl->Dir, &error)) {
    std::fprintf(stderr, "mossgrove: %s\n", error.c_str());
    return 73;
  }
  // The fonts and the resource script load while the screen opens (SDL's set-up is the longest step
  // of the start): neither needs the other, and their faults are reported in the same order as before.
  struct Loaded {
    int code = 0;
    std::string message;
    platform::ResourceScript script;
  } loaded;
  std::thread loader([&loaded] {
    // Layouts count on the fonts they were made for: without them, stop and say which is missing.
    if (!platform::CheckFonts(&loaded.message)) {
      loaded.code = 69;
      return;
    }
    // Menus, dialogs and bitmaps come from the resource script: a fault in it stops the program with
    // the file, the line and the reason.
    const auto rc = platform::FindFileForReading("mossgrove.rc");
    if (!rc) {
      loaded.code = 66;
      loaded.message = "the resource script \"mossgrove.rc\" is missing";
      return;
    }
    platform::ScriptError why;
    if (!platform::LoadResourceScript(*rc, &loaded.script, &why)) {
      loaded.code = 65;
      loaded.message = why.ToString();
    }
  });
  // The virtual screen's size is fixed here, before the first window.
  auto screen = platform::OpenScreen(platform::ScreenChoice{cl->Headless, cl->ScreenW, cl->ScreenH, cl->Scale}, &error);
  loader.join();
  if (loaded.code != 0) {
    std::fprintf(stderr, "mossgrove: %s\n", loaded.message.c_str());
    return loaded.code;
  }
  platform::InstallDialogSystem();
  platform::InstallResourceScript(std::move(loaded.script));
  if (!screen) {
    std::fprintf(stderr, "mossgrove: %s\n(run with --headless, or on a virtual display with xvfb-run)\n", error.c_str());
    return 69;
  }
  if (!cl->Name.empty()) NameFromCommandLine = platform::Utf8ToCp1252(cl->Name);
  // A fixed seed outlasts the game's own seeding from the clock, so a run can be repeated.
  if (cl->Seed) platform::PinSeed(*cl->Seed);
  platform::SetScreen(screen.get());
  auto run = [] {
    SetGameHost(&DisplayHost());
    TMossGroveApp app("MossGrove");
    const int exitCode = app.Run();
    SetGameHost(nullptr);
    return exitCode;
  };
  // --drive: a test on the other end of stdin and stdout runs the program, on the virtual clock.
  if (cl->Drive) {
    AddGameLineCommands();
    if (addLineCommands) addLineCommands();
  }
  int code = cl->Drive ? platform::RunLineDriver(run, std::cin, std::cout) : run();
  platform::ResetWindowSystem();
  platform::SetScreen(nullptr);
  // A file still being written at the end is left unwritten; the last good one stays.
  platform::DiscardOpenFiles();
  return code;
}
