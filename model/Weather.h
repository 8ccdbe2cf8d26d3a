#pragma once
// The turn's date and weather, and the HQ values the weather decides.

#include <cstdint>

#include "model/UnitRec.h"

constexpr std::uint16_t MsgWeatherRoll = 13;

void AdvanceTurnDate();
// Two dice from the bare generator, sent to the other copy, which waits for it.
void RollWeather();
// Weather from the roll's parity and the month, then the current terrain of every hex.
void CWRoll(std::int16_t roll);
// A hex's terrain in the weather: mud turns open ground to marsh, snow freezes marsh to forest.
std::uint16_t TerrainInWeather(std::uint16_t base, std::uint32_t weather);
void ShowWeatherMsg();
std::int16_t GetFirstPlayer();
void CalcHQVal(TUnitRec* hq);
bool ChkBlitzHQs(std::int16_t side);
bool StartBlitzHQs();
// The month's weather for a roll 2..12.
std::uint32_t WeatherForRoll(std::uint16_t month, std::int16_t roll);
