/*
 * Compares, advances, prints and validates half-month dates, working only on the arguments and the
 * month-name table.
 */
#include "model/GameDate.h"

#include <cstdio>

const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool DateLE(const TGameDate& a, const TGameDate& b) {
  if (a.Year != b.Year) return a.Year < b.Year;
  return a.Month <= b.Month;
}

void AdvanceHalfMonth(TGameDate* date) {
  if (date->Half == 1) {
    date->Half = 2;
    return;
  }
  date->Half = 1;
  // The test is >= so that a month already past December also wraps to January of the next year.
  if (date->Month >= 11) {
    date->Month = 0;
    ++date->Year;
  } else {
    ++date->Month;
  }
}

void FormatGameDate(char* buf, std::size_t size, const TGameDate* date) {
  if (!buf || size == 0) return;
  // Month is unsigned, so this one bound covers each index outside the table.
  const char* month = date->Month < 12 ? MonthNames[date->Month] : "???";
  std::snprintf(buf, size, date->Half == 1 ? "%s I %d" : "%s II %d", month, static_cast<int>(date->Year));
}

bool IsValidGameDate(const TGameDate& d) { return d.Month <= 11 && (d.Half == 1 || d.Half == 2); }
