#pragma once
// A comms table for tests of the phases: it records every send, answers sends and the session's and
// move files' calls as the test says, and takes messages out of the real slot. DeliverGameMsg plays
// the other copy: it fills the slot and posts WM_GAMEMSG to the registered receiver, as the receive
// thread and the replay tick do. Call it on the window thread (Drive().Call).
//
//   mgtest::RecordingComms comms;            // installs itself, puts the old table back at the end
//   ... Drive().Call([] { mgtest::DeliverGameMsg(13, {7, 0}); });
//   EXPECT_EQ(comms.Sent[0].Type, 18);

#include <cstdint>
#include <string>
#include <vector>

#include "comms/Comms.h"
#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "platform/win/User.h"

namespace mgtest {

struct SentMsg {
  std::uint16_t Type = 0;
  std::vector<std::uint8_t> Data;
  bool Waited = false;  // SendMsgAndWait
};

class RecordingComms : public Comms {
 public:
  RecordingComms() { old_ = SetComms(this); }
  ~RecordingComms() override { SetComms(old_ == &BuiltInComms() ? nullptr : old_); }

  std::vector<SentMsg> Sent;
  std::vector<std::string> Calls;  // "OpenReceiveMoveFile <path>", "CreateSendMoveFile", "Reject <tag> <type>", ...
  bool SendResult = true;
  bool OpenReceiveResult = true;
  bool CreateSendResult = true;
  bool CloseSendResult = true;
  bool StartResult = true;
  bool JoinResult = true;
  // Run inside SendMsgAndWait, as the other copy's message that arrives during the wait.
  void (*DuringWait)() = nullptr;

  // Run inside SendMsg before the message goes, as the wait for the answer to the message before
  // (the other copy's messages and the player's input come in that wait); with the type about to go.
  void (*DuringSend)(std::uint16_t type) = nullptr;

  bool CanPlay(std::uint16_t) override { return true; }
  bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data) override {
    if (DuringSend) {
      auto f = DuringSend;
      DuringSend = nullptr;
      f(type);
    }
    return Record(type, length, data, false);
  }
  bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) override {
    const bool r = Record(type, length, data, true);
    if (DuringWait) {
      auto f = DuringWait;
      DuringWait = nullptr;
      f();
    }
    return r;
  }
  bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) override {
    Calls.push_back("GetMsg " + std::to_string(capacity));
    if (TakeSlotMsg(type, length, data, capacity)) return true;
    ReportEmptySlot();
    return false;
  }
  void RejectMsg(const char* tag, std::uint16_t type, std::uint16_t length) override {
    Calls.push_back("Reject " + std::string(tag) + " " + std::to_string(type) + " " + std::to_string(length));
    BuiltInComms().RejectMsg(tag, type, length);
  }
  void SetMsgHandlerWindow(HWND window) override { BuiltInComms().SetMsgHandlerWindow(window); }
  void WaitForAck() override {}
  bool WaitForPlayerToJoin(TWindow*) override { return Call("WaitForPlayerToJoin", JoinResult); }
  bool OpenReceiveMoveFile(const char* path) override {
    return Call(std::string("OpenReceiveMoveFile ") + (path ? path : "(made)"), OpenReceiveResult);
  }
  bool CreateSendMoveFile() override {
    Call("CreateSendMoveFile " + std::to_string(SendMoveFileStep), true);
    if (CreateSendResult) gMoveFiles.SendOpen = 1;
    return CreateSendResult;
  }
  bool CloseSendMoveFile(bool complete) override {
    Call(std::string("CloseSendMoveFile ") + (complete ? "complete" : "incomplete"), true);
    gMoveFiles.SendOpen = 0;
    return CloseSendResult;
  }
  void CloseReceiveMoveFile() override { gMoveFiles.ReceiveOpen = 0; }
  bool CanReplayNext() override { return false; }
  bool ReadNextMoveRecord() override { return true; }
  void SetReplayInterval(int milliseconds) override { Call("SetReplayInterval " + std::to_string(milliseconds), true); }
  bool ReplayStopped() override { return BuiltInComms().ReplayStopped(); }
  void StopReplay(int code) override { BuiltInComms().StopReplay(code); }
  void ResumeReplay() override { BuiltInComms().ResumeReplay(); }
  bool StartDirectPlay() override { return Call("StartDirectPlay", StartResult); }
  void StopDirectPlay() override { Call("StopDirectPlay", true); }
  void ShowDPlayDebugWindow(TWindow*) override { Call("ShowDPlayDebugWindow", true); }
  void ShowChatDialog(TWindow*) override {}
  void AddChatText(void* block) override { BuiltInComms().AddChatText(block); }

  // The types sent, in order.
  std::vector<int> SentTypes() const {
    std::vector<int> out;
    for (const SentMsg& m : Sent) out.push_back(m.Type);
    return out;
  }

 private:
  bool Record(std::uint16_t type, std::uint16_t length, const void* data, bool waited) {
    SentMsg m;
    m.Type = type;
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (p) m.Data.assign(p, p + length);
    m.Waited = waited;
    Sent.push_back(m);
    return SendResult;
  }
  bool Call(const std::string& what, bool result) {
    Calls.push_back(what);
    return result;
  }
  Comms* old_ = nullptr;
};

// The other copy's message: into the slot, WM_GAMEMSG (type, length) to the receiver. False when the
// slot is full or no receiver is registered.
inline bool DeliverGameMsg(std::uint16_t type, const std::vector<std::uint8_t>& data) {
  const auto length = static_cast<std::uint16_t>(data.size());
  const HWND receiver = GetMsgHandlerWindow();
  if (!receiver || !PutSlotMsg(type, length, data.data())) return false;
  return ::PostMessage(receiver, WM_GAMEMSG, type, length) != 0;
}

}  // namespace mgtest
