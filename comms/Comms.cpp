/*
 * Routes the game's traffic calls to one replaceable table of virtual functions. CurrentComms
 * picks the installed table, or the built-in one while none is installed, and SetComms swaps it.
 * The built-in table holds no state: apart from the mode check, its calls go on to the message
 * layer, the move files, the live session or the chat window.
 */
#include "comms/Comms.h"

#include <cstdint>
#include <cstdio>

#include "comms/ChatDialog.h"
#include "comms/DPlaySession.h"
#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "comms/MsgEvents.h"
#include "comms/TTYWin.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "platform/sys/GlobalMemory.h"

namespace {

// The game's table: the message layer, the move files and the live session.
class BuiltIn final : public Comms {
 public:
  bool CanPlay(std::uint16_t playMode) override {
    return playMode == ModeSolitaire || playMode == ModePBEM || playMode == ModeInteractive;
  }
  bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data) override {
    return msglayer::SendMsg(type, length, data);
  }
  bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) override {
    return msglayer::SendMsgAndWait(type, length, data);
  }
  bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) override {
    return msglayer::GetMsg(type, length, data, capacity);
  }
  void RejectMsg(const char* tag, std::uint16_t type, std::uint16_t length) override {
    RejectGameMsg(tag, type, length);
  }
  void SetMsgHandlerWindow(HWND window) override { msglayer::SetMsgHandlerWindow(window); }
  void WaitForAck() override { msglayer::WaitForAck(); }
  bool WaitForPlayerToJoin(TWindow* parent) override { return msglayer::WaitForPlayerToJoin(parent); }

  bool OpenReceiveMoveFile(const char* path) override { return msglayer::OpenReceiveMoveFile(path); }
  bool CreateSendMoveFile() override { return msglayer::CreateSendMoveFile(); }
  bool CloseSendMoveFile(bool complete) override { return msglayer::CloseSendMoveFile(complete); }
  void CloseReceiveMoveFile() override { msglayer::CloseReceiveMoveFile(); }
  bool CanReplayNext() override { return msglayer::CanReplayNext(); }
  bool ReadNextMoveRecord() override { return msglayer::ReadNextMoveRecord(); }
  void SetReplayInterval(int milliseconds) override { msglayer::SetReplayInterval(milliseconds); }
  bool ReplayStopped() override { return msglayer::ReplayStopped(); }
  void StopReplay(int code) override { msglayer::StopReplay(code); }
  void ResumeReplay() override { msglayer::ResumeReplay(); }

  bool StartDirectPlay() override { return StartDPlaySession(); }
  void StopDirectPlay() override { StopDPlaySession(); }
  void ShowDPlayDebugWindow(TWindow* parent) override { OpenNetworkDebugWindow(parent); }
  void ShowChatDialog(TWindow* parent) override { ShowChatWindow(parent); }
  // The block is freed even when no chat dialog exists.
  void AddChatText(void* block) override { AddChatWindowText(block); }
};

// Null stands for the built-in table. An installed table is not owned: whoever installs it keeps
// it alive until another is set.
Comms* gComms = nullptr;

}  // namespace

Comms& BuiltInComms() {
  // Built on first use, so code that runs during static initialisation can already call it.
  static BuiltIn comms;
  return comms;
}

Comms* SetComms(Comms* comms) {
  // Returns the table in force, never null, so a test can install its own and hand the result back
  // to SetComms to undo it.
  Comms* old = gComms ? gComms : &BuiltInComms();
  gComms = comms;
  return old;
}

Comms& CurrentComms() { return gComms ? *gComms : BuiltInComms(); }

void ReportEmptySlot() { FatalError("GameComX", 100, gMessageLayer.MsgSlotType); }

void ShowBadMsgLine(const char* tag, std::uint16_t type) {
  // A long tag is cut to fit the 96 bytes. Tag "Move" with type 7 gives "Move : Bad Msg = 7"; a
  // null tag leaves that part empty.
  char text[96];
  std::snprintf(text, sizeof text, "%s : Bad Msg = %d", tag ? tag : "", type);
  ShowErrWn(text);
}
