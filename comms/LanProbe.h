#pragma once
// The local-network probe of "Choose A Connection" and the host's answer to it. The program turns it
// on at start-up; tests never do, so they talk only to 127.0.0.1.

#include <cstdint>
#include <string>
#include <vector>

#include "comms/SessionList.h"

void SetLanProbeEnabled(bool enabled);
bool LanProbeEnabled();

// The joiner's probe, while the dialog is open: asks at once; each LanProbeFound takes the answers that
// came since and asks again.
void StartLanProbe(std::uint16_t port);
std::vector<TFoundSession> LanProbeFound();
void StopLanProbe();

// The host's answers, on a thread of their own, from hosting until the session stops.
void StartProbeAnswers(std::uint16_t port, const std::string& sessionName);
void StopProbeAnswers();
