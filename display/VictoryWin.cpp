/*
 * Shows both sides' victory points as a table, with the victory level below it once the result is
 * final. The standings are calculated when the window is constructed and again when it turns
 * final; repaints in between reuse them. VictoryWinCells turns them into texts, hiding some of the
 * opponent's figures, and Paint lays the texts out. A file-local pointer and the shared open flag
 * keep it to one window.
 */
#include "display/VictoryWin.h"

#include <cstdio>

#include "display/PromptArea.h"
#include "model/ModelState.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"

TCellGrid VictoryWinCells(const VictoryStandings& v, bool final) {
  TCellGrid g(3, 10);
  const char* heads[10] = {"Side", "Prod", "HQ's", "Elim", "Unbuilt", "Unsup", "Rest", "W41*", "HC", "Total"};
  for (int c = 0; c < 10; ++c) g.Set(0, c, heads[c]);
  for (int s = 0; s < 2; ++s) {
    const int r = s + 1;
    const bool shown = final || s == LocalSide || PlayMode == ModeSolitaire;
    g.Set(r, 0, s == 0 ? "Soviets" : "Germans");
    g.Set(r, 1, std::to_string(v.Prod[s]));
    g.Set(r, 2, shown ? std::to_string(v.HQs[s]) : "??");
    g.Set(r, 3, std::to_string(v.Elim[s]));
    g.Set(r, 4, std::to_string(v.Unbuilt[s]));
    g.Set(r, 5, std::to_string(v.Unsup[s]));
    // Rest counts for the Germans and W41 for the Soviets only; the other side's cell stays blank.
    g.Set(r, 6, s == SideGerman ? std::to_string(v.Rest[s]) : " ");
    g.Set(r, 7, s == SideSoviet ? std::to_string(v.W41[s]) : " ");
    if (s == SideGerman)
      g.Set(r, 8, v.Winter1944 ? "**" : std::to_string(v.Handicap));
    else
      g.Set(r, 8, " ");
    // The Winter 1944 case has no numeric total, so both sides show asterisks.
    if (v.Winter1944)
      g.Set(r, 9, "**");
    else
      g.Set(r, 9, std::to_string(v.Total[s]) + (shown ? "" : "+"));
  }
  return g;
}

std::string VictoryLevelText(const VictoryStandings& v) {
  static const char* const words[4] = {"Draw", "Marginal", "Major", "Decisive"};
  std::string text = "Victory Level : ";
  if (VictoryLevel != 0) text += VictoryWinner == SideSoviet ? "Soviet " : "German ";
  if (v.NoDecision) return text + "Unknown";
  // Keeps the index inside the word table; a level out of range reads as a draw. Level 2 for the
  // Soviets with a margin of 15 ends in "Soviet Major +15".
  const int level = VictoryLevel >= 0 && VictoryLevel <= 3 ? VictoryLevel : 0;
  char margin[16];
  std::snprintf(margin, sizeof margin, " +%d", v.Margin);
  return text + words[level] + margin;
}

namespace {

constexpr int kFirstColumnW = 80, kColumnW = 60, kRowH = 20;
// 80 + 9 * 60 = 620 pixels, also the width the level's line is centred in.
constexpr int kTableW = kFirstColumnW + 9 * kColumnW;
// The table of 3 rows and the level's line below it.
TSize VictoryWinClientSize() { return TSize(kTableW, 3 * kRowH + 22); }

class TVictoryWn : public TWindow {
 public:
  TVictoryWn(TWindow* parent, bool final) : TWindow(parent, "Victory Points"), Final(final) {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    Attr.X = 40;
    Attr.Y = 60;
    // The client area holds the table and the level's line below it, borders and all.
    const TSize client = VictoryWinClientSize();
    RECT r{0, 0, client.cx, client.cy};
    // Grows the rectangle outward by caption and borders, so left and top turn negative; hence the
    // subtractions for the outer size.
    AdjustWindowRectEx(&r, Attr.Style, FALSE, Attr.ExStyle);
    Attr.W = r.right - r.left;
    Attr.H = r.bottom - r.top;
    SetFlag(wfDeleteOnClose);
    CalcVictory(&Standings);
  }
  ~TVictoryWn() override;
  void SetupWindow() override {
    TWindow::SetupWindow();
    SetBkgndColor(0xC0C0C0);
    VictoryWnOpen = 1;
  }
  void CleanupWindow() override {
    // Marks the window closed as soon as its handle goes, before the object itself is deleted.
    VictoryWnOpen = 0;
    TWindow::CleanupWindow();
  }
  void Paint(TDC& dc, bool, TRect&) override {
    Standings.Final = Final;
    TBrush grey{TColor(0xC0C0C0)};
    // One brush serves the cells of the whole table. It must be deselected before it goes out of
    // scope at the end of Paint.
    dc.SelectObject(grey);
    SetBkMode(dc, TRANSPARENT);
    const TCellGrid g = VictoryWinCells(Standings, Final);
    for (int r = 0; r < g.Rows; ++r) {
      SetTextColor(dc, r == 0 ? 0x00FFFF : 0x000000);
      int x = 0;
      for (int c = 0; c < g.Cols; ++c) {
        const int w = c == 0 ? kFirstColumnW : kColumnW;
        // The right and bottom edges are exclusive, so neighbouring cells touch without
        // overlapping.
        dc.Rectangle(x, r * kRowH, x + w, r * kRowH + kRowH);
        DrawCenteredText(dc, g.At(r, c).c_str(), x, r * kRowH + 2, w);
        x += w;
      }
    }
    if (Final) DrawCenteredTextColor(dc, VictoryLevelText(Standings).c_str(), 0, 3 * kRowH + 2, kTableW, 0x0000FF);
    dc.RestoreBrush();
  }
  // Turns an open interim window into the final one: the points are calculated anew and painted
  // before the call returns.
  void MakeFinal() {
    Final = true;
    CalcVictory(&Standings);
    Invalidate(true);
    UpdateWindow();
  }

  VictoryStandings Standings;
  bool Final;
};

TVictoryWn* VictoryWn = nullptr;
// Defined after the class because it needs the pointer declared just above. Closing deletes the
// object, and this keeps the pointer from dangling.
TVictoryWn::~TVictoryWn() {
  if (VictoryWn == this) VictoryWn = nullptr;
}

}  // namespace

void OpenVictoryWn(TWindow* parent, bool final) {
  if (VictoryWnOpen && VictoryWn) {
    // The change goes one way: a later call without final leaves a final window as it is.
    if (final) VictoryWn->MakeFinal();
    return;
  }
  VictoryWn = new TVictoryWn(parent, final);
  VictoryWn->Create();
}

void RaiseVictoryWn() {
  if (VictoryWnOpen && VictoryWn && VictoryWn->HWindow) VictoryWn->BringWindowToTop();
}
