/*
 * Passes each session call to the table CurrentComms returns at that moment, so nothing about the
 * session is kept here.
 */
#include "comms/Session.h"

#include "comms/Comms.h"

bool StartDirectPlay() {
  return CurrentComms().StartDirectPlay();
}
void StopDirectPlay() {
  CurrentComms().StopDirectPlay();
}
void ShowDPlayDebugWindow(TWindow* parent) {
  CurrentComms().ShowDPlayDebugWindow(parent);
}
void ShowChatDialog(TWindow* parent) {
  CurrentComms().ShowChatDialog(parent);
}
void AddChatText(void* block) {
  CurrentComms().AddChatText(block);
}
