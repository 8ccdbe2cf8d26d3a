/*
 * Turns the message layer's events into window messages and answers some of them on the window's
 * side. SetMsgMainWindow has to run first, since until then posts to the main window are dropped.
 * Texts travel as global memory blocks: TextBlock builds one, the post hands it over, and
 * TakeTextBlock copies the text out and frees the block. OnCommsReport, OnCommsFailure and
 * RejectGameMsg then log, ask the player or end the program.
 */
#include "comms/MsgEvents.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "comms/Comms.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "model/ModelState.h"
#include "phases/Sequencer.h"
#include "platform/sys/GlobalMemory.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "platform/win/User.h"
#include "platform/win/WindowSystem.h"

namespace {

// Atomic because posts may come from the receive thread while SetMsgMainWindow stores a new
// handle; zero means there is no main window.
std::atomic<HWND> MainHWnd{0};

void FreeBlock(LPARAM block) { GlobalFree(static_cast<HGLOBAL>(block)); }

void PostText(UINT msg, const std::string& text) {
  const HWND main = MainHWnd.load();
  if (!main) return;
  const LPARAM block = TextBlock(text);
  if (!block) return;
  // After a failed post the block still belongs to this function, so it is freed here; after a
  // successful one it must not be touched again.
  if (!platform::PostMessageWithBlock(main, msg, 0, block, FreeBlock)) FreeBlock(block);
}


}  // namespace

int MainWindowBox(const char* text, const char* caption, UINT type) {
  if (MainWn && MainWn->HWindow) return MainWn->MessageBox(text, caption, type);
  return ::MessageBox(0, text, caption, type);
}

void SetMsgMainWindow(HWND main) {
  MainHWnd = main;
  // The handle is stored first, so an event sent through Events already finds it.
  gMessageLayer.Events = main ? &WindowMsgEvents() : nullptr;
}

LPARAM TextBlock(const std::string& text) {
  // The extra byte holds the terminator: "abc" takes 4 bytes. GHND zeroes the block, so if the
  // lock fails the reader gets an empty text.
  const HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
  if (!block) return 0;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
  }
  return static_cast<LPARAM>(block);
}

std::string TakeTextBlock(LPARAM block) {
  std::string text;
  const auto h = static_cast<HGLOBAL>(block);
  if (const void* p = GlobalLock(h)) {
    // The block's size bounds the search for the terminator, so a block without one is not read
    // past its end.
    text.assign(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), GlobalSize(h)));
    GlobalUnlock(h);
  }
  // Freed even when the lock failed, so the caller must not use the block again.
  GlobalFree(h);
  return text;
}

void TWindowMsgEvents::PostGameMsg(HWND receiver, std::uint16_t type, std::uint16_t length) {
  ::PostMessage(receiver, WM_GAMEMSG, type, length);
}
void TWindowMsgEvents::PostNakReceived() {
  if (const HWND main = MainHWnd.load()) ::PostMessage(main, WM_NAKRECEIVED, 0, 0);
}
void TWindowMsgEvents::PostAckReceived() {
  if (const HWND main = MainHWnd.load()) ::PostMessage(main, WM_ACKRECEIVED, 0, 0);
}
void TWindowMsgEvents::PostChatText(const std::string& text) { PostText(WM_CHATTEXT, text); }
void TWindowMsgEvents::PostPlayerNotice(const std::string& text) { PostText(WM_PLAYERNOTICE, text); }
void TWindowMsgEvents::PostReport(const std::string& text) { PostText(WM_COMMSREPORT, text); }
void TWindowMsgEvents::PostFailure(const std::string& text) { PostText(WM_COMMSFAILURE, text); }

TWindowMsgEvents& WindowMsgEvents() {
  static TWindowMsgEvents events;
  return events;
}

void OnCommsReport(LPARAM block) { DebugPrint(TakeTextBlock(block).c_str()); }

void OnCommsFailure(LPARAM block) {
  // Taken before the Quitting test, so the block is freed on that path too.
  const std::string text = TakeTextBlock(block);
  if (Quitting) return;
  DebugPrint(text.c_str());
  DebugPrint("\r\n");
  MainWindowBox(text.c_str(), "Com Error", MB_OK | MB_ICONSTOP);
  QuitGame();
}

void RejectGameMsg(const char* tag, std::uint16_t type, std::uint16_t length) {
  // Taken out first: the bad message must not be seen twice, and the next one must get through.
  TakeSlotMsg(nullptr, nullptr, nullptr, 0);
  ShowBadMsgLine(tag, type);
  char reason[96];
  std::snprintf(reason, sizeof reason, "%s, %d bytes", tag ? tag : "", length);
  char text[400];
  if (PlayMode == ModePBEM) {
    // The record number and file name are read before the move file is closed, as the text below
    // needs both.
    const int record = ReplayedRecordNumber();
    const std::string file = gMoveFiles.RecvMoveFileName;
    CloseReceiveMoveFile();
    std::snprintf(text, sizeof text, "Move file '%s', record %d: message %d is not valid (%s).", file.c_str(), record,
                  type, reason);
    DebugPrint(text);
    DebugPrint("\r\n");
    // Set before the box opens, because messages still run under it and OnCommsFailure must not
    // add a second box.
    Quitting = 1;
    MainWindowBox(text, "PBEM Mode", MB_OK | MB_ICONSTOP);
    ::PostQuitMessage(11);
    return;
  }
  std::snprintf(text, sizeof text, "Message %d from the other copy is not valid (%s).\nQuit the game?", type, reason);
  DebugPrint(text);
  DebugPrint("\r\n");
  // Modes other than PBEM and Interactive only log the message and carry on.
  if (PlayMode != ModeInteractive) return;
  if (MainWindowBox(text, "Com Error", MB_YESNO | MB_ICONQUESTION) == IDYES) QuitGame();
}
