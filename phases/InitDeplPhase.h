#pragma once
// The initial deployment of one side before the first turn. In a scenario the player places every
// unit on a hex the side holds and may shift steps between units of one class; in the campaign every
// unit stands in its area already and may be moved within it. Each placement goes to the other copy;
// a whole deployment can be saved to and loaded from a set-up file (InitDeplSetups.cpp).

#include <cstdint>

#include "model/SetupFile.h"
#include "phases/PhaseWindow.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Menu.h"

struct TUnitRec;
class TButton;

// The window's panel, repainted after every change of the selection.
struct TInitDeplState {
  RECT InitDeplRect = {};
};
inline TInitDeplState gInitDepl;
inline auto& InitDeplRect = gInitDepl.InitDeplRect;

class TInitDeplPhase : public TPhaseWindow {
 public:
  explicit TInitDeplPhase(TWindow* parent);
  ~TInitDeplPhase() override;

  void SetupWindow() override;
  void CleanupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  bool CanClose() override;
  bool Find(TEventInfo& ev) override;

  void CmIncSize();
  void CmDecSize();
  void CmCancel();
  LRESULT EvMapClick(WPARAM, LPARAM);
  LRESULT EvUnitClick(WPARAM, LPARAM);
  LRESULT EnDepl(WPARAM, LPARAM);
  LRESULT LoadSetup(WPARAM, LPARAM);
  LRESULT SaveSetup(WPARAM, LPARAM);

  // Puts the packed set-up of the side on the map (a load here, or the other copy's).
  void ApplySetup(const TPackedSetup& setup, int side);
  // The checks of a finished deployment; with show the first failure goes to the error strip.
  bool VerifyDeployment(bool show);

  std::uint8_t Replaying = 0;
  std::uint16_t AdjustState = 0;
  TUnitRec* SelUnit = nullptr;
  std::uint16_t CurCategory = 0;
  std::uint16_t AvailUnit[5] = {};
  std::uint8_t SizeChanged[80] = {};
  std::uint8_t LocalDone = 0;
  std::uint8_t OtherDone = 0;
  // Set while the own end is being sent: the other side's end that arrives meanwhile is left to it.
  std::uint8_t Ending = 0;
  std::uint8_t Summer41Rule = 0;
  std::uint8_t AllPlaced = 0;
  std::uint8_t OrderShown = 0;
  HBRUSH RedBrush = 0;
  HBRUSH GreyBrush = 0;
  std::int16_t ZoneShown = 0;
  HMENU SetupsMenu = 0;
  TButton* CancelBtn = nullptr;
  TButton* EndPhaseBtn = nullptr;
  TButton* IncBtn = nullptr;
  TButton* DecBtn = nullptr;

 private:
  int ShownSide() const;
  void ShowDeployOrder();
  void ShowAvailUnits();
  void SelectNextUnit(int category);
  void EnterReadjust();
  void ScenMapXY(int x, int y, TUnitRec* unit);
  void ChangeSize(int delta);
  void StartAdjust();
  void SelectAdjustUnit(int x, int y, TUnitRec* unit);
  void GDState();
  void GetDest(int x, int y, TUnitRec* unit);
  void ShowZone(int code, HBRUSH brush);
  void MoveUnitTo(TUnitRec* unit, const THexPos& hex);
  void SendAdjustedUnits();
  void FinishDeployment();
  void RepaintPanel();
  void MakeButton(TButton*& button, int id, const char* text, int y);
  void DropButton(TButton*& button);
  void RemoveSetupsMenu();
};
