/*
 * Keeps a single chat dialog whose address lives in the global ChatDialog, set by the constructor
 * and cleared by the destructor. A typed line is first sent by the current mode, then echoed into
 * the history and removed from the input line. Text from elsewhere comes in through
 * AddChatWindowText as a memory block, which is taken even when there is no window to show it.
 */
#include "comms/ChatDialog.h"

#include <cstring>
#include <vector>

#include "comms/DPlaySession.h"
#include "comms/GameMessages.h"
#include "comms/MoveFiles.h"
#include "comms/MsgEvents.h"
#include "display/CenteredWindow.h"
#include "model/ModelState.h"
#include "platform/win/ControlMessages.h"
#include "platform/win/Edit.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/User.h"
#include "platform/win/WindowSystem.h"

TChatDialog::TChatDialog(TWindow* parent)
    : TDialog(parent, 1201), History(new TEdit(this, IdChatHistory)), Input(new TEdit(this, IdChatInput)) {
  ChatDialog = this;
}

TChatDialog::~TChatDialog() {
  if (ChatDialog == this) ChatDialog = nullptr;
}

void TChatDialog::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindowOnScreen(*this);
}

LRESULT TChatDialog::EvCommand(UINT id, HWND ctl, UINT notifyCode) {
  if (id == IdChatSend) {
    CmSend();
    return 0;
  }
  return TDialog::EvCommand(id, ctl, notifyCode);
}

// Hidden, never closed: it keeps its history.
void TChatDialog::EvClose() { ShowWindow(SW_HIDE); }
void TChatDialog::CmCancel() { ShowWindow(SW_HIDE); }
// Enter in the input line is the default button.
void TChatDialog::CmOk() { CmSend(); }

void TChatDialog::CmSend() {
  // The 80-byte read refuses 80 characters or more; the line stays for editing.
  char text[MaxChatText + 1] = {};
  if (!Input->GetLine(text, sizeof text, 0) || !text[0]) return;
  SendText(text);
  void* echo = nullptr;
  // Without a live session FormatChatLine makes no block: the line is then cleared with no echo.
  if (FormatChatLine(DPlayContext.LocalPlayer, text, &echo)) AppendText(echo);
  Input->SetWindowText("");
}

void TChatDialog::SendText(const char* text) {
  const std::size_t len = std::strlen(text);
  if (PlayMode == ModePBEM) {
    WriteMoveRecord(MsgChat, static_cast<std::uint16_t>(len), text);
    return;
  }
  if (PlayMode != ModeInteractive || !DPlayContext.DirectPlay) return;
  // Four zero bytes, the text, and a zero byte at the end: "hi" makes 7 bytes, 0 0 0 0 h i 0.
  std::vector<std::uint8_t> frame(len + 5, 0);
  std::memcpy(frame.data() + 4, text, len);
  SendSessionFrame(frame.data(), frame.size());
}

void TChatDialog::AppendText(void* block) {
  if (!block) return;
  AppendLine(TakeTextBlock(static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(block))));
}

void TChatDialog::AppendLine(const std::string& text) {
  const HWND h = History->HWindow;
  if (!h) return;
  const auto end = static_cast<WPARAM>(::SendMessage(h, WM_GETTEXTLENGTH, 0, 0));
  // With 16380 characters shown, a 10-character line would make 16390, over 16384, so the whole
  // text is rebuilt instead of appended to.
  if (end + text.size() > MaxChatHistory) {
    const std::string kept = TrimChatHistory(HistoryText() + text, MaxChatHistory);
    History->SetWindowText(kept.c_str());
    const auto n = static_cast<WPARAM>(kept.size());
    ::SendMessage(h, EM_SETSEL, n, static_cast<LPARAM>(n));
    ::SendMessage(h, EM_SCROLLCARET, 0, 0);
    return;
  }
  ::SendMessage(h, EM_SETSEL, end, static_cast<LPARAM>(end));
  ::SendMessage(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string TChatDialog::HistoryText() const { return History->Model().Text(); }

// Cuts after the first line end at or past the excess. "aa\nbb\ncc\n" with limit 5 has 9
// characters, so the search starts at 4, finds the line end at 5 and keeps "cc\n"; with no line
// end there, nothing is kept.
std::string TrimChatHistory(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = text.size() - limit;
  const std::size_t eol = text.find('\n', cut);
  cut = eol == std::string::npos ? text.size() : eol + 1;
  return text.substr(cut);
}

void ShowChatWindow(TWindow* parent) {
  if (!ChatDialog) {
    auto* dlg = new TChatDialog(parent);
    // The constructor has already put the object in ChatDialog; a dialog that failed to open must
    // go, or later calls would find it and not try again.
    if (!dlg->Create()) {
      platform::DeleteWindowObject(dlg);
      return;
    }
    dlg->ShowWindow(SW_SHOW);
    return;
  }
  if (ChatDialog->HWindow && !::IsWindowVisible(ChatDialog->HWindow)) ChatDialog->ShowWindow(SW_SHOW);
}

void AddChatWindowText(void* block) {
  if (ChatDialog && ChatDialog->HWindow)
    ChatDialog->AppendText(block);
  else if (block)
    TakeTextBlock(static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(block)));
}
