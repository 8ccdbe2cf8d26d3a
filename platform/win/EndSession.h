#pragma once
// The end of the desktop session: SIGTERM (a logout, a service manager) and SIGINT (Ctrl+C in the
// terminal) end the program as the session's end does on Windows: the application's main window gets
// WM_ENDSESSION (wParam TRUE) and ends without a question. With no main window yet, the quit request.

#include <string>

namespace platform {

// Blocks SIGINT and SIGTERM in the calling thread and every thread started after it (call it first
// in main) and takes them on a thread of its own. False with a reason when that cannot be done.
bool CatchEndSignals(std::string* error);
// In a child process before exec: the signal mask the program started with.
void RestoreSignalMask();

// What the signals do; from any thread. The window thread acts on it at its next look at the queue.
void RequestEndSession();
// Window thread: true once for each request made (taken by the look at the queue).
bool TakeEndSessionRequest();
// Whether a request waits to be taken; any thread.
bool EndSessionPending();
// Called on the requesting thread after each request: a wait other than the queue's (the test
// driver's) is woken by it. Null for none.
void SetEndSessionWake(void (*wake)());

}  // namespace platform
