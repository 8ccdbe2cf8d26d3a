/*
 * Runs a program under a text protocol: lines read from a stream become calls on a Driver, and the
 * results go back as single lines. RunLineDriver starts the program, cuts the input into lines and
 * hands them to one Session, whose Run parses a line, does the work and writes the answer. Run's
 * result steers that loop: Answer and Error both return true, so a failed command keeps the
 * protocol open, and false from "quit" ends it. Commands registered through AddLineCommand sit in
 * one shared table that Run consults after its built-in names.
 */
#include "platform/drive/LineDriver.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drive/DialogDriver.h"
#include "platform/drive/Driver.h"
#include "platform/sys/Clock.h"

namespace platform {

namespace {

// A whole token as a number within [lo, hi]; false for anything else.
bool ParseNumber(const std::string& token, long long lo, long long hi, long long* out) {
  // The longest decimal long long, -9223372036854775808, has 20 characters.
  if (token.empty() || token.size() > 20) return false;
  errno = 0;
  char* end = nullptr;
  // Base 0 takes the base from the prefix: "0x1F" is 31, "31" is 31 and "010" is 8.
  long long v = std::strtoll(token.c_str(), &end, 0);
  // errno catches values too big for long long, and *end catches trailing characters as in "12x".
  // On failure *out keeps its old value.
  if (errno != 0 || !end || *end != 0 || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Counts the bytes before the '\n': a line of 4096 bytes is taken, one of 4097 is TooLong.
constexpr std::size_t kMaxLine = 4096;

// The map is built on first use, so commands can be added during static initialisation of other
// files.
std::map<std::string, LineCommand>& Commands() {
  static std::map<std::string, LineCommand> commands;
  return commands;
}

// End means that nothing was left to read; text cut off by the end of the input still comes back
// as Line.
enum class LineRead { Line, TooLong, End };

// One line without its '\n', read no further than kMaxLine bytes; a last line without '\n' counts.
LineRead ReadLine(std::istream& in, std::string* line) {
  line->clear();
  // Reading goes straight to the buffer and leaves the stream's eof and fail flags alone, so
  // callers must go by the returned value.
  std::streambuf* buf = in.rdbuf();
  if (!buf) return LineRead::End;
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) return line->empty() ? LineRead::End : LineRead::Line;
    if (c == '\n') return LineRead::Line;
    // Tested after the '\n' check, so a full line followed directly by its '\n' still passes.
    if (line->size() == kMaxLine) {
      buf->sungetc();
      return LineRead::TooLong;
    }
    line->push_back(static_cast<char>(c));
  }
}

// Skips to the end of the line; false when the input ends first.
bool SkipRestOfLine(std::istream& in) {
  std::streambuf* buf = in.rdbuf();
  if (!buf) return false;
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) return false;
    if (c == '\n') return true;
  }
}

// Parses and answers the lines of one protocol run. It keeps references, so the driver and the
// output stream must outlive it.
class Session {
 public:
  Session(Driver& d, std::ostream& out) : d_(d), out_(out) {}

