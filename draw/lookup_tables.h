// ktDraw: the lookup tables of the software drawing routines, built by Screen.
#pragma once

#include <cstdint>

#include "draw/pixel_format.h"

namespace ktDraw {

constexpr int kSineEntries = 450;
extern int32_t SineTable[kSineEntries];

// Built only for a 16-bit display.
extern uint8_t ComponentTable[65536][3];       // red, green, blue, each 0..31
extern uint16_t CrossTable[3][32 * 32 * 32];   // [component][i * 1024 + j * 32 + m]
extern uint16_t AddSubTable[3][32 * 32 * 32];  // same indexing
extern uint16_t SubTable[3][32 * 32];          // [component][j * 32 + m]
extern uint16_t ThirdTable[94];
extern uint8_t NoiseTable[10000];

// sin(i degrees) x 360, truncated, carried in extended precision.
void BuildSineTable();
// ComponentTable, CrossTable, AddSubTable, SubTable, ThirdTable and NoiseTable,
// in that order; NoiseTable takes 10,000 draws from the shared generator.
void BuildSixteenBitTables(const PixelFormatInfo& format);
// True when the 16-bit tables were built for the layout of the current
// PixelFormat, that is for this display.
bool SixteenBitTablesReady();

}  // namespace ktDraw
