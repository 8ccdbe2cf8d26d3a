#include "comms/Session.h"

#include "comms/MsgEvents.h"

void StopDirectPlay() {}
void ShowDPlayDebugWindow(TWindow*) {}
void ShowChatDialog(TWindow*) {}
void AddChatText(void* block) {
  // Until the chat window exists the text only goes to the debug text.
  DebugPrint(TakeTextBlock(static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(block))).c_str());
}
