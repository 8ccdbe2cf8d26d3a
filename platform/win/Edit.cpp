/*
 * Runs an edit control around a platform::EditText, which keeps the text, caret and selection,
 * while the code here adds what depends on pixels: measuring, scrolling, the system caret and
 * painting. Keys, mouse and messages alter Text first, then call Refresh, or Changed when the text
 * itself is different, to bring the scroll offsets, scroll bar, caret and picture into line with
 * it. SetupWindow builds Text anew from the window's style, so a setting that must last until then
 * has to be in the style or in a field.
 */
#include "platform/win/Edit.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Dc.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/ControlText.h"
#include "platform/text/Text.h"

namespace {

constexpr int kMargin = 2;

// Measures with the control's font on a scratch DC.
struct MeasureDC {
  HDC dc;
  HGDIOBJ old;
  // `dc` has to stay declared before `old`: members are initialised in the order of declaration,
  // and selecting the font needs the DC.
  explicit MeasureDC(HFONT f) : dc(CreateCompatibleDC(0)), old(SelectObject(dc, f)) {}
  ~MeasureDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

// Tab stops every eight average characters, as edit controls set them.
int TabStop(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int avg = platform::AverageCharWidthFromExtent(platform::TextWidth(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // At least 1, because the callers divide by it.
  return std::max(1, 8 * avg);
}

// The width of a line's start with its tabs expanded.
int TabbedWidth(HDC dc, const std::string& s) {
  int x = 0;
  std::size_t start = 0;
  int stop = 0;
  for (;;) {
    std::size_t tab = s.find('\t', start);
    x += platform::TextWidth(dc, s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return x;
    if (!stop) stop = TabStop(dc);
    // A tab goes to the next stop strictly beyond x, even when x is already on one: with stops
    // every 56 pixels, 10 goes to 56 and 56 goes to 112.
    x = (x / stop + 1) * stop;
    start = tab + 1;
  }
}

// Draws a line with its tabs expanded, from x; `origin` is where the line starts, for the stops.
void TabbedAt(HDC dc, int origin, int x, int y, const std::string& s, int before) {
  std::size_t start = 0;
  int at = before;
  int stop = 0;
  for (;;) {
    std::size_t tab = s.find('\t', start);
    std::string part = s.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    // Stops are counted from the line's start and `origin` is added only for drawing, so scrolling
    // sideways does not move them. The steps must match TabbedWidth, which places the caret and
    // the selection over this text.
    platform::TextAt(dc, origin + at, y, part);
    at += platform::TextWidth(dc, part);
    if (tab == std::string::npos) return;
    if (!stop) stop = TabStop(dc);
    at = (at / stop + 1) * stop;
    start = tab + 1;
  }
  (void)x;
}

}  // namespace

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, UINT textLimit, bool multiline)
    : TStatic(parent, id, text, x, y, w, h, 0), Text(multiline) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
  if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  TextLimit = textLimit;
  Text.SetText(Title);
  // The limit given counts one more than the characters allowed: 256 lets in 255. With 0, the
  // limit that EditText starts with stays.
  if (TextLimit) Text.SetLimit(TextLimit - 1);
}

TEdit::TEdit(TWindow* parent, int resourceId, UINT textLimit) : TStatic(parent, resourceId, 0) {
  TextLimit = textLimit;
}

void TEdit::SetupWindow() {
  DWORD style = GetStyle();
  // A template decides whether it has several lines; keep the text it was given.
  std::string initial = Title;
  // The new object knows nothing of the old one's read-only state or limit, so both are set again
  // below.
  Text = platform::EditText((style & ES_MULTILINE) != 0);
  Text.SetText(initial);
  Text.SetReadOnly((style & ES_READONLY) != 0);
  if (TextLimit) Text.SetLimit(TextLimit - 1);
  WantsVScroll = (style & WS_VSCROLL) != 0;
  TControl::SetupWindow();
  UpdateScrollBar();
}

UINT TEdit::GetDlgCode() const {
  UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Claiming all keys brings Enter to the edit as a new line; otherwise the dialog would use it
  // for its default button.
  if (MultiLine() && (GetStyle() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

int TEdit::LineHeightPx() const {
  MeasureDC m(GetFont());
  // Never 0, since VisibleLines and OffsetAt divide by it.
  return std::max(1, platform::LineHeight(m.dc));
}

RECT TEdit::TextRect() const {
  TRect r = GetClientRect();
  int edge = 0;  // the sunken edge is the window's frame
  RECT t{r.left + edge + kMargin, r.top + edge + 1, r.right - edge - kMargin, r.bottom - edge - 1};
  if (!MultiLine()) {
    // One line sits in the middle of the box.
    int lh = LineHeightPx();
    int inner = r.Height() - 2 * edge;
    // A 21-pixel box with a 13-pixel line starts the text at 4. A box lower than the line starts
    // it at the top, and the bottom is cut to the box.
    int top = r.top + edge + std::max(0, (inner - lh) / 2);
    t.top = top;
    t.bottom = std::min<LONG>(top + lh, r.bottom - edge);
  }
  return t;
}

int TEdit::VisibleLines() const {
  RECT t = TextRect();
  // Counts whole lines, so 40 pixels hold three lines of 13, but reports at least one for a tiny
  // box.
  return std::max(1, static_cast<int>((t.bottom - t.top) / LineHeightPx()));
}

int TEdit::XOfOffset(int line, std::size_t offsetInLine) const {
  MeasureDC m(GetFont());
  std::string s = Text.Line(line);
  // The result is measured from the line's start, before ScrollX is taken off. An offset past the
  // end counts as the end.
  return TabbedWidth(m.dc, s.substr(0, std::min(offsetInLine, s.size())));
}

std::size_t TEdit::OffsetAt(const TPoint& p) const {
  RECT t = TextRect();
  int line = MultiLine() ? FirstLine + static_cast<int>((p.y - t.top) / LineHeightPx()) : 0;
  // A drag may leave the box, so points above or below go to the first or last line. Text must
  // report at least one line, or the clamp's bounds would cross.
  line = std::clamp(line, 0, Text.LineCount() - 1);
  std::string s = Text.Line(line);
  MeasureDC m(GetFont());
  int x = p.x - t.left + ScrollX;
  std::size_t best = 0;
  for (std::size_t i = 1; i <= s.size(); ++i) {
    int w0 = TabbedWidth(m.dc, s.substr(0, i - 1));
    int w1 = TabbedWidth(m.dc, s.substr(0, i));
    // The caret goes to the nearer side of a character. With characters 6 pixels wide, x = 8 gives
    // offset 1 and x = 10 gives offset 2, as the middle of the second one is 9.
    if (x >= (w0 + w1) / 2) best = i;
  }
  return Text.LineIndex(line) + best;
}

void TEdit::ScrollToCaret() {
  RECT t = TextRect();
  int width = t.right - t.left;
  int line = Text.LineFromChar(Text.Caret());
  int x = XOfOffset(line, Text.Caret() - Text.LineIndex(line));
  // Jumps a quarter of the width further than needed, so that typing does not scroll at each
  // character. With a width of 100, a caret at 130 sets ScrollX to 55 and shows at 75.
  if (x - ScrollX > width - 1) ScrollX = x - width + width / 4;
  if (x - ScrollX < 0) ScrollX = std::max(0, x - width / 4);
  if (MultiLine()) {
    int vis = VisibleLines();
    if (line < FirstLine) FirstLine = line;
    if (line >= FirstLine + vis) FirstLine = line - vis + 1;
  }
}

void TEdit::UpdateScrollBar() {
  if (!HWindow || !MultiLine() || !WantsVScroll) return;
  int maxFirst = std::max(0, Text.LineCount() - VisibleLines());
  // Deleting lines can leave FirstLine past the new end, so it is pulled back before the bar shows
  // it.
  FirstLine = std::clamp(FirstLine, 0, maxFirst);
  ::SetScrollRange(HWindow, SB_VERT, 0, maxFirst, TRUE);
  ::RedrawWindow(HWindow, nullptr, 0, RDW_FRAME);  // the bar may have come or gone
  ::SetScrollPos(HWindow, SB_VERT, FirstLine, TRUE);
}

void TEdit::PlaceCaret() {
  // SetCaretPos names no window, so without this test it could move a caret that another control
  // made.
  if (!HWindow || !CaretMade) return;
  RECT t = TextRect();
  int line = Text.LineFromChar(Text.Caret());
  int x = t.left + XOfOffset(line, Text.Caret() - Text.LineIndex(line)) - ScrollX;
  int y = t.top + (line - FirstLine) * LineHeightPx();
  ::SetCaretPos(x, y);
}

void TEdit::Refresh() {
  // The order matters: the scroll offsets are settled first, then the bar may clamp FirstLine, and
  // the caret's position is worked out from the results.
  ScrollToCaret();
  UpdateScrollBar();
  PlaceCaret();
  if (HWindow) Invalidate(false);
}

void TEdit::Changed(bool byUser) {
  Title = Text.Text();
  if (byUser) Modified = true;
  Refresh();
  // Sent last, so that a handler finds Title, Modified and the scrolling up to date. Changes made
  // by the program send nothing and leave Modified alone.
  if (byUser) Notify(EN_CHANGE);
}

int TEdit::GetLineLength(int lineNumber) const {
  if (lineNumber < 0) lineNumber = Text.LineFromChar(Text.Caret());
  return static_cast<int>(Text.LineLength(lineNumber));
}

int TEdit::GetLineIndex(int lineNumber) const {
  if (lineNumber < 0) lineNumber = Text.LineFromChar(Text.Caret());
  std::size_t i = Text.LineIndex(lineNumber);
  return i == std::string::npos ? -1 : static_cast<int>(i);
}

bool TEdit::Create() {
  platform::UseClientEdge(Attr.Style, Attr.ExStyle);
  return TStatic::Create();
}

bool TEdit::GetLine(char* str, int strSize, int lineNumber) const {
  return Text.GetLine(lineNumber, str, strSize) >= 0;
}

bool TEdit::DeleteLine(int lineNumber) {
  if (lineNumber < 0) lineNumber = Text.LineFromChar(Text.Caret());
  if (!Text.DeleteLine(lineNumber)) return false;
  Changed(false);
  return true;
}

void TEdit::GetSelection(UINT& start, UINT& end) const {
  start = static_cast<UINT>(Text.SelStart());
  end = static_cast<UINT>(Text.SelEnd());
}

void TEdit::SetSelection(UINT start, UINT end) {
  // The all-ones value stands for the end of the text. It is turned into -1 by hand because a
  // wider `long` would keep it as a large positive number.
  Text.SetSel(static_cast<long>(start), end == 0xFFFFFFFFu ? -1 : static_cast<long>(end));
  Refresh();
}

void TEdit::Insert(const char* text) {
  // A null text replaces the selection with nothing, which deletes it.
  Text.ReplaceSel(text ? text : "");
  Changed(false);
}

void TEdit::SetReadOnly(bool readOnly) {
  Text.SetReadOnly(readOnly);
  DWORD style = GetStyle();
  style = readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY);
  if (HWindow) {
    SetWindowLongPtr(HWindow, GWL_STYLE, static_cast<LONG_PTR>(style));
    Invalidate();
  } else {
    // With no window yet, the flag waits in the style, where SetupWindow reads it when it rebuilds
    // Text.
    Attr.Style = style;
  }
}

void TEdit::SetTextLimit(UINT limit) { Text.SetLimit(limit); }

LRESULT TEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT: {
      const char* s = lParam ? reinterpret_cast<const char*>(lParam) : "";
      Text.SetText(s);
      FirstLine = 0;
      ScrollX = 0;
      Modified = false;
      // The base class gets the string as Text holds it, not the caller's, so the two cannot
      // differ.
      TWindow::WindowProc(msg, wParam, reinterpret_cast<LPARAM>(Text.Text().c_str()));
      Changed(false);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      if (!out || size <= 0) return 0;
      // The size includes the closing NUL: a buffer of 4 takes "hel" from "hello" and returns 3.
      int n = std::min(static_cast<int>(Text.Text().size()), size - 1);
      std::memcpy(out, Text.Text().data(), static_cast<std::size_t>(n));
      out[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Text.Text().size());
    case EM_GETSEL: {
      DWORD s = static_cast<DWORD>(Text.SelStart()), e = static_cast<DWORD>(Text.SelEnd());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = s;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = e;
      // The packed result has 16 bits for each end, so larger offsets are capped at 65535; the
      // pointers, when given, receive the full values.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(s, 0xFFFF)),
                                           static_cast<WORD>(std::min<DWORD>(e, 0xFFFF))));
    }
    case EM_SETSEL:
      Text.SetSel(static_cast<long>(static_cast<std::intptr_t>(wParam)), static_cast<long>(lParam));
      Refresh();
      return 0;
    case EM_REPLACESEL: Insert(reinterpret_cast<const char*>(lParam)); return 0;
    case EM_GETLINECOUNT: return Text.LineCount();
    case EM_LINEINDEX: return GetLineIndex(static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case EM_LINELENGTH: {
      // This message carries a character offset, not a line number as GetLineLength takes; a
      // negative one means the caret's line.
      std::intptr_t at = static_cast<std::intptr_t>(wParam);
      if (at < 0) return GetLineLength(-1);
      return static_cast<LRESULT>(Text.LineLength(Text.LineFromChar(static_cast<std::size_t>(at))));
    }
    case EM_LINEFROMCHAR: {
      std::intptr_t at = static_cast<std::intptr_t>(wParam);
      return Text.LineFromChar(at < 0 ? Text.Caret() : static_cast<std::size_t>(at));
    }
    case EM_GETLINE: {
      // The buffer's first word holds its size; the line is copied without a NUL.
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf) return 0;
      WORD size;
      // The size must be read before the text overwrites it, and is copied out because a char
      // buffer need not be aligned for a WORD.
      std::memcpy(&size, buf, sizeof size);
      int line = static_cast<int>(wParam);
      if (line < 0 || line >= Text.LineCount()) return 0;
      std::string s = Text.Line(line);
      std::size_t n = std::min<std::size_t>(s.size(), size);
      std::memcpy(buf, s.data(), n);
      return static_cast<LRESULT>(n);
    }
    case EM_LIMITTEXT: Text.SetLimit(static_cast<std::size_t>(wParam)); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(Text.Limit());
    case EM_GETFIRSTVISIBLELINE: return FirstLine;
    case EM_SETREADONLY: SetReadOnly(wParam != 0); return TRUE;
    case EM_GETMODIFY: return Modified ? TRUE : FALSE;
    case EM_SETMODIFY: Modified = wParam != 0; return 0;
    case EM_SCROLLCARET: Refresh(); return TRUE;
    default: return TStatic::WindowProc(msg, wParam, lParam);
  }
}

void TEdit::EvKeyDown(UINT key, UINT repeatCount, UINT flags) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  platform::EditKey k;
  switch (key) {
    case VK_LEFT: k = platform::EditKey::Left; break;
    case VK_RIGHT: k = platform::EditKey::Right; break;
    case VK_UP:
      if (!MultiLine()) return TControl::EvKeyDown(key, repeatCount, flags);
      k = platform::EditKey::Up;
      break;
    case VK_DOWN:
      if (!MultiLine()) return TControl::EvKeyDown(key, repeatCount, flags);
      k = platform::EditKey::Down;
      break;
    case VK_HOME: k = platform::EditKey::Home; break;
    case VK_END: k = platform::EditKey::End; break;
    case VK_DELETE: {
      // Delete alters the text, so it goes through Changed, and only if something was removed. The
      // movement keys need no more than Refresh.
      if (Text.Key(platform::EditKey::Delete)) Changed(true);
      return;
    }
    case VK_PRIOR:
    case VK_NEXT:
      if (MultiLine()) {
        // One step fewer than the lines in view, so that ten visible lines move the caret by nine
        // and keep one for context.
        for (int i = 0; i < VisibleLines() - 1; ++i)
          Text.Key(key == VK_PRIOR ? platform::EditKey::Up : platform::EditKey::Down, shift);
        Refresh();
      }
      return;
    case VK_RETURN:
      // EvChar puts in the line break when the character arrives; acting here as well would add a
      // second one.
      if (MultiLine() && (GetStyle() & ES_WANTRETURN)) return;  // the character follows
      return TControl::EvKeyDown(key, repeatCount, flags);
    default: return TControl::EvKeyDown(key, repeatCount, flags);
  }
  Text.Key(k, shift);
  Refresh();
}