  // Carries out one line; false when the protocol ends.
  bool Run(const std::string& line) {
    std::istringstream words(line);
    std::string cmd;
    words >> cmd;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    // Cut from the line itself, not joined from args, so spaces inside the text survive: "type a
    // b" leaves "a  b". One separating space is dropped and further ones belong to the text.
    std::string rest = line.size() > cmd.size() ? line.substr(line.find(cmd) + cmd.size()) : "";
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    // A blank line gets no answer, not even an error.
    if (cmd.empty()) return true;
    if (cmd == "quit") {
      long long code = 0;
      // The code is checked before the program is told to quit, so a bad one leaves it running and
      // the protocol open.
      if (!args.empty() && !ParseNumber(args[0], -2147483647LL, 2147483647LL, &code)) return Error("bad exit code");
      d_.Quit(static_cast<int>(code));
      Answer("ok " + std::to_string(d_.ExitCode()));
      return false;
    }
    // Handled before the Finished check below, because its normal answer comes once the program
    // has ended; if it already has, the loop is skipped and the exit code is answered at once.
    if (cmd == "waitend") {
      long long ms;
      if (args.size() != 1 || !ParseNumber(args[0], 1, 24LL * 3600 * 1000, &ms)) return Error("usage: waitend <ms>");
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (!d_.Finished() && std::chrono::steady_clock::now() < until) d_.Advance(100);
      return d_.Finished() ? Answer("ok " + std::to_string(d_.ExitCode())) : Error("timeout");
    }
    // From here on a running program is needed, even for "now" and for added commands.
    if (d_.Finished()) {
      Error("the program has ended");
      return true;
    }
    if (cmd == "find" || cmd == "findclass") {
      if (rest.empty()) return Error("missing name");
      HWND h = cmd == "find" ? d_.FindWindow(nullptr, rest.c_str()) : d_.FindWindow(rest.c_str(), nullptr);
      return Answer(h ? "ok " + std::to_string(h) : "none");
    }
    if (cmd == "child") {
      HWND parent;
      long long id;
      if (args.size() != 2 || !Window(args[0], &parent) || !ParseNumber(args[1], -65536, 65535, &id))
        return Error("usage: child <hwnd> <id>");
      HWND h = d_.FindChild(parent, static_cast<int>(id));
      return Answer(h ? "ok " + std::to_string(h) : "none");
    }
    if (cmd == "text" || cmd == "rect" || cmd == "visible" || cmd == "enabled") {
      HWND h;
      if (args.size() != 1 || !Window(args[0], &h)) return Error("usage: " + cmd + " <hwnd>");
      // A well-formed handle of a window that is gone gets an answer of its own, apart from the
      // usage error.
      if (!d_.Exists(h)) return Error("no such window");
      if (cmd == "text") return Answer("ok " + d_.Text(h));
      if (cmd == "visible") return Answer(d_.IsVisible(h) ? "ok 1" : "ok 0");
      if (cmd == "enabled") return Answer(d_.IsEnabled(h) ? "ok 1" : "ok 0");
      RECT r = d_.Rect(h);
      return Answer("ok " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
                    " " + std::to_string(r.bottom));
    }
    if (cmd == "click" || cmd == "dblclick") {
      POINT p;
      if (args.size() != 2 || !Point(args[0], args[1], &p)) return Error("usage: " + cmd + " <x> <y>");
      if (cmd == "click")
        d_.Click(p);
      else
        d_.DoubleClick(p);
      return Answer("ok");
    }
    if (cmd == "clickwin") {
      HWND h;
      if ((args.size() != 1 && args.size() != 3) || !Window(args[0], &h)) return Error("usage: clickwin <hwnd> [x y]");
      if (!d_.Exists(h)) return Error("no such window");
      if (args.size() == 1) {
        d_.ClickWindow(h);
      } else {
        POINT p;
        if (!Point(args[1], args[2], &p)) return Error("usage: clickwin <hwnd> [x y]");
        d_.ClickWindow(h, p);
      }
      return Answer("ok");
    }
    if (cmd == "key") {
      long long vk;
      if (args.size() != 1 || !ParseNumber(args[0], 1, 255, &vk)) return Error("usage: key <vk 1..255>");
      d_.Key(static_cast<UINT>(vk));
      return Answer("ok");
    }
    if (cmd == "type") {
      d_.Type(rest);
      return Answer("ok");
    }
    if (cmd == "advance") {
      long long ms;
      // Zero is allowed here, while the wait commands need at least 1 ms.
      if (args.size() != 1 || !ParseNumber(args[0], 0, 24LL * 3600 * 1000, &ms)) return Error("usage: advance <ms>");
      d_.Advance(static_cast<std::uint64_t>(ms));
      return Answer("ok " + std::to_string(d_.Now()));
    }
    if (cmd == "idle") return Answer(d_.RunUntilIdle() ? "ok" : "error busy");
    if (cmd == "settle") {
      d_.Settle();
      return Answer("ok");
    }
    if (cmd == "now") return Answer("ok " + std::to_string(d_.Now()));
    if (cmd == "shot") {
      if (rest.empty()) return Error("usage: shot <path>");
      return d_.Screenshot(rest) ? Answer("ok") : Error("cannot write " + rest);
    }
    if (cmd == "menu") {
      HWND frame;
      if (args.size() < 2 || !Window(args[0], &frame)) return Error("usage: menu <frame> <id|text>");
      const std::string item = Rest(rest, 1);
      long long id;
      // A number is tried as an id first. Text that is no number from 1 to 65535, such as "Open"
      // or "70000", is looked up as the item's text.
      const bool found = ParseNumber(item, 1, 65535, &id) ? ChooseMenu(d_, frame, static_cast<UINT>(id))
                                                           : ChooseMenu(d_, frame, item);
      return found ? Answer("ok") : Error("no such menu item");
    }
    if (cmd == "setedit" || cmd == "picktext" || cmd == "press") {
      HWND h;
      if (args.empty() || !Window(args[0], &h)) return Error("usage: " + cmd + " <hwnd> <text>");
      if (!d_.Exists(h)) return Error("no such window");
      // May be empty: "setedit 12" passes an empty string on.
      const std::string text = Rest(rest, 1);
      bool ok = false;
      if (cmd == "setedit") ok = SetEditText(d_, h, text);
      if (cmd == "picktext") ok = PickListItem(d_, h, text);
      if (cmd == "press") ok = PressButton(d_, h, text);
      return ok ? Answer("ok") : Error("cannot " + cmd + " " + text);
    }
    if (cmd == "pick") {
      HWND h;
      long long index;
      if (args.size() != 2 || !Window(args[0], &h) || !ParseNumber(args[1], 0, 32767, &index))
        return Error("usage: pick <hwnd> <index>");
      return PickListItem(d_, h, static_cast<int>(index)) ? Answer("ok") : Error("no such item");
    }
    if (cmd == "check") {
      HWND h;
      if (args.size() != 1 || !Window(args[0], &h)) return Error("usage: check <hwnd>");
      return CheckButton(d_, h) ? Answer("ok") : Error("not a button");
    }
    if (cmd == "box") {
      const HWND h = FindBox(d_, rest.empty() ? nullptr : rest.c_str());
      return Answer(h ? "ok " + std::to_string(h) : "none");
    }
    if (cmd == "boxtext") {
      HWND h;
      if (args.size() != 1 || !Window(args[0], &h) || !d_.Exists(h)) return Error("usage: boxtext <hwnd>");
      std::string text = BoxText(d_, h);
      // Done before Answer, which would turn the line breaks into plain spaces: "a\nb" becomes "a
      // / b". The loop ends because the replacement holds no '\n'.
      for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, " / ");
      return Answer("ok " + text);
    }
    if (cmd == "waitbox" || cmd == "waitwin") {
      long long ms;
      if (args.empty() || !ParseNumber(args[0], 1, 24LL * 3600 * 1000, &ms)) return Error("usage: " + cmd + " <ms> ...");
      const std::string caption = Rest(rest, 1);
      // For waitbox the caption is optional, and without one null is passed to FindBox.
      if (cmd == "waitwin" && caption.empty()) return Error("usage: waitwin <ms> <caption>");
      HWND found = 0;
      // Leaves the handle in found, which the answers below print.
      auto seen = [&] {
        found = cmd == "waitbox" ? FindBox(d_, caption.empty() ? nullptr : caption.c_str())
                                 : d_.FindWindow(nullptr, caption.c_str());
        return found != 0;
      };
      // A window that is already up is answered without moving the virtual clock.
      if (seen()) return Answer("ok " + std::to_string(found));
      // Looked for from here between steps of 100 ms: FindBox calls the driver itself.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (!d_.Finished() && std::chrono::steady_clock::now() < until) {
        d_.Advance(100);
        // The program may have ended during the step, so that is tested before windows are looked
        // up again.
        if (!d_.Finished() && seen()) return Answer("ok " + std::to_string(found));
      }
      return Error(d_.Finished() ? "the program has ended" : "timeout");
    }
    // Looked up last, so an added command cannot replace a built-in one. Its result is sent as it
    // stands, without an "ok" put in front.
    if (auto it = Commands().find(cmd); it != Commands().end()) return Answer(it->second(d_, rest));
    return Error("unknown command " + cmd);
  }

 private:
  // Checks the number's range and leaves the question whether the window exists to the callers.
  // Zero is refused because it stands for "none" in the answers.
  bool Window(const std::string& token, HWND* out) {
    long long v;
    if (!ParseNumber(token, 1, 0xFFFFFFFDLL, &v)) return false;
    *out = static_cast<HWND>(v);
    return true;
  }
  // Both numbers are parsed before *out is written, so a bad y leaves no half-set point.
  bool Point(const std::string& x, const std::string& y, POINT* out) {
    long long px, py;
    if (!ParseNumber(x, -100000, 100000, &px) || !ParseNumber(y, -100000, 100000, &py)) return false;
    *out = POINT{static_cast<LONG>(px), static_cast<LONG>(py)};
    return true;
  }
  // The line after the first `skip` words.
  static std::string Rest(const std::string& rest, int skip) {
    // With skip 1, " 12  a b" goes to the 1, then to the space after 12, then to the a, and gives
    // "a b".
    std::size_t at = 0;
    for (int i = 0; i < skip; ++i) {
      at = rest.find_first_not_of(' ', at);
      if (at == std::string::npos) return "";
      at = rest.find(' ', at);
      if (at == std::string::npos) return "";
    }
    at = rest.find_first_not_of(' ', at);
    return at == std::string::npos ? "" : rest.substr(at);
  }
  // Line breaks become spaces so that one answer stays one line, whatever a window's text holds.
  // The flush matters because the other side waits for the answer before it goes on.
  bool Answer(const std::string& text) {
    std::string line = text;
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    out_ << line << '\n';
    out_.flush();
    return true;
  }
  bool Error(const std::string& why) { return Answer("error " + why); }

  Driver& d_;
  std::ostream& out_;
};

}  // namespace

