/*
 * Lets a joiner find hosts by UDP broadcast. ProbeFinder sends the five-byte question with Ask and
 * picks up replies with Collect; ProbeResponder reads questions and answers them in Serve. Both
 * keep one non-blocking socket, with -1 meaning closed, so these calls do nothing before a
 * successful Open. None of them waits: the caller decides when to ask, collect and serve.
 */
#include "platform/net/LanProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/net/Frame.h"

namespace platform::net {

namespace {

constexpr char Question[] = {'M', 'G', 'R', 'V', '?'};
constexpr char Answer[] = {'M', 'G', 'R', 'V', '!'};
constexpr std::size_t MaxName = 79;

void CloseFd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

}  // namespace

std::vector<std::uint8_t> EncodeProbeQuestion() { return {Question, Question + sizeof Question}; }

bool IsProbeQuestion(const std::uint8_t* data, std::size_t size) {
  return size == sizeof Question && std::memcmp(data, Question, sizeof Question) == 0;
}

std::vector<std::uint8_t> EncodeProbeAnswer(const std::string& name, std::uint16_t port, bool room) {
  const std::string n = WireName(name);
  std::vector<std::uint8_t> out(Answer, Answer + sizeof Answer);
  // Low byte first: port 47841 (0xBAE1) goes out as E1 BA.
  out.push_back(static_cast<std::uint8_t>(port & 0xFF));
  out.push_back(static_cast<std::uint8_t>(port >> 8));
  out.push_back(room ? 1 : 0);
  out.push_back(static_cast<std::uint8_t>(n.size()));
  out.insert(out.end(), n.begin(), n.end());
  return out;
}

bool DecodeProbeAnswer(const std::uint8_t* data, std::size_t size, ProbeAnswer* out) {
  constexpr std::size_t head = sizeof Answer + 4;
  if (size < head || std::memcmp(data, Answer, sizeof Answer) != 0) return false;
  const std::uint16_t port = static_cast<std::uint16_t>(data[5] | (data[6] << 8));
  const std::uint8_t room = data[7];
  const std::size_t len = data[8];
  // Only the exact length passes: with a 5-byte name the datagram must be 14 bytes. Port 0 is
  // refused, as it is no port to connect to.
  if (port == 0 || room > 1 || len > MaxName || size != head + len) return false;
  out->Port = port;
  out->Room = room == 1;
  // The name is cleaned again here, since the sender need not have used WireName.
  out->Name = WireName(std::string(reinterpret_cast<const char*>(data + head), len));
  return true;
}

ProbeFinder::~ProbeFinder() { Close(); }

bool ProbeFinder::Open(std::uint16_t port) {
  Close();
  Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (Fd < 0) return false;
  int one = 1;
  // Without this option the system refuses a send to the broadcast address.
  setsockopt(Fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  Port = port;
  return true;
}

void ProbeFinder::Ask() {
  if (Fd < 0) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(Port);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  const auto q = EncodeProbeQuestion();
  ::sendto(Fd, q.data(), q.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// One entry per valid reply, with no merging: a host that answered two questions is listed twice
// if both replies are waiting.
std::vector<ProbeAnswer> ProbeFinder::Collect() {
  std::vector<ProbeAnswer> found;
  if (Fd < 0) return found;
  for (;;) {
    // The longest answer is 5 + 4 + 79 = 88 bytes, so it fits whole.
    std::uint8_t buf[128];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    // An empty non-blocking socket gives -1, which ends the loop; so does a real error.
    if (n < 0) break;
    ProbeAnswer a;
    if (!DecodeProbeAnswer(buf, static_cast<std::size_t>(n), &a)) continue;
    char addr[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
    a.Addr = addr;
    found.push_back(a);
  }
  return found;
}

void ProbeFinder::Close() { CloseFd(&Fd); }

ProbeResponder::~ProbeResponder() { Close(); }

bool ProbeResponder::Open(std::uint16_t port) {
  Close();
  Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (Fd < 0) return false;
  int one = 1;
  setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(Fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    Close();
    return false;
  }
  return true;
}

void ProbeResponder::Serve(const std::string& name, std::uint16_t port, bool room) {
  if (Fd < 0) return;
  // Encoded once, as everyone who asks in this pass gets the same answer.
  const auto answer = EncodeProbeAnswer(name, port, room);
  for (;;) {
    // A longer datagram is cut to 16 bytes, which still is not the 5 that IsProbeQuestion demands.
    std::uint8_t buf[16];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) break;
    if (!IsProbeQuestion(buf, static_cast<std::size_t>(n))) continue;
    ::sendto(Fd, answer.data(), answer.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&from), len);
  }
}

void ProbeResponder::Close() { CloseFd(&Fd); }

}  // namespace platform::net
