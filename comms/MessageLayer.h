#pragma once
// The game-message layer's state that the windows use: the window registered to receive game
// messages, and the flag that holds incoming messages off while the game animates or asks.

#include <cstdint>

#include "platform/sys/Types.h"

class TWindow;

struct TMessageLayerState {
  HWND MsgHandlerWindow = 0;
  std::uint8_t SuspendFlag = 0;
};
inline TMessageLayerState gMessageLayer;
inline auto& SuspendFlag = gMessageLayer.SuspendFlag;

// The receiver of game messages (the current phase window), 0 between phases.
HWND GetMsgHandlerWindow();
void SetMsgHandlerWindow(HWND window);
// Sends the message the other copy refused again. Nothing is waiting while no session runs.
void WaitForAck();