// Adding a name a second time replaces its earlier command. The name must be a single word, since
// Run looks up the first word of the line.
void AddLineCommand(const std::string& name, LineCommand command) { Commands()[name] = std::move(command); }

// The condition is tested before each step, so one that already holds returns true without moving
// the clock. With realMs of 0 or less it is not tested and the result is false.
bool WaitInRealTime(Driver& d, const std::function<bool()>& condition, long long realMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!d.Finished() && std::chrono::steady_clock::now() < until) {
    if (d.Get([&] { return condition(); })) return true;
    d.Advance(100);
  }
  return false;
}

int RunLineDriver(std::function<int()> program, std::istream& in, std::ostream& out) {
  // Set before the program starts, so that its first look at the clock already sees virtual time.
  Clock::Get().UseVirtual(0);
  // Declared outside the block so that the driver is destroyed before the code is returned.
  int code = 0;
  {
    Driver d;
    d.Start(std::move(program));
    Session s(d, out);
    std::string line;
    for (;;) {
      const LineRead read = ReadLine(in, &line);
      if (read == LineRead::End) break;
      if (read == LineRead::TooLong) {
        // Answered before the rest is skipped, so a line that never ends holds up nothing.
        out << "error line too long\n";
        out.flush();
        if (!SkipRestOfLine(in)) break;
        continue;
      }
      // Lets lines ending in "\r\n" work. The '\r' has already counted towards kMaxLine.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!s.Run(line)) break;
    }
    // Reached after "quit" and at the end of the input alike, so Quit must bear a second call on a
    // program that has ended.
    d.Quit(0);
    code = d.ExitCode();
  }
  return code;
}

}  // namespace platform
