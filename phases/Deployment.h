#pragma once
// What the deployment phase shares with the windows: the start-line marks and the steps still to
// adjust per unit class. Both stay clear until a deployment runs.

#include <cstdint>

struct TDeploymentState {
  std::uint8_t StartLineMarks = 0;     // blocks of units placed beyond the start line show white
  std::int16_t SizesToAdjust[7] = {};  // by unit class: 0 satellite, 1..6 unit type
};
inline TDeploymentState gDeployment;
inline auto& StartLineMarks = gDeployment.StartLineMarks;
inline auto& SizesToAdjust = gDeployment.SizesToAdjust;
