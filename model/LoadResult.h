#pragma once
// What a loader returns: 0, or the loader's numeric code with a message that says what was wrong.

#include <cstdarg>
#include <cstdio>

struct LoadResult {
  int Code = 0;
  char Message[192] = {};
  bool Ok() const { return Code == 0; }
};

inline LoadResult LoadOk() { return {}; }

[[gnu::format(printf, 2, 3)]] inline LoadResult LoadFail(int code, const char* format, ...) {
  LoadResult r;
  r.Code = code;
  va_list args;
  va_start(args, format);
  std::vsnprintf(r.Message, sizeof r.Message, format, args);
  va_end(args);
  return r;
}
