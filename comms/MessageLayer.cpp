#include "comms/MessageLayer.h"

#include <cstring>

#include "comms/Comms.h"

HWND GetMsgHandlerWindow() { return gMessageLayer.MsgHandlerWindow; }
void SetMsgHandlerWindow(HWND window) { CurrentComms().SetMsgHandlerWindow(window); }
bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) {
  return CurrentComms().GetMsg(type, length, data, capacity);
}
void RejectMsg(const char* tag, std::uint16_t type, std::uint16_t length) { CurrentComms().RejectMsg(tag, type, length); }
void WaitForAck() { CurrentComms().WaitForAck(); }
bool WaitForPlayerToJoin(TWindow* parent) { return CurrentComms().WaitForPlayerToJoin(parent); }

bool MsgInSlot() { return gMessageLayer.MsgAvail.load(std::memory_order_acquire) != 0; }

bool TakeSlotMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) {
  if (!MsgInSlot()) return false;
  std::uint16_t len = gMessageLayer.MsgSlotLen;
  if (len > sizeof gMessageLayer.MsgSlotData) len = sizeof gMessageLayer.MsgSlotData;
  if (type) *type = gMessageLayer.MsgSlotType;
  if (length) *length = len;
  if (data && capacity) std::memcpy(data, gMessageLayer.MsgSlotData, len < capacity ? len : capacity);
  gMessageLayer.MsgAvail.store(0, std::memory_order_release);
  return true;
}

bool PutSlotMsg(std::uint16_t type, std::uint16_t length, const void* data) {
  if (MsgInSlot() || length > MsgDataMax || (length && !data)) return false;
  gMessageLayer.MsgSlotType = type;
  gMessageLayer.MsgSlotLen = length;
  if (length) std::memcpy(gMessageLayer.MsgSlotData, data, length);
  gMessageLayer.MsgAvail.store(1, std::memory_order_release);
  return true;
}
