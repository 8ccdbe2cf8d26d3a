/*
 * Keeps a list of found games with its selection, decides whether joining is possible, and splits
 * a typed address into host and port. A refresh reorders the entries, so the selection is carried
 * over by address and port, not by position. The parser is independent of the list and writes host
 * and port only on success.
 */
#include "comms/SessionList.h"

#include <algorithm>
#include <cctype>

void TSessionList::Refresh(std::vector<TFoundSession> found) {
  // Copied before Items is replaced. A real key contains at least the colon, so an empty string
  // can stand for no selection.
  const std::string keep = Sel >= 0 ? Items[static_cast<std::size_t>(Sel)].Key() : "";
  // Stable, so games with equal names keep the order they were found in and do not swap places by
  // chance.
  std::stable_sort(found.begin(), found.end(),
                   [](const TFoundSession& a, const TFoundSession& b) { return a.Name < b.Name; });
  Items = std::move(found);
  Sel = -1;
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (!keep.empty() && Items[i].Key() == keep) Sel = static_cast<int>(i);
}

// An index out of range clears the selection, which keeps Sel either -1 or a valid index into
// Items.
void TSessionList::Select(int index) { Sel = index >= 0 && index < static_cast<int>(Items.size()) ? index : -1; }

bool JoinEnabled(const std::string& typedAddress, const TSessionList& list) {
  // Blanks alone do not count as a typed address.
  const bool typed = std::any_of(typedAddress.begin(), typedAddress.end(),
                                 [](unsigned char c) { return !std::isspace(c); });
  return typed || list.Selected() >= 0;
}

bool ParseHostAddress(const std::string& text, std::uint16_t defaultPort, std::string* host, std::uint16_t* port,
                      std::string* error) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  const std::string t = text.substr(b, e - b);
  std::string h = t, p;
  bool portGiven = false;
  if (!t.empty() && t[0] == '[') {
    const std::size_t close = t.find(']');
    if (close == std::string::npos) {
      *error = "the address \"" + t + "\" lacks its closing bracket";
      return false;
    }
    // "[v6]:2300" has its closing bracket at index 3, giving host "v6" and port text "2300".
    h = t.substr(1, close - 1);
    if (close + 1 < t.size()) {
      if (t[close + 1] != ':') {
        *error = "the address \"" + t + "\" is not host:port";
        return false;
      }
      p = t.substr(close + 2);
      portGiven = true;
    }
  } else if (const std::size_t colon = t.find(':'); colon != std::string::npos) {
    // With a second colon and no brackets, the port cannot be told from the address.
    if (t.find(':', colon + 1) != std::string::npos) {
      *error = "write an IPv6 address in brackets: [address]:port";
      return false;
    }
    h = t.substr(0, colon);
    p = t.substr(colon + 1);
    portGiven = true;
  }
  if (h.empty()) {
    *error = "no host address";
    return false;
  }
  std::uint16_t value = defaultPort;
  if (portGiven) {
    // "host:" fails here instead of taking the default port. The digit test refuses signs, which
    // stol would accept, and the length limit keeps stol in range: "123456" fails by length,
    // "70000" by value.
    if (p.empty() || p.size() > 5 || !std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        std::stol(p) < 1 || std::stol(p) > 65535) {
      *error = "the port \"" + p + "\" is not a number from 1 to 65535";
      return false;
    }
    value = static_cast<std::uint16_t>(std::stol(p));
  }
  *host = h;
  *port = value;
  return true;
}