void TEdit::EvChar(UINT key, UINT, UINT) {
  if (key == 8) {
    if (Text.Key(platform::EditKey::Back)) Changed(true);
    return;
  }
  if (key == '\r') {
    if (MultiLine() && (GetStyle() & ES_WANTRETURN) && Text.NewLine()) Changed(true);
    return;
  }
  // Drops control characters, the tab among them, and codes that would not survive the cast to
  // char.
  if (key < 32 || key > 255) return;
  // Leaving here keeps a read-only edit whose text is at the limit from sending EN_MAXTEXT.
  if (Text.ReadOnly()) return;
  if (!MultiLine() && !(GetStyle() & ES_AUTOHSCROLL)) {
    // Without scrolling, the line may not grow past the box.
    RECT t = TextRect();
    // Builds the text as it would be with the selection replaced, so typing over a selection is
    // allowed whenever the result fits.
    std::string after = Text.Text().substr(0, Text.SelStart()) + static_cast<char>(key) + Text.Text().substr(Text.SelEnd());
    MeasureDC m(GetFont());
    if (platform::TextWidth(m.dc, after) > t.right - t.left) return;
  }
  if (Text.Type(static_cast<char>(key)))
    Changed(true);
  else if (Text.Text().size() >= Text.Limit())
    Notify(EN_MAXTEXT);
}

