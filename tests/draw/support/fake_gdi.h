// A small test GDI, until the stand-in's GDI lands on main (delete at that
// merge): bitmaps registered as resources or read from 24-bit BMP files,
// memory and surface device contexts, StretchBlt, Get/SetPixel, InvertRect.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

namespace fakegdi {

void AddResourceBitmap(const std::string& name, int width, int height, std::function<COLORREF(int, int)> color);
int LiveBitmaps();
int LiveDCs();

}  // namespace fakegdi
