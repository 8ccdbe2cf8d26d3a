#pragma once
// The terrain window: one hex up close, with its hexsides, rail lines, crossings, control, supply and
// values; its caption names the hex's country and number, or its exit zone. While it is open, a click
// on the map shows the clicked hex here.

#include <cstdint>
#include <string>

#include "model/HexPos.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/win/Window.h"

std::string TerrainWnCaption(const THexPos& hex);

class TTerrainWn : public TWindow {
 public:
  TTerrainWn(TWindow* parent, const THexPos& hex);
  ~TTerrainWn() override;
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void SetHex(const THexPos& hex);
  void BuildHexImage();

  THexPos Hex;
  TBitmap* FrameMask = nullptr;
  TBitmap* Picture = nullptr;
  TBitmap* HexMaskBmp = nullptr;
  TBitmap* HexSideMasks[7] = {};
  TBitmap* RailSeaSym = nullptr;
  bool OwnMarkers = false;
  TBitmap* SovStar = nullptr;
  TBitmap* GermSym = nullptr;
};

struct TTerrainWnState {
  TTerrainWn* TerrainWn = nullptr;
  std::uint8_t TerrainWnOpen = 0;
  std::uint8_t TerrainWnExists = 0;
};
inline TTerrainWnState gTerrainWn;
inline auto& TerrainWn = gTerrainWn.TerrainWn;
inline auto& TerrainWnOpen = gTerrainWn.TerrainWnOpen;
inline auto& TerrainWnExists = gTerrainWn.TerrainWnExists;

// The menu's command: a terrain window showing the hex, unless one is open.
void OpenTerrainWn(TWindow* parent, const THexPos& hex);
