#pragma once
// Nested message loops for dialogs, message boxes and the game's waits. See WindowSystem.h for
// RunModalLoop; this header is what game-side code includes.

#include <functional>

namespace platform {

// Dispatches messages until `done` returns true (checked after each message) or the quit request
// arrives; on the quit request it posts it again for the outer loops and returns false.
bool RunModalLoop(const std::function<bool()>& done);

}  // namespace platform