void TEdit::EvLButtonDown(UINT, const TPoint& p) {
  // The focus is taken before the selection is set, because EvSetFocus makes the caret and may
  // select the whole text.
  if (::GetFocus() != HWindow) SetFocus();
  std::size_t at = OffsetAt(p);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  // With Shift the old anchor stays and the selection stretches to the mouse; otherwise both ends
  // meet at the click.
  Text.SetSel(shift ? static_cast<long>(Text.Anchor()) : static_cast<long>(at), static_cast<long>(at));
  Selecting = true;
  TWindow::SetCapture();
  Refresh();
}

void TEdit::EvLButtonDblClk(UINT mods, const TPoint& p) {
  // A double click takes the word under the mouse.
  EvLButtonDown(mods, p);
  const std::string& s = Text.Text();
  // Widens both ways from the caret up to a blank, tab or line break. In "one two" a caret at 5
  // gives 4 to 7; between two blanks nothing is selected.
  std::size_t at = Text.Caret(), a = at, b = at;
  auto isWord = [&](std::size_t i) { return i < s.size() && s[i] != ' ' && s[i] != '\r' && s[i] != '\n' && s[i] != '\t'; };
  while (a > 0 && isWord(a - 1)) --a;
  while (isWord(b)) ++b;
  Text.SetSel(static_cast<long>(a), static_cast<long>(b));
  Refresh();
}

