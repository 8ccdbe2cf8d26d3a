#include "comms/Comms.h"

#include <cstdint>
#include <cstdio>

#include "comms/MessageLayer.h"
#include "comms/TTYWin.h"
#include "comms/MoveFiles.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "platform/sys/GlobalMemory.h"

namespace {

// No other copy: Solitaire sends into nothing and succeeds; a game against another copy cannot send,
// open a move file or connect, and the start-up says so before it gets here.
class BuiltIn final : public Comms {
 public:
  bool CanPlay(std::uint16_t playMode) override { return playMode == ModeSolitaire; }
  bool SendMsg(std::uint16_t, std::uint16_t, const void*) override { return PlayMode == ModeSolitaire; }
  bool SendMsgAndWait(std::uint16_t, std::uint16_t, const void*) override { return PlayMode == ModeSolitaire; }
  bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) override {
    if (TakeSlotMsg(type, length, data, capacity)) return true;
    ReportEmptySlot();
    return false;
  }
  void RejectMsg(const char* tag, std::uint16_t type, std::uint16_t) override {
    TakeSlotMsg(nullptr, nullptr, nullptr, 0);
    ShowBadMsgLine(tag, type);
  }
  void SetMsgHandlerWindow(HWND window) override { gMessageLayer.MsgHandlerWindow = window; }
  void WaitForAck() override {}
  bool WaitForPlayerToJoin(TWindow*) override { return false; }

  bool OpenReceiveMoveFile(const char*) override { return false; }
  bool CreateSendMoveFile() override { return false; }
  bool CloseSendMoveFile(bool) override {
    const bool wasOpen = gMoveFiles.SendOpen != 0;
    gMoveFiles.SendOpen = 0;
    return wasOpen;
  }
  void CloseReceiveMoveFile() override { gMoveFiles.ReceiveOpen = 0; }
  bool CanReplayNext() override { return gMoveFiles.ReceiveOpen && !gMoveFiles.ReplayHeld && !SuspendFlag && !MsgInSlot(); }
  bool ReadNextMoveRecord() override { return gMoveFiles.ReceiveOpen != 0; }
  void SetReplayInterval(int milliseconds) override { gMoveFiles.ReplayInterval = milliseconds; }
  bool ReplayStopped() override { return gMoveFiles.ReplayHeld != 0; }
  void StopReplay(int) override { gMoveFiles.ReplayHeld = 1; }
  void ResumeReplay() override { gMoveFiles.ReplayHeld = 0; }

  bool StartDirectPlay() override { return false; }
  void StopDirectPlay() override {}
  void ShowDPlayDebugWindow(TWindow* parent) override { OpenNetworkDebugWindow(parent); }
  void ShowChatDialog(TWindow*) override {}
  void AddChatText(void* block) override {
    if (block) GlobalFree(static_cast<HGLOBAL>(reinterpret_cast<std::uintptr_t>(block)));
  }
};

Comms* gComms = nullptr;

}  // namespace

Comms& BuiltInComms() {
  static BuiltIn comms;
  return comms;
}

Comms* SetComms(Comms* comms) {
  Comms* old = gComms ? gComms : &BuiltInComms();
  gComms = comms;
  return old;
}

Comms& CurrentComms() { return gComms ? *gComms : BuiltInComms(); }

void ReportEmptySlot() { FatalError("GameComX", 100, gMessageLayer.MsgSlotType); }

void ShowBadMsgLine(const char* tag, std::uint16_t type) {
  char text[96];
  std::snprintf(text, sizeof text, "%s : Bad Msg = %d", tag ? tag : "", type);
  ShowErrWn(text);
}
