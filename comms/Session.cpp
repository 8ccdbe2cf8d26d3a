#include "comms/Session.h"

#include "comms/TTYWin.h"

void StopDirectPlay() {}
void ShowDPlayDebugWindow(TWindow* parent) { OpenNetworkDebugWindow(parent); }
void ShowChatDialog(TWindow*) {}
void AddChatText(void*) {}
