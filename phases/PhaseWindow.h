#pragma once
// The base of every phase window. It sits in the phase area right of the map's overview, exists once
// at a time, takes game messages when asked to, and its closing hands over to the sequencer: the
// main window gets WM_NEXTPHASE and runs the next step.

#include <cstdint>

#include "platform/win/Window.h"

constexpr int IDC_ENDPHASE = 801;
constexpr int IDC_PHASECANCEL = 802;
constexpr int IDC_PHASE3 = 803;
constexpr int IDC_PHASE4 = 804;
constexpr int IDC_PHASE5 = 805;
constexpr int IDC_PHASE6 = 806;
constexpr int IDC_PHASE7 = 807;

// The y of the three button rows, and a button's height.
constexpr int PhaseBtnRow1 = 8, PhaseBtnRow2 = 36, PhaseBtnRow3 = 64;
constexpr int PhaseBtnHeight = 24;

// A window's flag held set for a scope: a step whose sends may run a nested message loop, in which
// the window's other input must wait.
class TFlagHold {
 public:
  explicit TFlagHold(std::uint8_t& flag) : Flag(flag) { Flag = 1; }
  ~TFlagHold() { Flag = 0; }
  TFlagHold(const TFlagHold&) = delete;
  TFlagHold& operator=(const TFlagHold&) = delete;

 private:
  std::uint8_t& Flag;
};

class TPhaseWindow : public TWindow {
 public:
  TPhaseWindow(TWindow* parent, bool msgTarget);
  ~TPhaseWindow() override;

  void SetupWindow() override;
  void CleanupWindow() override;
  bool Find(TEventInfo& ev) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;

  virtual bool CanUndo() { return false; }  // the phase can take back its last action
  virtual void Undo() {}

  LRESULT EvEndPhase(WPARAM, LPARAM);
  void CmEndPhase();

  std::uint8_t MsgTarget = 0;
  // Set on a window replaced by a second one: its end starts no next phase.
  std::uint8_t Superseded = 0;
};

struct TPhaseState {
  TPhaseWindow* PhaseWin = nullptr;
  std::uint8_t PhaseWinExists = 0;
  std::int32_t PhaseBtnWidth = 0;
  std::int32_t PhaseBtnX = 0;
};
inline TPhaseState gPhase;
inline auto& PhaseWin = gPhase.PhaseWin;
inline auto& PhaseWinExists = gPhase.PhaseWinExists;
inline auto& PhaseBtnWidth = gPhase.PhaseBtnWidth;
inline auto& PhaseBtnX = gPhase.PhaseBtnX;

// A box owned by the main window (or by the screen when there is none); returns the button pressed.
int PhaseBox(const char* text, const char* caption, UINT type);

// A phase-end message: the type with two zero bytes. Sends nothing in Solitaire.
void SendPhaseMsg(std::uint16_t type);
// Takes a message without data (a phase-end message) out of the slot; nothing in Solitaire.
void ConsumePhaseMsg();
// A message of a type the phase does not expect: taken out of the slot, then "%s : Bad Msg = %d" in
// the error strip. The phase goes on.
void ReportBadMsg(const char* tag, std::uint16_t type);
// A message of an expected type whose contents fail their checks (length, values): taken out and
// reported by the comms table (in a two-copy game that is a box, or the end of a PBEM replay).
void RejectBadMsg(const char* tag, std::uint16_t type, std::uint16_t length);
