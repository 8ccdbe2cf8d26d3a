#pragma once
// The supply phase that closes every player-turn: each unit of the side that did not move standing
// out of supply loses a step, or is eliminated when it has none to lose. No buttons; it ends by
// itself. In a live game the two copies then compare their counts.

#include <cstdint>

#include "phases/PhaseWindow.h"

constexpr std::uint16_t MsgSupplyResult = 45;

class TSupplyPhase : public TPhaseWindow {
 public:
  explicit TSupplyPhase(TWindow* parent);
  ~TSupplyPhase() override;
  void SetupWindow() override;
  bool CanClose() override;
  bool Find(TEventInfo& ev) override;

  void DoSupplyCheck();
  LRESULT EvGameMsg(WPARAM type, LPARAM);

  std::uint8_t RemoteDone = 0;
  std::uint8_t LocalDone = 0;
  std::uint8_t OwnElim = 0;
  std::uint8_t OwnAttrited = 0;
  std::uint8_t RemoteElim = 0;
  std::uint8_t RemoteAttrited = 0;
};

// Steps 1 and 2 of the check without a window: the rebuild of the assessed side's supply, then each
// unit out of supply in index order, through the host (boxes, redraws). Returns {eliminated, attrited}.
struct TSupplyLosses {
  int Eliminated = 0;
  int Attrited = 0;
};
TSupplyLosses ApplySupplyLosses(std::int16_t side);
