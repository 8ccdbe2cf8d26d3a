/*
 * Runs both ends of the local-network probe behind one switch that starts off. The joiner's end is
 * one finder, which its caller opens, collects from and closes. The host's end is a thread asleep
 * in poll until a question or the wake event comes.
 */
#include "comms/LanProbe.h"

#include <poll.h>

#include <atomic>
#include <memory>
#include <thread>

#include "comms/DPlaySession.h"
#include "platform/net/LanProbe.h"
#include "platform/net/NetSession.h"

namespace {

std::atomic<bool> gEnabled{false};
platform::net::ProbeFinder gFinder;

struct TAnswers {
  platform::net::ProbeResponder Responder;
  platform::net::WakeEvent Wake;
  std::thread Thread;
};
std::unique_ptr<TAnswers> gAnswers;

}  // namespace

void SetLanProbeEnabled(bool enabled) { gEnabled = enabled; }
bool LanProbeEnabled() { return gEnabled; }

void StartLanProbe(std::uint16_t port) {
  if (!gEnabled || !gFinder.Open(port)) return;
  gFinder.Ask();
}

// One call lists an address and port once and keeps the first answer's name; the next call starts
// a fresh list.
std::vector<TFoundSession> LanProbeFound() {
  std::vector<TFoundSession> found;
  for (const auto& a : gFinder.Collect()) {
    bool seen = false;
    for (const auto& f : found) seen |= f.Addr == a.Addr && f.Port == a.Port;
    if (!seen) found.push_back({a.Name, a.Addr, a.Port, a.Room});
  }
  gFinder.Ask();
  return found;
}

void StopLanProbe() { gFinder.Close(); }

void StartProbeAnswers(std::uint16_t port, const std::string& sessionName) {
  StopProbeAnswers();
  if (!gEnabled) return;
  auto a = std::make_unique<TAnswers>();
  if (!a->Wake.Ok() || !a->Responder.Open(port)) return;
  // This pointer stays good when ownership moves to gAnswers, because the object itself stays
  // where it is.
  TAnswers* raw = a.get();
  a->Thread = std::thread([raw, port, sessionName] {
    for (;;) {
      pollfd fds[2] = {{raw->Responder.Handle(), POLLIN, 0}, {raw->Wake.Handle(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      raw->Responder.Serve(sessionName, port, DPlayContext.RemotePlayer.load() == 0);
    }
  });
  gAnswers = std::move(a);
}

void StopProbeAnswers() {
  if (!gAnswers) return;
  // The thread waits in poll without a time limit, so the signal must come before the join. The
  // object goes last, since the thread uses its handles until it ends.
  gAnswers->Wake.Signal();
  if (gAnswers->Thread.joinable()) gAnswers->Thread.join();
  gAnswers.reset();
}
