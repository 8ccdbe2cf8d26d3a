#pragma once
// Traffic with the other copy, as the game calls it: the message layer, the move files and the
// session, behind one installed table, as the rules reach the screen through GameHost. The built-in
// table serves a game without another copy (Solitaire) and knows no session or move file; the
// message-layer and session code install the real one, and tests install one that records what is
// sent. The free functions of the game's names (comms/MessageLayer.h, MoveFiles.h, Session.h) pass
// each call to the installed table.

#include <cstdint>

#include "platform/sys/Types.h"

class TWindow;

class Comms {
 public:
  virtual ~Comms() = default;

  // Whether this build can play a game of the mode (0 Interactive, 1 PBEM, 2 Solitaire).
  virtual bool CanPlay(std::uint16_t playMode) = 0;

  // The message layer. SendMsg and SendMsgAndWait reach the game through GameHost.
  virtual bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data) = 0;
  virtual bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) = 0;
  // Takes the message out of the slot: at most capacity bytes go into data; *type and *length get
  // what the message holds. An empty slot: the fatal box and false.
  virtual bool GetMsg(std::uint16_t* type, std::uint16_t* length, void* data, std::uint16_t capacity) = 0;
  // A message that failed its checks: take it out of the slot, report it, change nothing.
  virtual void RejectMsg(const char* tag, std::uint16_t type, std::uint16_t length) = 0;
  virtual void SetMsgHandlerWindow(HWND window) = 0;
  // Sends the message the other copy refused again.
  virtual void WaitForAck() = 0;
  virtual bool WaitForPlayerToJoin(TWindow* parent) = 0;

  // PBEM move files.
  virtual bool OpenReceiveMoveFile(const char* path) = 0;
  virtual bool CreateSendMoveFile() = 0;
  virtual bool CloseSendMoveFile(bool complete) = 0;
  virtual void CloseReceiveMoveFile() = 0;
  virtual bool CanReplayNext() = 0;
  virtual bool ReadNextMoveRecord() = 0;  // reads and posts the next record; false on a read error
  virtual void SetReplayInterval(int milliseconds) = 0;
  virtual bool ReplayStopped() = 0;
  virtual void StopReplay(int code) = 0;
  virtual void ResumeReplay() = 0;

  // The session, the chat and the debug window.
  virtual bool StartDirectPlay() = 0;
  virtual void StopDirectPlay() = 0;
  virtual void ShowDPlayDebugWindow(TWindow* parent) = 0;
  virtual void ShowChatDialog(TWindow* parent) = 0;
  virtual void AddChatText(void* block) = 0;  // a memory block the call frees
};

// The built-in table.
Comms& BuiltInComms();
// Installs a table (null puts the built-in one back); returns the one it replaces.
Comms* SetComms(Comms* comms);
Comms& CurrentComms();

// The fatal box of a take-out from an empty slot, and the line of a bad message in the error strip.
void ReportEmptySlot();
void ShowBadMsgLine(const char* tag, std::uint16_t type);
