#pragma once
// The game date: a turn is half a month.

#include <cstddef>
#include <cstdint>

#include "model/FieldCodec.h"

struct TGameDate {
  std::int16_t Year = 0;
  std::uint16_t Month = 0;  // 0 January .. 11 December
  std::uint16_t Half = 0;   // 1 or 2
  friend bool operator==(const TGameDate&, const TGameDate&) = default;
};

template <>
struct Layout<TGameDate> {
  static constexpr std::size_t Size = 6;
  static constexpr std::array Fields{Field<&TGameDate::Year>("Year", 0), Field<&TGameDate::Month>("Month", 2),
                                     Field<&TGameDate::Half>("Half", 4)};
};

constexpr std::uint16_t MonthJan = 0, MonthMar = 2, MonthApr = 3, MonthMay = 4, MonthJun = 5, MonthOct = 9,
                        MonthNov = 10, MonthDec = 11;

extern const char* const MonthNames[12];

// a is not later than b by year and month; the half is not compared.
bool DateLE(const TGameDate& a, const TGameDate& b);

// Half 1 becomes half 2; half 2 becomes half 1 of the next month, December going on to January.
void AdvanceHalfMonth(TGameDate* date);

// "Jun II 1941": the month's short name, "I" or "II" for the half, the year. Writes at most size bytes,
// always terminated; a month outside 0..11 shows as "???".
void FormatGameDate(char* buf, std::size_t size, const TGameDate* date);
template <std::size_t N>
void FormatGameDate(char (&buf)[N], const TGameDate* date) {
  FormatGameDate(buf, N, date);
}

// A date a saved game or a unit file may hold: month 0..11, half 1 or 2.
bool IsValidGameDate(const TGameDate& d);
