/*
 * Parses resource scripts into tables of menus, dialogs, bitmap files and icon files, and holds
 * the script the program has installed. The lexer works one token ahead and carries out #include
 * and #define as it meets them; recursive functions above it read one statement at a time. Parsers
 * for included files share one set of defines and one result. The result is built to the side and
 * handed over only when the entire script has parsed. After that, InstallResourceScript makes it
 * the one that Resources returns.
 */
#include "platform/win/ResourceScript.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "platform/win/ControlStyles.h"
#include "platform/win/DialogIds.h"
#include "platform/win/ListItems.h"

namespace platform {

namespace {

// Window styles as the script names them; the values are the documented ones the window system uses.
constexpr DWORD kWsPopup = 0x80000000u, kWsChild = 0x40000000u, kWsVisible = 0x10000000u, kWsBorder = 0x00800000u,
                kWsCaption = 0x00C00000u, kWsSysMenu = 0x00080000u, kWsGroup = 0x00020000u,
                kWsTabStop = 0x00010000u;

// The value is 64 bits wide so that a style such as 0x80000000 stays positive.
struct NamedValue {
  const char* Name;
  std::int64_t Value;
};

// Names must be in upper case, because Primary compares them with the upper-cased word. It
// searches here after the script's own defines, so a #define of the same name wins.
constexpr NamedValue kBuiltIns[] = {
    {"WS_OVERLAPPED", 0},
    {"WS_POPUP", kWsPopup},
    {"WS_CHILD", kWsChild},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", kWsVisible},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", kWsCaption},
    {"WS_BORDER", kWsBorder},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", kWsSysMenu},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", kWsGroup},
    {"WS_TABSTOP", kWsTabStop},
    {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x1},
    {"WS_EX_STATICEDGE", 0x20000},
    {"WS_EX_CLIENTEDGE", 0x200},
    {"DS_3DLOOK", DS_3DLOOK},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_CENTER", DS_CENTER},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_ICON", SS_ICON},
    {"SS_BITMAP", SS_BITMAP},
    {"SS_ETCHEDFRAME", SS_ETCHEDFRAME},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"SS_SUNKEN", SS_SUNKEN},
    {"ES_LEFT", ES_LEFT},
    {"ES_CENTER", ES_CENTER},
    {"ES_RIGHT", ES_RIGHT},
    {"ES_MULTILINE", ES_MULTILINE},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_READONLY", ES_READONLY},
    {"ES_WANTRETURN", ES_WANTRETURN},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_SORT", LBS_SORT},
    {"CBS_SIMPLE", CBS_SIMPLE},
    {"CBS_DROPDOWN", CBS_DROPDOWN},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_SORT", CBS_SORT},
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
    {"IDABORT", IDABORT},
    {"IDRETRY", IDRETRY},
    {"IDIGNORE", IDIGNORE},
    {"IDYES", IDYES},
    {"IDNO", IDNO},
    {"IDC_STATIC", IDC_STATIC},
};

// The main script has depth 0, so eight levels of include below it are accepted. A file that
// includes itself ends in an error here instead of recursing without end.
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxNesting = 16;  // popups inside popups
constexpr int kMaxExpressionDepth = 32;  // parentheses and unary minus inside one another
constexpr std::int64_t kMaxCoordinate = 32767;

// The cast to unsigned char is required: std::toupper is undefined for negative values, which
// bytes above 127 have where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

enum class Tok { End, Word, Number, String, Punct };

// Line is where the token starts. Number is not negative as lexed, since a minus sign is a token
// of its own.
struct Token {
  Tok Kind = Tok::End;
  std::string Text;  // word as written, string contents, or the punctuation character
  std::int64_t Number = 0;
  int Line = 0;
};

// Style expression value: bits to set and bits that NOT removes from the defaults.
struct StyleValue {
  DWORD Set = 0;
  DWORD Clear = 0;
  // With defaults 0x50010000 and NOT WS_TABSTOP, Clear is 0x00010000 and the result is 0x50000000.
  // Expression keeps Set and Clear free of common bits, so the order of the two steps does not
  // matter for its results.
  DWORD Apply(DWORD defaults) const { return (defaults | Set) & ~Clear; }
};

// One instance serves an entire parse, included files and #define values too; that is how a name
// defined in a header is known to the script that includes it. The pointers are borrowed and must
// outlive the parsers.
struct Shared {
  ResourceScript* Out;
  const ScriptReader* Reader;
  std::map<std::string, std::int64_t> Defines;  // upper-case names
};

// A recursive descent parser that decides by looking at next_, the one token read ahead. Functions
// return false after a failure, and callers pass that straight up. The lexer cannot return false
// through Take, so it sets failed_ and delivers an End token, which stops the loops above it.
class Parser {
 public:
  // The text is kept by reference, so the caller's string must live as long as the parser.
  Parser(const std::string& text, std::filesystem::path file, Shared* shared, int depth)
      : text_(text), file_(std::move(file)), shared_(shared), depth_(depth) {}

  // `error` may be null, and it is written only on failure.
  bool Run(ScriptError* error) {
    bool ok = ParseScript();
    if (!ok && error) *error = error_;
    return ok;
  }

