#include "comms/Session.h"

void StopDirectPlay() {}
void ShowChatDialog(TWindow*) {}
void AddChatText(void*) {}
