/*
 * Pauses the game by counting the main window's timer messages in a loop of its own, with
 * SuspendFlag set meanwhile and then put back to its former value.
 */
#include "display/Delay.h"

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "model/ModelState.h"
#include "platform/win/WindowSystem.h"

void DelayTicks(std::int16_t n) {
  const std::uint8_t saved = SuspendFlag;
  const UINT period = (PlayMode == ModeInteractive && LocalSide != PhasingSide) ? 100 : 150;
  SuspendFlag = 1;
  // With n = 3 the loop takes 6 ticks, about 900 ms at a period of 150; n = 0 still takes one.
  auto count = static_cast<std::int16_t>(2 * n);
  TMossGroveWindow* main = MainWn;
  if (main && main->HWindow && main->SetTimer(IDT_DELAY, period)) {
    main->EnableWindow(false);
    const platform::MessageFilter timers{main->HWindow, WM_TIMER, WM_TIMER};
    for (;;) {
      MSG msg;
      if (platform::TakeMessage(&msg, timers, PM_REMOVE)) {
        // The quit request comes whatever the filter: it stays queued for the loops outside, and the
        // pause ends.
        if (msg.message == WM_QUIT) {
          PostQuitMessage(static_cast<int>(msg.wParam));
          break;
        }
        if (--count <= 0) break;
        continue;
      }
      // A destroyed window sends no more ticks, so waiting on would never end.
      if (!::IsWindow(main->HWindow)) break;
      platform::WaitPoint(timers);
    }
    if (::IsWindow(main->HWindow)) {
      main->EnableWindow(true);
      main->KillTimer(IDT_DELAY);
    }
  }
  SuspendFlag = saved;
}