 private:
  // ---- errors
  bool Fail(int line, std::string reason) {
    // The first failure is the one reported. A lexer error turns into an End token, and the "found
    // end of file" complaint that may follow would otherwise replace the real reason.
    if (!failed_) {
      failed_ = true;
      error_.File = file_.string();
      error_.Line = line;
      error_.Reason = std::move(reason);
    }
    return false;
  }
  // Without a line of its own, the error is placed at the token that has been read ahead.
  bool Fail(std::string reason) { return Fail(Peek().Line, std::move(reason)); }

  static std::string Describe(const Token& t) {
    switch (t.Kind) {
      case Tok::End: return "end of file";
      case Tok::Word: return "'" + t.Text + "'";
      case Tok::Number: return "number " + std::to_string(t.Number);
      case Tok::String: return "a string";
      case Tok::Punct: return "'" + t.Text + "'";
    }
    return "?";
  }

  // ---- lexer
  void SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        // Only a newline met here allows a directive again. A block comment counts its lines below
        // without setting this, so a '#' after code and a multi-line comment is still not a
        // directive.
        atLineStart_ = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        int startLine = line_;
        pos_ += 2;
        while (pos_ + 1 < text_.size() && !(text_[pos_] == '*' && text_[pos_ + 1] == '/')) {
          if (text_[pos_] == '\n') ++line_;
          ++pos_;
        }
        // The loop stops with fewer than two characters left when no closing mark was found. The
        // error names the line where the comment opened, as the end of the file would tell the
        // reader little.
        if (pos_ + 1 >= text_.size()) {
          Fail(startLine, "comment not closed");
          pos_ = text_.size();
          return;
        }
        pos_ += 2;
      } else {
        return;
      }
    }
  }

  // Reads the next token into `next_`; directives at the start of a line are handled here.
  void Lex() {
    for (;;) {
      SkipSpaceAndComments();
      if (failed_ || pos_ >= text_.size()) {
        next_ = Token{Tok::End, {}, 0, line_};
        return;
      }
      // Since the lexer is one token ahead, a directive takes effect when the token before it is
      // taken. After it the loop goes on to the next real token, so the parser does not see
      // directives.
      if (text_[pos_] == '#' && atLineStart_) {
        if (!Directive()) {
          next_ = Token{Tok::End, {}, 0, line_};
          return;
        }
        continue;
      }
      break;
    }
    // From here to the next newline a '#' is an ordinary character, and the lexer refuses it as
    // unexpected.
    atLineStart_ = false;
    char c = text_[pos_];
    Token t;
    t.Line = line_;
    if (IsWordStart(c)) {
      std::size_t b = pos_;
      while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
      t.Kind = Tok::Word;
      t.Text = text_.substr(b, pos_ - b);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      t.Kind = Tok::Number;
      if (!LexNumber(&t.Number)) {
        next_ = Token{Tok::End, {}, 0, line_};
        return;
      }
    } else if (c == '"') {
      t.Kind = Tok::String;
      if (!LexString(&t.Text)) {
        next_ = Token{Tok::End, {}, 0, line_};
        return;
      }
    } else if (c == ',' || c == '|' || c == '{' || c == '}' || c == '(' || c == ')' || c == '-') {
      t.Kind = Tok::Punct;
      t.Text = std::string(1, c);
      ++pos_;
    } else {
      char shown[16];
      if (std::isprint(static_cast<unsigned char>(c)))
        std::snprintf(shown, sizeof shown, "'%c'", c);
      else
        std::snprintf(shown, sizeof shown, "byte 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      Fail(line_, std::string("unexpected ") + shown);
      next_ = Token{Tok::End, {}, 0, line_};
      return;
    }
    next_ = t;
  }

  // Reads decimal or 0x numbers: 0x1F is 1 * 16 + 15 = 31. A leading zero does not mean octal, so
  // 010 is 10.
  bool LexNumber(std::int64_t* value) {
    std::int64_t v = 0;
    int base = 10;
    if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
      base = 16;
      pos_ += 2;
      if (pos_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[pos_])))
        return Fail(line_, "bad hexadecimal number");
    }
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      int d;
      if (std::isdigit(static_cast<unsigned char>(c)))
        d = c - '0';
      else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
        d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      else
        break;
      v = v * base + d;
      // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
      // the 64-bit value cannot overflow.
      if (v > 0xFFFFFFFFll) return Fail(line_, "number too large");
      ++pos_;
    }
    // The resource compiler's long and unsigned suffixes.
    while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
      ++pos_;
    // Refuses a number that runs into letters, such as 12ab, instead of splitting it into two
    // tokens.
    if (pos_ < text_.size() && IsWordChar(text_[pos_])) return Fail(line_, "bad number");
    *value = v;
    return true;
  }

  // Appends to `out`, which must start empty. The text "a""b" gives a"b. Backslashes are escapes,
  // so a path in a string needs them doubled, or plain slashes.
  bool LexString(std::string* out) {
    int startLine = line_;
    ++pos_;  // opening quote
    for (;;) {
      // A string has to close on its own line. That way a forgotten quote is reported where it
      // happened and does not swallow the lines that follow.
      if (pos_ >= text_.size() || text_[pos_] == '\n') return Fail(startLine, "string not closed");
      char c = text_[pos_++];
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {  // "" is a quote
          out->push_back('"');
          ++pos_;
          continue;
        }
        return true;
      }
      if (c == '\\') {
        if (pos_ >= text_.size()) return Fail(startLine, "string not closed");
        char e = text_[pos_++];
        switch (e) {
          case 'n': out->push_back('\n'); break;
          case 't': out->push_back('\t'); break;
          case 'r': out->push_back('\r'); break;
          case '\\': out->push_back('\\'); break;
          case '"': out->push_back('"'); break;
          default: return Fail(line_, std::string("unknown escape in string"));
        }
        continue;
      }
      out->push_back(c);
    }
  }

  // The rest of a directive's line, comments removed, spaces trimmed.
  std::string RestOfLine() {
    // The newline itself is left unread, so SkipSpaceAndComments still counts the line and allows
    // a directive on the next one.
    std::size_t b = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      if (text_[pos_] == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') break;
      ++pos_;
    }
    std::string s = text_.substr(b, pos_ - b);
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t f = 0;
    while (f < s.size() && std::isspace(static_cast<unsigned char>(s[f]))) ++f;
    return s.substr(f);
  }

  // The directive's name must follow '#' directly and in lower case: "# define" has an empty word
  // here and is refused.
  bool Directive() {
    int line = line_;
    ++pos_;  // '#'
    std::size_t b = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    std::string word = text_.substr(b, pos_ - b);
    std::string rest = RestOfLine();
    if (word == "include") return Include(line, rest);
    if (word == "define") return Define(line, rest);
    return Fail(line, word.empty() ? "'#' without a directive" : "unknown directive #" + word);
  }

  bool Include(int line, const std::string& rest) {
    // The last test looks for the second quote and requires it to be the final character, so extra
    // text or a third quote is refused. Escapes are not processed in this name.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"' || rest.find('"', 1) != rest.size() - 1)
      return Fail(line, "#include needs a \"file name\"");
    std::filesystem::path path;
    if (!ResolveName(line, rest.substr(1, rest.size() - 2), &path)) return false;
    if (depth_ + 1 > kMaxIncludeDepth) return Fail(line, "#include nested too deeply");
    std::optional<std::string> text = (*shared_->Reader)(path);
    if (!text) return Fail(line, "cannot read included file " + path.string());
    // The included file is parsed to its end by a parser of its own, so it must consist of
    // complete statements; a file cannot supply the middle of a menu or dialog.
    Parser inner(*text, path, shared_, depth_ + 1);
    ScriptError innerError;
    if (!inner.Run(&innerError)) {
      // Copied directly instead of through Fail, so that the message names the included file and
      // its line, not the #include line.
      failed_ = true;
      error_ = innerError;
      return false;
    }
    return true;
  }

  // Names are stored in upper case, which makes them case-insensitive. For "#define ID_A 2 | 4"
  // the name is ID_A and the stored value is 6.
  bool Define(int line, const std::string& rest) {
    std::size_t i = 0;
    if (rest.empty() || !IsWordStart(rest[0])) return Fail(line, "#define needs a name");
    while (i < rest.size() && IsWordChar(rest[i])) ++i;
    std::string name = Upper(rest.substr(0, i));
    std::string value = rest.substr(i);
    // The value is a small expression on the same line: parse it with a parser of its own.
    Parser sub(value, file_, shared_, depth_);
    // Errors in the value then carry the directive's line. With atLineStart_ false, a '#' inside
    // the value is an unexpected character and cannot start another directive.
    sub.line_ = line;
    sub.atLineStart_ = false;
    // Fills the lookahead by hand. Run cannot be used because it would read the value as resource
    // statements.
    sub.Lex();
    if (sub.failed_) {  // the lexer's own reason ("bad hexadecimal number", "number too large")
      failed_ = true;
      error_ = sub.error_;
      return false;
    }
    std::int64_t v = 0;
    // A bare "#define NAME" is refused, so headers with that kind of include guard do not parse.
    if (sub.Peek().Kind == Tok::End) return Fail(line, "#define " + name + " has no value");
    StyleValue sv;
    if (!sub.Expression(&sv, &v)) {
      failed_ = true;
      error_ = sub.error_;
      return false;
    }
    if (sub.Peek().Kind != Tok::End) return Fail(line, "unexpected text after #define " + name);
    // A later #define replaces the value. Uses that were parsed earlier keep the old one, because
    // names are turned into numbers as they are read.
    shared_->Defines[name] = v;
    return true;
  }

  // A file named by the script: relative to the script's folder, with '\' taken as '/', staying inside it.
  bool ResolveName(int line, std::string name, std::filesystem::path* out) {
    for (char& c : name)
      if (c == '\\') c = '/';
    if (name.empty()) return Fail(line, "empty file name");
    std::filesystem::path p(name);
    // The separate test for a leading slash matters on Windows, where a path with no drive is not
    // absolute to std::filesystem.
    if (p.is_absolute() || name[0] == '/') return Fail(line, "file name must be relative: " + name);
    // Compared part by part, so "a..b.bmp" is accepted while "art/../b.bmp" is refused. The base
    // is the folder of the file that names it: "art/x.bmp" in res/game.rc becomes res/art/x.bmp.
    for (const auto& part : p)
      if (part == "..") return Fail(line, "file name must not leave the script's folder: " + name);
    *out = file_.parent_path() / p;
    return true;
  }

  // ---- token helpers
  const Token& Peek() const { return next_; }
  // Copies the token first, because Lex overwrites next_ and may run directives before it finds
  // the following token.
  Token Take() {
    Token t = next_;
    Lex();
    return t;
  }
  bool IsPunct(const char* p) const { return next_.Kind == Tok::Punct && next_.Text == p; }
  // `w` must be given in upper case; the script may write its keywords in either case.
  bool IsWord(const char* w) const { return next_.Kind == Tok::Word && Upper(next_.Text) == w; }
  bool Expect(const char* p) {
    if (!IsPunct(p)) return Fail("expected '" + std::string(p) + "', found " + Describe(next_));
    Take();
    return true;
  }
  bool Comma() { return Expect(","); }
  // BEGIN and '{' are interchangeable, as are END and '}', and the two styles need not match
  // within one block.
  bool IsBegin() const { return IsWord("BEGIN") || IsPunct("{"); }
  bool IsEndBlock() const { return IsWord("END") || IsPunct("}"); }
  bool ExpectBegin() {
    if (!IsBegin()) return Fail("expected BEGIN, found " + Describe(next_));
    Take();
    return true;
  }

  // ---- expressions: term { '|' term }, term = [NOT] primary
  // Nesting is bounded: a script nested thousands deep is refused, not left to overflow the stack.
  bool Primary(std::int64_t* v) {
    if (IsPunct("(") || IsPunct("-")) {
      if (expressionDepth_ >= kMaxExpressionDepth) return Fail("expression nested too deeply");
      ++expressionDepth_;
      bool ok;
      if (IsPunct("(")) {
        Take();
        // The set and clear bits found inside parentheses are dropped and only the plain number
        // comes out. So "(NOT WS_TABSTOP)" is worth 0 and removes nothing from a control's
        // defaults, unlike the same words without parentheses.
        StyleValue sv;
        ok = Expression(&sv, v) && Expect(")");
      } else {
        Take();
        ok = Primary(v);
        if (ok) *v = -*v;
      }
      --expressionDepth_;
      return ok;
    }
    if (next_.Kind == Tok::Number) {
      *v = Take().Number;
      return true;
    }
    if (next_.Kind == Tok::Word) {
      std::string name = Upper(next_.Text);
      auto d = shared_->Defines.find(name);
      // The script's defines are searched before the built-in names.
      if (d != shared_->Defines.end()) {
        Take();
        *v = d->second;
        return true;
      }
      for (const auto& b : kBuiltIns)
        if (name == b.Name) {
          Take();
          *v = b.Value;
          return true;
        }
      return Fail("unknown name '" + next_.Text + "'");
    }
    return Fail("expected a number, found " + Describe(next_));
  }

  // Builds two results in one pass: style bits in `sv` for callers with defaults to adjust, and an
  // ordinary number in `plain`. "WS_BORDER | NOT WS_VISIBLE" gives Set 0x00800000, Clear
  // 0x10000000 and plain 0x00800000. `sv` is added to, not reset, so a second STYLE line in a
  // dialog builds on the first.
  bool Expression(StyleValue* sv, std::int64_t* plain) {
    std::int64_t acc = 0;
    bool first = true;
    for (;;) {
      bool isNot = false;
      if (IsWord("NOT")) {
        Take();
        isNot = true;
      }
      std::int64_t v = 0;
      if (!Primary(&v)) return false;
      DWORD bits = static_cast<DWORD>(v);
      if (isNot) {
        // A later term overrides an earlier one for the same bit, which is why the bits are taken
        // out of the opposite mask.
        sv->Clear |= bits;
        sv->Set &= ~bits;
        acc &= ~static_cast<std::int64_t>(bits);
      } else {
        sv->Set |= bits;
        sv->Clear &= ~bits;
        acc = first ? v : (acc | v);
      }
      first = false;
      if (!IsPunct("|")) break;
      Take();
    }
    *plain = acc;
    return true;
  }

  bool Number(std::int64_t* v, std::int64_t lo, std::int64_t hi, const char* what) {
    // Taken before parsing, because afterwards next_ may already be on a later line.
    int line = next_.Line;
    StyleValue sv;
    if (!Expression(&sv, v)) return false;
    // Both limits are allowed values.
    if (*v < lo || *v > hi)
      return Fail(line, std::string(what) + " out of range (" + std::to_string(lo) + " to " + std::to_string(hi) +
                            "): " + std::to_string(*v));
    return true;
  }
  // The cast below is exact only if the caller's limits fit in an int.
  bool Int(int* out, std::int64_t lo, std::int64_t hi, const char* what) {
    std::int64_t v;
    if (!Number(&v, lo, hi, what)) return false;
    *out = static_cast<int>(v);
    return true;
  }
  bool Style(StyleValue* sv) {
    std::int64_t plain;
    return Expression(sv, &plain);
  }

  bool String(std::string* out, const char* what) {
    if (next_.Kind != Tok::String) return Fail(std::string("expected ") + what + ", found " + Describe(next_));
    *out = Take().Text;
    return true;
  }

  // ---- statements
  bool ParseScript() {
    // Loads the first token; the functions below expect next_ to be filled.
    Lex();
    while (!failed_ && next_.Kind != Tok::End) {
      if (!Statement()) return false;
    }
    // A lexer error also looks like the end of the script to the loop, so the flag decides whether
    // the parse worked.
    return !failed_;
  }

  // Reads the id, then the type. With "#define LOGO 101" the line LOGO BITMAP "x.bmp" is filed
  // under number 101; without the define it is filed under the name LOGO. A quoted id is always a
  // name, even if it matches a define.
  bool Statement() {
    int line = next_.Line;
    ResourceId id;
    if (next_.Kind == Tok::Number) {
      std::int64_t n = Take().Number;
      if (n > 0xFFFF) return Fail(line, "resource number out of range (0 to 65535)");
      id = ResourceId::Of(static_cast<int>(n));
    } else if (next_.Kind == Tok::Word) {
      std::string name = Take().Text;
      auto d = shared_->Defines.find(Upper(name));
      if (d != shared_->Defines.end()) {
        // Defines may hold negative or 32-bit values, so the limit that literal numbers face is
        // applied to them here as well.
        if (d->second < 0 || d->second > 0xFFFF) return Fail(line, "resource number out of range (0 to 65535)");
        id = ResourceId::Of(static_cast<int>(d->second));
      } else {
        id = ResourceId::Of(name);
      }
    } else if (next_.Kind == Tok::String) {
      id = ResourceId::Of(Take().Text);
      if (id.Name.empty()) return Fail(line, "empty resource name");
    } else {
      return Fail("expected a resource name, found " + Describe(next_));
    }
    if (next_.Kind != Tok::Word) return Fail("expected a resource type after " + id.ToString() + ", found " + Describe(next_));
    std::string type = Upper(Take().Text);
    // Must run before the type is acted on, since these words stand between the type and its
    // contents. They are accepted in any order and have no effect.
    SkipMemoryOptions();
    if (type == "MENU" || type == "MENUEX") return MenuStatement(id, line);
    if (type == "DIALOG" || type == "DIALOGEX") return DialogStatement(id, line);
    if (type == "BITMAP") return FileStatement(id, line, "BITMAP", &shared_->Out->Bitmaps);
    if (type == "ICON") return FileStatement(id, line, "ICON", &shared_->Out->Icons);
    return Fail(line, "unknown resource type " + type);
  }

  void SkipMemoryOptions() {
    static const char* const kOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL"};
    for (;;) {
      bool any = false;
      for (const char* o : kOptions)
        if (IsWord(o)) {
          Take();
          any = true;
        }
      if (!any) return;
    }
  }

  // Checks for a duplicate without reserving the id; the entry is stored by the caller once the
  // statement has parsed. Names differing only in case count as the same id.
  template <class T>
  bool Claim(std::map<ResourceId, T>* table, const ResourceId& id, int line, const char* type) {
    if (table->count(id)) return Fail(line, std::string(type) + " " + id.ToString() + " defined twice");
    return true;
  }

  bool FileStatement(const ResourceId& id, int line, const char* type, std::map<ResourceId, ResourceFile>* table) {
    if (!Claim(table, id, line, type)) return false;
    std::string name;
    if (!String(&name, "a file name")) return false;
    // The path is worked out but the file is not opened, so one that does not exist is noticed
    // when the resource is loaded, not while parsing.
    ResourceFile f;
    f.Line = line;
    if (!ResolveName(line, name, &f.Path)) return false;
    (*table)[id] = std::move(f);
    return true;
  }

  // ---- menus
  bool MenuStatement(const ResourceId& id, int line) {
    if (!Claim(&shared_->Out->Menus, id, line, "MENU")) return false;
    MenuTemplate menu;
    if (!MenuBlock(&menu.Items, 0)) return false;
    // Stored once its END has been read, so a half-read menu does not enter the table.
    shared_->Out->Menus[id] = std::move(menu);
    return true;
  }

  // Reads from BEGIN through the matching END and calls itself for the contents of a popup. The
  // menu itself is nesting 0, so popups can go 16 deep before the limit refuses one.
  bool MenuBlock(std::vector<MenuItemTemplate>* items, int nesting) {
    if (nesting > kMaxNesting) return Fail("popups nested too deeply");
    if (!ExpectBegin()) return false;
    while (!IsEndBlock()) {
      if (next_.Kind == Tok::End) return Fail("menu not closed with END");
      MenuItemTemplate item;
      if (IsWord("MENUITEM")) {
        Take();
        if (IsWord("SEPARATOR")) {
          Take();
          item.Separator = true;
        } else {
          if (!String(&item.Text, "the item's text")) return false;
          if (!Comma()) return false;
          int n;
          if (!Int(&n, 0, 0xFFFF, "menu item id")) return false;
          item.Id = static_cast<UINT>(n);
          if (!MenuOptions(&item)) return false;
        }
      } else if (IsWord("POPUP")) {
        Take();
        item.IsPopup = true;
        if (!String(&item.Text, "the popup's text")) return false;
        if (!MenuOptions(&item)) return false;
        if (!MenuBlock(&item.Items, nesting + 1)) return false;
      } else {
        return Fail("expected MENUITEM, POPUP or END, found " + Describe(next_));
      }
      // Added after its options and nested items are complete, which keeps the script's order at
      // each level.
      items->push_back(std::move(item));
    }
    Take();
    return true;
  }

  // Commas between options may be left out or repeated: ", CHECKED, , GRAYED" sets both flags.
  // MENUBREAK, MENUBARBREAK and HELP are consumed without being recorded. The first other token
  // ends the list and stays for the caller.
  bool MenuOptions(MenuItemTemplate* item) {
    for (;;) {
      if (IsPunct(",")) Take();
      if (IsWord("CHECKED")) item->Checked = true;
      else if (IsWord("GRAYED")) item->Grayed = true;
      else if (IsWord("INACTIVE")) item->Inactive = true;
      else if (IsWord("MENUBREAK") || IsWord("MENUBARBREAK") || IsWord("HELP")) {
      } else if (IsPunct(",")) {
        continue;
      } else {
        return true;
      }
      Take();
    }
  }

  // ---- dialogs
  bool DialogStatement(const ResourceId& id, int line) {
    if (!Claim(&shared_->Out->Dialogs, id, line, "DIALOG")) return false;
    DialogTemplate d;
    if (!Rect(&d.X, &d.Y, &d.Cx, &d.Cy)) return false;
    if (IsPunct(",")) {  // DIALOGEX's help id
      Take();
      std::int64_t help;
      if (!Number(&help, 0, 0xFFFFFFFFll, "help id")) return false;
    }
    // Remembers that a STYLE line was present, because even STYLE 0 replaces the default style.
    bool haveStyle = false;
    StyleValue style;
    StyleValue exStyle;
    // The options may come in any order. A token that is none of them leaves the loop, and
    // ExpectBegin then reports it unless it opens the control list.
    for (;;) {
      if (IsWord("STYLE")) {
        Take();
        if (!Style(&style)) return false;
        haveStyle = true;
      } else if (IsWord("EXSTYLE")) {
        Take();
        if (!Style(&exStyle)) return false;
      } else if (IsWord("CAPTION")) {
        Take();
        if (!String(&d.Caption, "the caption")) return false;
        d.HasCaption = true;
      } else if (IsWord("FONT")) {
        Take();
        if (!Int(&d.PointSize, 1, 144, "font size")) return false;
        if (!Comma()) return false;
        if (!String(&d.FaceName, "the font's face name")) return false;
        if (d.FaceName.empty()) return Fail("empty font face name");
        // DIALOGEX adds weight, italic and character set; they are read and ignored.
        for (int i = 0; i < 3 && IsPunct(","); ++i) {
          Take();
          std::int64_t ignored;
          if (!Number(&ignored, 0, 0xFFFF, "font option")) return false;
        }
        d.HasFont = true;
      } else if (IsWord("LANGUAGE") || IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
        Take();
        std::int64_t ignored;
        // The second number covers forms such as LANGUAGE 9, 1. Symbolic language names work only
        // if the script defines them, as the built-in table has none.
        if (!Number(&ignored, 0, 0xFFFFFFFFll, "value")) return false;
        if (IsPunct(",")) {
          Take();
          if (!Number(&ignored, 0, 0xFFFFFFFFll, "value")) return false;
        }
      } else if (IsWord("MENU") || IsWord("CLASS")) {
        return Fail(std::string("dialog ") + Upper(next_.Text) + " is not supported");
      } else {
        break;
      }
    }
    // Without a STYLE line the default is popup, border and system menu, 0x80880000; a caption
    // makes it 0x80C80000. The caption and font bits go in after NOT has been applied, so NOT
    // WS_CAPTION does not remove the bit from a dialog that has a CAPTION line.
    DWORD defaults = haveStyle ? 0 : (kWsPopup | kWsBorder | kWsSysMenu);
    d.Style = style.Apply(defaults);
    if (d.HasCaption) d.Style |= kWsCaption;
    if (d.HasFont) d.Style |= DS_SETFONT;
    d.ExStyle = exStyle.Apply(0);
    if (!ExpectBegin()) return false;
    while (!IsEndBlock()) {
      if (next_.Kind == Tok::End) return Fail("dialog not closed with END");
      ControlTemplate c;
      if (!Control(&c)) return false;
      // Other ids must be unique, since a dialog's controls are told apart by id. IDC_STATIC is
      // exempt so that labels nobody addresses can share it.
      if (c.Id != IDC_STATIC)
        for (const auto& other : d.Controls)
          if (other.Id == c.Id)
            return Fail(c.Line, "control id " + std::to_string(c.Id) + " used twice in dialog " + id.ToString());
      d.Controls.push_back(std::move(c));
    }
    Take();
    // Reached after END, so a failure among the controls leaves no partial dialog behind.
    shared_->Out->Dialogs[id] = std::move(d);
    return true;
  }

  bool Rect(int* x, int* y, int* cx, int* cy) {
    // The && chain stops at the first part that fails. Positions may be negative, widths and
    // heights may not.
    return Int(x, -kMaxCoordinate, kMaxCoordinate, "x") && Comma() &&
           Int(y, -kMaxCoordinate, kMaxCoordinate, "y") && Comma() && Int(cx, 0, kMaxCoordinate, "width") &&
           Comma() && Int(cy, 0, kMaxCoordinate, "height");
  }

  // -1 is allowed besides the 16-bit range; it can be written as a number or come from a name.
  bool ControlId(int* id) { return Int(id, -1, 0xFFFF, "control id"); }

  // Optional trailing ", style [, exstyle]".
  bool TrailingStyles(StyleValue* style, StyleValue* ex) {
    if (!IsPunct(",")) return true;
    Take();
    if (!Style(style)) return false;
    if (!IsPunct(",")) return true;
    Take();
    return Style(ex);
  }

  // One row for a control keyword whose fields follow the common order. Defaults is added to child
  // and visible, and HasText is false for keywords that begin directly with the id.
  struct Kind {
    const char* Word;
    ControlClass Class;
    DWORD Defaults;
    bool HasText;
  };

  // Reads one control in one of three layouts: CONTROL with an explicit class and its style before
  // the rectangle, ICON with an optional size, and the table's keywords. LTEXT "Name", 5, 10, 10,
  // 40, 8 becomes a static control with id 5 and the child, visible and group bits, 0x50020000,
  // plus SS_LEFT.
  bool Control(ControlTemplate* c) {
    static const Kind kKinds[] = {
        {"LTEXT", ControlClass::Static, SS_LEFT | kWsGroup, true},
        {"CTEXT", ControlClass::Static, SS_CENTER | kWsGroup, true},
        {"RTEXT", ControlClass::Static, SS_RIGHT | kWsGroup, true},
        {"PUSHBUTTON", ControlClass::Button, BS_PUSHBUTTON | kWsTabStop, true},
        {"DEFPUSHBUTTON", ControlClass::Button, BS_DEFPUSHBUTTON | kWsTabStop, true},
        {"CHECKBOX", ControlClass::Button, BS_CHECKBOX | kWsTabStop, true},
        {"AUTOCHECKBOX", ControlClass::Button, BS_AUTOCHECKBOX | kWsTabStop, true},
        {"RADIOBUTTON", ControlClass::Button, BS_RADIOBUTTON, true},
        {"AUTORADIOBUTTON", ControlClass::Button, BS_AUTORADIOBUTTON, true},
        {"GROUPBOX", ControlClass::Button, BS_GROUPBOX, true},
        {"EDITTEXT", ControlClass::Edit, ES_LEFT | kWsBorder | kWsTabStop, false},
        {"LISTBOX", ControlClass::ListBox, LBS_NOTIFY | kWsBorder, false},
        {"COMBOBOX", ControlClass::ComboBox, CBS_SIMPLE | kWsTabStop, false},
    };
    c->Line = next_.Line;
    if (next_.Kind != Tok::Word) return Fail("expected a control, found " + Describe(next_));
    std::string word = Upper(next_.Text);
    StyleValue style, ex;
    if (word == "CONTROL") {
      Take();
      if (!ControlText(&c->Text) || !Comma() || !ControlId(&c->Id) || !Comma()) return false;
      std::string cls;
      if (next_.Kind == Tok::String || next_.Kind == Tok::Word)
        cls = Upper(Take().Text);
      else
        return Fail("expected the control's class, found " + Describe(next_));
      if (!ClassByName(cls, &c->Class)) return Fail(c->Line, "unknown control class " + cls);
      if (!Comma() || !Style(&style) || !Comma()) return false;
      if (!Rect(&c->X, &c->Y, &c->Cx, &c->Cy)) return false;
      if (IsPunct(",")) {
        Take();
        if (!Style(&ex)) return false;
      }
      // CONTROL brings no class-specific defaults, so a tab stop or border has to be written out.
      // NOT WS_VISIBLE makes the control start hidden.
      c->Style = style.Apply(kWsChild | kWsVisible);
      c->ExStyle = ex.Apply(0);
      return true;
    }
    if (word == "ICON") {
      Take();
      c->Class = ControlClass::Static;
      if (!ControlText(&c->Text) || !Comma() || !ControlId(&c->Id) || !Comma()) return false;
      if (!Int(&c->X, -kMaxCoordinate, kMaxCoordinate, "x") || !Comma() ||
          !Int(&c->Y, -kMaxCoordinate, kMaxCoordinate, "y"))
        return false;
      // The size may be left out, in which case Cx and Cy keep the values the template started
      // with. Styles can follow only after a size, because the first number after the position is
      // read as the width.
      if (IsPunct(",")) {
        Take();
        if (!Int(&c->Cx, 0, kMaxCoordinate, "width") || !Comma() || !Int(&c->Cy, 0, kMaxCoordinate, "height"))
          return false;
        if (!TrailingStyles(&style, &ex)) return false;
      }
      c->Style = style.Apply(kWsChild | kWsVisible | SS_ICON);
      c->ExStyle = ex.Apply(0);
      return true;
    }
    for (const auto& k : kKinds) {
      if (word != k.Word) continue;
      Take();
      c->Class = k.Class;
      if (k.HasText && (!ControlText(&c->Text) || !Comma())) return false;
      if (!ControlId(&c->Id) || !Comma() || !Rect(&c->X, &c->Y, &c->Cx, &c->Cy)) return false;
      if (!TrailingStyles(&style, &ex)) return false;
      // The trailing style adjusts the keyword's defaults instead of replacing them: NOT
      // WS_TABSTOP on a PUSHBUTTON takes away that bit and leaves the others.
      c->Style = style.Apply(kWsChild | kWsVisible | k.Defaults);
      c->ExStyle = ex.Apply(0);
      return true;
    }
    return Fail("unknown control " + next_.Text);
  }

  // A control's text: a string, or a bare name or number (a bitmap or icon resource).
  bool ControlText(std::string* out) {
    if (next_.Kind == Tok::String || next_.Kind == Tok::Word) {
      *out = Take().Text;
      return true;
    }
    // The number becomes decimal digits whatever form it had, so 0x10 is kept as "16".
    if (next_.Kind == Tok::Number) {
      *out = std::to_string(Take().Number);
      return true;
    }
    return Fail("expected the control's text, found " + Describe(next_));
  }

  // `upper` must already be in upper case, and `out` is left alone when the name is unknown.
  // ControlClassName holds the reverse mapping, so a new class has to be added in both places.
  static bool ClassByName(const std::string& upper, ControlClass* out) {
    static const std::pair<const char*, ControlClass> kClasses[] = {
        {"BUTTON", ControlClass::Button},     {"STATIC", ControlClass::Static},
        {"EDIT", ControlClass::Edit},         {"LISTBOX", ControlClass::ListBox},
        {"COMBOBOX", ControlClass::ComboBox}, {"SCROLLBAR", ControlClass::ScrollBar},
    };
    for (const auto& [name, cls] : kClasses)
      if (upper == name) {
        *out = cls;
        return true;
      }
    return false;
  }

  const std::string& text_;
  // Used both for error messages and as the base folder for relative names.
  std::filesystem::path file_;
  Shared* shared_;
  int depth_;
  // Points just past next_, not at the token being parsed.
  std::size_t pos_ = 0;
  // The lexer's current line, which can be ahead of the token being parsed; errors about a token
  // use the line stored in it.
  int line_ = 1;
  int expressionDepth_ = 0;
  // Starts true so that a directive can open the file.
  bool atLineStart_ = true;
  Token next_;
  bool failed_ = false;
  ScriptError error_;
};

