#pragma once
// The network session as the windows see it; stopping is harmless when none was started.

class TWindow;

void StopDirectPlay();
// The network debug window (F5).
void ShowDPlayDebugWindow(TWindow* parent);
// The chat window, and a text that arrived for it (a memory block the call frees).
void ShowChatDialog(TWindow* parent);
void AddChatText(void* block);
