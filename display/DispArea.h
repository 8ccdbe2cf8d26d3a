#pragma once
// The unit detail area right of the map: up to four units of one side in one hex as large blocks with
// symbol, name, strength, move points and combat values. A click on a block hands the unit to the
// phase window. Also the blinking of one unit on the map.

#include <cstdint>

#include "model/HexPos.h"
#include "platform/win/Window.h"

struct TUnitRec;

// The blocks' places from the panel's width and the area's height: two columns and two rows sharing
// the room in three gaps (the rows' gaps at most 20 pixels).
void ComputeSlotPlaces(int panelW, int areaH, std::int16_t x[4], std::int16_t y[4]);

constexpr int DetailBlockW = 93, DetailBlockH = 106;

class TDispArea : public TWindow {
 public:
  TDispArea(TWindow* parent, int x, int y, int w, int h);
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;

  void DisplayHexUnits(std::int16_t side, const THexPos* hex);
  void DisplayUnitInSlot(TUnitRec* unit, std::int16_t slot);
  void ClearSlot(std::int16_t slot);
  void ClearAll();
  void HighlightUnit(TUnitRec* unit);
  void UnhighlightUnit(TUnitRec* unit);
  void DrawHighlight(TUnitRec* unit, TDC& dc);
  TUnitRec* GetUnitAtPoint(const TPoint& point) const;

  TUnitRec* SlotUnit[4] = {};
  std::uint8_t SlotMarked[4] = {};
  std::int16_t SlotX[4] = {};
  std::int16_t SlotY[4] = {};
  RECT SlotFrame[4] = {};
};

// Draws a unit's large block with its top-left at (x, y).
void DispDetailedUnit(const TUnitRec* unit, int x, int y, TDC& dc);

struct TBlinkState {
  TDispArea* DispArea = nullptr;
  TUnitRec* BlinkUnit = nullptr;
  THexPos BlinkHex;
  std::int16_t BlinkCount = 0;
  std::int16_t BlinkShown = 0;
  std::uint8_t BlinkLimited = 0;
  std::int16_t BlinkLeft = 0;
  bool BlinkTimerOn = false;
};
inline TBlinkState gBlink;
inline auto& DispArea = gBlink.DispArea;
inline auto& BlinkUnit = gBlink.BlinkUnit;
inline auto& BlinkHex = gBlink.BlinkHex;
inline auto& BlinkCount = gBlink.BlinkCount;
inline auto& BlinkShown = gBlink.BlinkShown;
inline auto& BlinkLimited = gBlink.BlinkLimited;
inline auto& BlinkLeft = gBlink.BlinkLeft;

void StartBlinkUnitOnMap(TUnitRec* unit, bool limited);
void StopBlinkUnitOnMap();
void BlinkTimerTick();