// The pointer leads into the map itself and is valid as long as that entry exists; an unknown id
// gives null.
template <class T>
const T* FindIn(const std::map<ResourceId, T>& table, const ResourceId& id) {
  auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

// Starts with an empty script, so lookups made before an install find nothing instead of meeting a
// null pointer.
std::unique_ptr<ResourceScript>& Installed() {
  static std::unique_ptr<ResourceScript> script = std::make_unique<ResourceScript>();
  return script;
}

}  // namespace

std::string ResourceId::ToString() const { return IsNumber ? std::to_string(Number) : Name; }

// Orders the map keys: numbers come before names, numbers go by value and names without regard to
// case. So 7 sorts before 101, 101 before "logo", and "LOGO" is the same key as "logo". Number 5
// and name "5" stay different keys.
bool operator<(const ResourceId& a, const ResourceId& b) {
  if (a.IsNumber != b.IsNumber) return a.IsNumber;
  if (a.IsNumber) return a.Number < b.Number;
  return CompareTextNoCase(a.Name, b.Name) < 0;
}

const char* ControlClassName(ControlClass c) {
  switch (c) {
    case ControlClass::Button: return "BUTTON";
    case ControlClass::Static: return "STATIC";
    case ControlClass::Edit: return "EDIT";
    case ControlClass::ListBox: return "LISTBOX";
    case ControlClass::ComboBox: return "COMBOBOX";
    case ControlClass::ScrollBar: return "SCROLLBAR";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "?";
}

const MenuTemplate* ResourceScript::FindMenu(const ResourceId& id) const { return FindIn(Menus, id); }
const DialogTemplate* ResourceScript::FindDialog(const ResourceId& id) const { return FindIn(Dialogs, id); }
const ResourceFile* ResourceScript::FindBitmap(const ResourceId& id) const { return FindIn(Bitmaps, id); }
const ResourceFile* ResourceScript::FindIcon(const ResourceId& id) const { return FindIn(Icons, id); }

std::string ScriptError::ToString() const { return File + ":" + std::to_string(Line) + ": " + Reason; }

bool ParseResourceScript(const std::string& text, const std::filesystem::path& file, const ScriptReader& reader,
                         ResourceScript* out, ScriptError* error) {
  // Parsing into a separate script leaves `out` untouched on failure, so a caller keeps what it
  // had. The reader is used for included files; the main text is passed in by the caller.
  ResourceScript staged;
  Shared shared{&staged, &reader, {}};
  Parser parser(text, file, &shared, 0);
  if (!parser.Run(error)) return false;
  *out = std::move(staged);
  return true;
}

bool LoadResourceScript(const std::filesystem::path& file, ResourceScript* out, ScriptError* error) {
  ScriptReader reader = [](const std::filesystem::path& p) -> std::optional<std::string> {
    // Binary mode keeps the bytes as they are in the file; the lexer skips carriage returns as
    // spaces.
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::optional<std::string> text = reader(file);
  if (!text) {
    if (error) *error = ScriptError{file.string(), 0, "cannot read the resource script"};
    return false;
  }
  return ParseResourceScript(*text, file, reader, out, error);
}

// Replaces the contents and destroys the old tables, so pointers obtained earlier from FindMenu,
// FindDialog, FindBitmap or FindIcon must not be used afterwards.
void InstallResourceScript(ResourceScript script) { *Installed() = std::move(script); }

// The reference itself stays valid across installs, because the script object is assigned to and
// not replaced.
const ResourceScript& Resources() { return *Installed(); }

}  // namespace platform
