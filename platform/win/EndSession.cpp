/*
 * Turns both signals into one atomic flag. A detached thread waits in sigwait, so the request runs
 * as ordinary code and not in a signal handler. Taking the request clears the flag, so several
 * made before a take count as one.
 */
#include "platform/win/EndSession.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/win/WindowSystem.h"

namespace platform {

namespace {
std::atomic<bool> gEndRequested{false};
std::atomic<void (*)()> gEndWake{nullptr};
sigset_t gStartMask;
bool gMaskSaved = false;
}  // namespace

bool CatchEndSignals(std::string* error) {
  sigset_t ends;
  sigemptyset(&ends);
  sigaddset(&ends, SIGINT);
  sigaddset(&ends, SIGTERM);
  if (int e = pthread_sigmask(SIG_BLOCK, &ends, &gStartMask); e != 0) {
    if (error) *error = std::string("cannot block SIGINT and SIGTERM: ") + std::strerror(e);
    return false;
  }
  gMaskSaved = true;
  // Every signal of the two ends the session; a second one while the first is handled changes nothing.
  std::thread([ends] {
    for (;;) {
      int sig = 0;
      if (sigwait(&ends, &sig) == 0) RequestEndSession();
    }
  }).detach();
  return true;
}

void RestoreSignalMask() {
  // Does nothing unless a mask was saved, as gStartMask would otherwise hold no real mask.
  if (gMaskSaved) pthread_sigmask(SIG_SETMASK, &gStartMask, nullptr);
}

void RequestEndSession() {
  // The flag is set before the wake-ups, so a thread woken by them finds the request already
  // there.
  gEndRequested.store(true, std::memory_order_release);
  WakeWindowThread();
  if (void (*wake)() = gEndWake.load(std::memory_order_acquire)) wake();
}

bool TakeEndSessionRequest() { return gEndRequested.exchange(false, std::memory_order_acq_rel); }

bool EndSessionPending() { return gEndRequested.load(std::memory_order_acquire); }

void SetEndSessionWake(void (*wake)()) { gEndWake.store(wake, std::memory_order_release); }

}  // namespace platform
