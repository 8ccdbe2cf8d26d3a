#pragma once
// Finding hosted games on the local network: a joiner broadcasts a question on the game's port (UDP);
// a host that waits for its player answers with the session name, its port and whether it has room.
// The answer carries nothing else. Only while the join dialog is open, never in tests.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::net {

struct ProbeAnswer {
  std::string Name;  // cut to 79 characters, control characters replaced
  std::string Addr;  // where the answer came from
  std::uint16_t Port = 0;
  bool Room = false;
};

std::vector<std::uint8_t> EncodeProbeQuestion();
bool IsProbeQuestion(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> EncodeProbeAnswer(const std::string& name, std::uint16_t port, bool room);
// False for anything that is not a whole, well-formed answer.
bool DecodeProbeAnswer(const std::uint8_t* data, std::size_t size, ProbeAnswer* out);

// The joiner's side: non-blocking; Ask broadcasts, Collect takes what has arrived.
class ProbeFinder {
 public:
  ~ProbeFinder();
  bool Open(std::uint16_t port);
  void Ask();
  std::vector<ProbeAnswer> Collect();
  void Close();

 private:
  int Fd = -1;
  std::uint16_t Port = 0;
};

// The host's side: a bound socket to wait on (with poll) and answer from.
class ProbeResponder {
 public:
  ~ProbeResponder();
  bool Open(std::uint16_t port);
  int Handle() const { return Fd; }
  // Answers every question waiting on the socket.
  void Serve(const std::string& name, std::uint16_t port, bool room);
  void Close();

 private:
  int Fd = -1;
};

}  // namespace platform::net
