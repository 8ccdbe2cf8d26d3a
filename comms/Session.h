#pragma once
// The network session as the windows see it; stopping is harmless when none was started. The calls
// go to the installed comms table (comms/Comms.h).

class TWindow;

// Connects to the other copy (hosting or joining); false when no session came about.
bool StartDirectPlay();
void StopDirectPlay();
// The network debug window (F5).
void ShowDPlayDebugWindow(TWindow* parent);
// The chat window, and a text that arrived for it (a memory block the call frees).
void ShowChatDialog(TWindow* parent);
void AddChatText(void* block);