void TEdit::EvMouseMove(UINT, const TPoint& p) {
  if (!Selecting) return;
  Text.SetSel(static_cast<long>(Text.Anchor()), static_cast<long>(OffsetAt(p)));
  Refresh();
}

void TEdit::EvLButtonUp(UINT, const TPoint&) {
  // A button pressed elsewhere may be let go over this edit, and that must not release a capture
  // it did not take.
  if (!Selecting) return;
  Selecting = false;
  ReleaseCapture();
}

void TEdit::EvSetFocus(HWND) {
  platform::NoteDialogFocus(HWindow);
  ::CreateCaret(HWindow, 0, 1, LineHeightPx());
  // Has to be set before PlaceCaret, which does nothing without it.
  CaretMade = true;
  PlaceCaret();
  ::ShowCaret(HWindow);
  // Tabbing into a one-line edit selects all of it.
  if (!MultiLine() && !Selecting && GetKeyState(VK_LBUTTON) >= 0) Text.SetSel(0, -1);
  Refresh();
  Notify(EN_SETFOCUS);
}

void TEdit::EvKillFocus(HWND) {
  if (CaretMade) {
    ::DestroyCaret();
    CaretMade = false;
  }
  // Paint shows the selection only with the focus, so it has to be drawn again without it.
  Invalidate(false);
  Notify(EN_KILLFOCUS);
}

