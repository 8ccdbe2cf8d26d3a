#pragma once
// The platform implements the calls, flags and values the game uses and no more. A call outside that
// set reports itself: a debug build stops at once, naming the call and the value; a release build
// writes the same line to stderr and the call fails by its return value.

namespace platform {

void Unsupported(const char* call, long long value);

}  // namespace platform
