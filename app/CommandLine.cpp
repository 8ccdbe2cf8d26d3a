/*
 * Turns the argument list into a CommandLine record, or into a reason for refusing it. One loop
 * matches each argument against the known options and steps the index past any value an option
 * takes. Numbers go through one strict, range-checked reader. Rules that tie two options together
 * are tested after the loop, so the options may come in any order.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdio>

namespace {

bool ParseInt(const std::string& s, long lo, long hi, long* out) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars skips no blanks, takes no plus sign and reports overflow through ec. Comparing p
  // with the end refuses trailing text: "12x" stops at the x and fails. On failure *out keeps its
  // old value.
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

const char* CommandLineUsage() {
  return "usage: mossgrove [options]\n"
         "  --screen WxH     size of the virtual screen (default: what the desktop gives)\n"
         "  --scale N        show the screen scaled by N (default: from the display)\n"
         "  --headless       run without a window on the desktop\n"
         "  --dir PATH       working folder for the INI file, saves and move files\n"
         "  --seed N         seed the dice with N\n"
         "  --host [ADDR]    host a network game (on ADDR, default all addresses)\n"
         "  --join ADDR      join the network game hosted at ADDR\n"
         "  --port N         port of the network game (default: \"Port\" in section \"Network\" of\n"
         "                   mossgrov.ini, else 47841; 0 with --host: any free port)\n"
         "  --name NAME      player name\n"
         "  --drive          take test-driver commands on standard input\n"
         "  --version        print the version\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error) {
  CommandLine cl;
  auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      // Takes the next argument whatever it looks like, so "--name --drive" sets the name to
      // "--drive". Advancing i keeps the loop from reading the value as an option.
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--help" || a == "-h") {
      cl.Help = true;
    } else if (a == "--version") {
      cl.Version = true;
    } else if (a == "--headless") {
      cl.Headless = true;
    } else if (a == "--drive") {
      cl.Drive = true;
    } else if (a == "--screen") {
      if (!value(&v)) return fail("--screen needs WxH");
      auto x = v.find('x');
      long w = 0, h = 0;
      // The split is at the first 'x': "800x600" gives 800 and 600, while "800x600x2" leaves
      // "600x2" for the height and fails.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 640, 16384, &w) ||
          !ParseInt(v.substr(x + 1), 480, 16384, &h))
        return fail("--screen wants WxH with W 640..16384 and H 480..16384, not '" + v + "'");
      cl.ScreenW = static_cast<int>(w);
      cl.ScreenH = static_cast<int>(h);
    } else if (a == "--scale") {
      if (!value(&v) || !ParseInt(v, 1, 8, &n)) return fail("--scale wants a whole number from 1 to 8");
      cl.Scale = static_cast<int>(n);
    } else if (a == "--dir") {
      if (!value(&v) || v.empty()) return fail("--dir needs a folder");
      cl.Dir = v;
    } else if (a == "--seed") {
      if (!value(&v) || !ParseInt(v, 0, 4294967295L, &n)) return fail("--seed wants a number from 0 to 4294967295");
      cl.Seed = static_cast<unsigned>(n);
    } else if (a == "--host") {
      cl.HostGame = true;
      // The address is optional: in "--host --port 5000" the next word begins with "--", so Host
      // stays empty and the loop reads --port itself. HostGame alone tells that hosting was asked
      // for.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) cl.Host = args[++i];
    } else if (a == "--join") {
      if (!value(&v) || v.empty()) return fail("--join needs an address");
      cl.Join = v;
    } else if (a == "--port") {
      if (!value(&v) || !ParseInt(v, 0, 65535, &n)) return fail("--port wants a number from 0 to 65535");
      cl.Port = static_cast<int>(n);
    } else if (a == "--name") {
      if (!value(&v)) return fail("--name needs a name");
      cl.Name = v;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  if (cl.HostGame && !cl.Join.empty()) return fail("--host and --join exclude each other");
  // The unset port, -1, passes here and leaves the choice to the setting.
  if (!cl.Join.empty() && cl.Port == 0) return fail("--join wants a --port from 1 to 65535");
  return cl;
}