// A new size changes the width and the number of visible lines, so the caret may need scrolling
// back into view.
void TEdit::EvSize(UINT, const TSize&) { Refresh(); }

void TEdit::EvVScroll(UINT code, UINT pos, HWND) {
  int vis = VisibleLines();
  int maxFirst = std::max(0, Text.LineCount() - vis);
  int first = FirstLine;
  switch (code) {
    case SB_LINEUP: --first; break;
    case SB_LINEDOWN: ++first; break;
    case SB_PAGEUP: first -= std::max(1, vis - 1); break;
    case SB_PAGEDOWN: first += std::max(1, vis - 1); break;
    case SB_THUMBPOSITION:
    // The bar's range is 0 to maxFirst, so its position is a line number as it stands.
    case SB_THUMBTRACK: first = static_cast<int>(pos); break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = maxFirst; break;
    default: return;
  }
  FirstLine = std::clamp(first, 0, maxFirst);
  UpdateScrollBar();
  // Refresh would not do here: its ScrollToCaret would drag the view back to the caret's line.
  PlaceCaret();
  Invalidate(false);
}

void TEdit::Paint(TDC& tdc, bool, TRect&) {
  HDC dc = tdc.GetHDC();
  TRect r = GetClientRect();
  bool enabled = Enabled();
  bool readOnly = Text.ReadOnly();
  RECT inside = r;
  COLORREF bg = (enabled && !readOnly) ? platform::kWindow : platform::kFace;
  COLORREF textColor =
      PrepareColors(dc, readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, inside, bg, platform::kWindowText);
  // Comes after PrepareColors, so that a disabled edit is grey whatever text colour that returned.
  if (!enabled) textColor = platform::kGrayText;
  HGDIOBJ oldFont = ::SelectObject(dc, GetFont());
  RECT t = TextRect();
  int saved = SaveDC(dc);
  IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
  int lh = LineHeightPx();
  int lines = Text.LineCount();
  bool showSel = HasFocus() && Text.HasSelection();
  std::size_t selA = Text.SelStart(), selB = Text.SelEnd();
  SetBkMode(dc, TRANSPARENT);
  for (int line = FirstLine; line < lines; ++line) {
    int y = t.top + (line - FirstLine) * lh;
    if (y >= inside.bottom) break;
    std::string s = Text.Line(line);
    std::size_t start = Text.LineIndex(line);
    int x = t.left - ScrollX;
    SetTextColor(dc, textColor);
    TabbedAt(dc, x, x, y, s, 0);
    if (showSel) {
      // Cuts the selection down to this line. For a selection of 5 to 20 and a line of 6
      // characters starting at 10, a is 0 and b is 6.
      std::size_t a = std::clamp(selA, start, start + s.size()) - start;
      std::size_t b = std::clamp(selB, start, start + s.size()) - start;
      if (b > a) {
        int xa = x + TabbedWidth(dc, s.substr(0, a));
        int xb = x + TabbedWidth(dc, s.substr(0, b));
        platform::FillSolid(dc, RECT{xa, y, xb, y + lh}, platform::kSelection);
        SetTextColor(dc, platform::kSelectionText);
        int saved2 = SaveDC(dc);
        IntersectClipRect(dc, xa, y, xb, y + lh);
        // The whole line is drawn a second time, clipped to the selected block, so that its
        // letters and tabs fall exactly where the first pass put them.
        TabbedAt(dc, x, x, y, s, 0);
        // Undoes the inner clip alone; the clip to the box still holds for the lines that follow.
        RestoreDC(dc, saved2);
      }
    }
    if (!MultiLine()) break;
  }
  RestoreDC(dc, saved);
  ::SelectObject(dc, oldFont);
}
