#pragma once
// The game-message layer as the windows use it: the one-message receive slot, the window registered
// to receive game messages, and the flag that holds incoming messages off while the game animates or
// asks. Whoever fills the slot (the receive thread, the replay tick, a test) writes type, length and
// data and then sets MsgAvail with a release store; the window thread reads it with an acquire load
// and takes the message out with GetMsg.

#include <atomic>
#include <cstdint>

#include "platform/sys/Types.h"

class TWindow;

constexpr std::uint16_t MsgDataMax = 504;

struct TMessageLayerState {
  std::atomic<std::uint8_t> MsgAvail{0};
  std::uint16_t MsgSlotType = 0;
  std::uint16_t MsgSlotLen = 0;
  std::uint8_t MsgSlotData[512] = {};
  HWND MsgHandlerWindow = 0;
  std::uint8_t SuspendFlag = 0;
};
inline TMessageLayerState gMessageLayer;
inline auto& SuspendFlag = gMessageLayer.SuspendFlag;

// The receiver of game messages (the current phase window), 0 between phases.
HWND GetMsgHandlerWindow();
void SetMsgHandlerWindow(HWND window);
bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity);
void RejectMsg(const char* tag, std::uint16_t type, std::uint16_t length);
void WaitForAck();
bool WaitForPlayerToJoin(TWindow* parent);

// The slot's window-thread half, for every table.
bool MsgInSlot();
// Takes the message out: at most capacity bytes copied; false when the slot is empty.
bool TakeSlotMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity);
// Fills an empty slot; false when it is full or the data are longer than a message holds.
bool PutSlotMsg(std::uint16_t type, std::uint16_t length, const void* data);
