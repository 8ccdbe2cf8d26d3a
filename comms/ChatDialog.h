#pragma once
// "Chat": one modeless dialog, made the first time it is needed and afterwards only hidden (close box,
// Escape) and shown again with its history. It sends each typed line to the other copy by the mode
// (PBEM: a record of the move file; live: an unacknowledged chat frame; Solitaire: nothing) and shows
// the live sender's own line.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/Dialog.h"

class TEdit;

constexpr int IdChatHistory = 1203, IdChatInput = 1204, IdChatSend = 1205;
// The history keeps about this many characters: past it the oldest lines go.
constexpr std::size_t MaxChatHistory = 16 * 1024;

class TChatDialog : public TDialog {
 public:
  explicit TChatDialog(TWindow* parent);
  ~TChatDialog() override;
  void SetupWindow() override;
  LRESULT EvCommand(UINT id, HWND ctl, UINT notifyCode) override;
  void EvClose() override;
  void CmCancel() override;
  void CmOk() override;

  void CmSend();
  // Sends one line by the current mode; the echo is CmSend's.
  void SendText(const char* text);
  // Appends the text of a memory block to the history and frees the block.
  void AppendText(void* block);
  void AppendLine(const std::string& text);
  std::string HistoryText() const;

 private:
  TEdit* History;
  TEdit* Input;
};

inline TChatDialog* ChatDialog = nullptr;

// The chat's share of the comms table.
void ShowChatWindow(TWindow* parent);
void AddChatWindowText(void* block);
// Cuts the oldest whole lines of a history longer than the limit.
std::string TrimChatHistory(const std::string& text, std::size_t limit);
