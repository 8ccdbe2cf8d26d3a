#pragma once
// How the game's endpoint reports: game messages posted to the receiver window, everything else to
// the main window, texts in memory blocks that a dropped message frees. Safe on the receive thread.

#include <string>

#include "comms/MessageLayer.h"

class TWindowMsgEvents : public TMsgEvents {
 public:
  void PostGameMsg(HWND receiver, std::uint16_t type, std::uint16_t length) override;
  void PostNakReceived() override;
  void PostAckReceived() override;
  void PostChatText(const std::string& text) override;
  void PostPlayerNotice(const std::string& text) override;
  void PostReport(const std::string& text) override;
  void PostFailure(const std::string& text) override;
};
TWindowMsgEvents& WindowMsgEvents();

// A text as a memory block for lParam, and back (the block freed).
LPARAM TextBlock(const std::string& text);
std::string TakeTextBlock(LPARAM block);

// A box owned by the main window (any window's boxes when there is none), on the window thread.
int MainWindowBox(const char* text, const char* caption, UINT type);

// The main window's answers to the receive side's posts.
void OnCommsReport(LPARAM block);
void OnCommsFailure(LPARAM block);

// A message from the other copy whose values fail, taken out of the slot: Interactive asks whether to
// quit (the bad message gone, the game waits for a valid one); PBEM stops the replay, names the file
// and the record and ends the program with exit code 11.
void RejectGameMsg(const char* tag, std::uint16_t type, std::uint16_t length);
