#pragma once
// Screenshots: a rectangle of a surface written as an 8-bit RGB PNG.

#include <string>

#include "platform/gdi/Surface.h"

namespace platform {

// Writes the part of `area` inside the surface; false (with a reason in *error) when the file cannot
// be written or nothing of the area lies on the surface.
bool WritePng(const Surface& surface, const RECT& area, const std::string& path, std::string* error = nullptr);
bool WritePng(const Surface& surface, const std::string& path, std::string* error = nullptr);

// Reads a PNG written by WritePng back into a 32-bit surface (for tests); false on any fault.
bool ReadPng(const std::string& path, Surface* out, std::string* error = nullptr);

}  // namespace platform
