#pragma once
// The two small windows that keep the two copies of a two-player game in agreement: TScenExWn sends
// this copy's scenario record and checks the other's, in either order; TWeatherWn waits for the
// weather roll the other copy made (or the move file holds) and applies it.

#include <cstdint>
#include <vector>

#include "phases/PhaseWindow.h"
#include "phases/ScenData.h"

class TScenExWn : public TPhaseWindow {
 public:
  explicit TScenExWn(TWindow* parent);
  ~TScenExWn() override;
  void SetupWindow() override;
  bool CanClose() override;
  bool Find(TEventInfo& ev) override;

  LRESULT EvSendScenData(WPARAM, LPARAM);
  LRESULT EvGameMsg(WPARAM type, LPARAM length);
  void GetScenData();

  std::int16_t ScenCode = 0;
  std::uint8_t Received = 0;
  std::uint8_t Sent = 0;
  std::uint16_t OtherType = 0;
  TScenDataRec OwnRec;
  std::vector<std::uint8_t> OtherRec;  // the payload received, replaced by a later one
};

class TWeatherWn : public TPhaseWindow {
 public:
  explicit TWeatherWn(TWindow* parent);
  bool CanClose() override { return Done != 0; }
  bool Find(TEventInfo& ev) override;
  LRESULT GetWeather(WPARAM type, LPARAM length);

  std::uint8_t Done = 0;
};

// The record check of the scenario exchange on the other copy's message: the boxes it shows, and
// whether the copies are incompatible. Pure but for the boxes and OpponentName.
bool CheckOtherScenData(std::uint16_t type, const std::vector<std::uint8_t>& payload, const TScenDataRec& own);
