#pragma once
// The games "Choose A Connection" lists: found on the local network, refreshed every second. A refresh
// keeps the selected game selected when it is still there; "Join" needs an address typed or a game
// selected. No window and no network here.

#include <cstdint>
#include <string>
#include <vector>

struct TFoundSession {
  std::string Name;  // "MossGrove - <host's name>"
  std::string Addr;
  std::uint16_t Port = 0;
  bool Room = true;
  std::string Key() const { return Addr + ":" + std::to_string(Port); }
};

class TSessionList {
 public:
  // Replaces the entries (sorted by name, as the list shows them); the selection follows its game.
  void Refresh(std::vector<TFoundSession> found);
  void Select(int index);
  int Selected() const { return Sel; }
  const std::vector<TFoundSession>& Entries() const { return Items; }
  const TFoundSession* SelectedSession() const { return Sel >= 0 ? &Items[static_cast<std::size_t>(Sel)] : nullptr; }

 private:
  std::vector<TFoundSession> Items;
  int Sel = -1;
};

bool JoinEnabled(const std::string& typedAddress, const TSessionList& list);

// "host", "host:port" or "[v6]:port" into its parts; the port stays `defaultPort` when none is given.
// False (and the reason) for an empty address or a bad port.
bool ParseHostAddress(const std::string& text, std::uint16_t defaultPort, std::string* host, std::uint16_t* port,
                      std::string* error);
