#pragma once
// The HQ activation phase's messages from the other copy, decoded and checked whole before anything
// changes. Each decoder answers null, or the reason the message is refused.

#include <cstddef>
#include <cstdint>

#include "phases/HQActChecks.h"

// An activation of an inactive HQ of `side` on the map, staying or going to a neighbouring hex.
const char* DecodeHQActivated(int side, const std::uint8_t* data, std::size_t length, THQActivatedMsg* out);
// A take-back of `side`'s newest replayed activation, whose HQ is `newestUnit` (0: none to take back).
const char* DecodeUndoHQAct(int side, std::uint16_t newestUnit, const std::uint8_t* data, std::size_t length,
                            THQActUndoRec* out);
