#include "comms/Session.h"

void StopDirectPlay() {}
void ShowDPlayDebugWindow(TWindow*) {}
void ShowChatDialog(TWindow*) {}
void AddChatText(void*) {}
