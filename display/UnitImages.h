#pragma once
// Every unit's 14 x 19 block in one off-screen sheet, composed when what it shows changes and copied
// wherever the map draws the unit at the Tac scale; and the thirteen bitmaps of the large blocks.

#include <cstdint>

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiObjects.h"

struct TUnitRec;

constexpr int UnitSheetW = 288, UnitSheetH = 152;
constexpr int UnitBlockW = 14, UnitBlockH = 19;

enum UnitBitmapId {
  BmpHQ, BmpHQAct, BmpInf, BmpArmor, BmpMech, BmpCav, BmpShock, BmpCoastal, BmpSiege, BmpMtn, BmpPara,
  BmpRusUnit, BmpGermUnit, UnitBitmapCount
};
// Resource names in the order of InitUnitImages' error codes (2 + index).
extern const char* const UnitBitmapNames[UnitBitmapCount];

struct TUnitImagesState {
  TBitmap* UnitSheet = nullptr;
  TMemoryDC* UnitSheetDC = nullptr;
  TBitmap* UnitBitmaps[UnitBitmapCount] = {};
};
inline TUnitImagesState gUnitImages;
inline auto& UnitSheet = gUnitImages.UnitSheet;
inline auto& UnitSheetDC = gUnitImages.UnitSheetDC;
inline auto& UnitBitmaps = gUnitImages.UnitBitmaps;

// Makes the sheet, writes every unit's place in it, loads the bitmaps: 0, or the first failure's code
// (1 the sheet, 2.. the bitmaps in order).
std::int16_t InitUnitImages();
void FreeUnitImages();
// Composes the unit's block with its top-left at (x, y).
void MakeUnit(const TUnitRec* unit, std::int16_t x, std::int16_t y, TDC& dc);
// The unit's block in the sheet again; the unit's hex on the map must be redrawn after it.
void RedrawUnitImageInSheet(const TUnitRec* unit);
