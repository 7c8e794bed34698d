// ktDraw: the lookup tables of the software drawing routines, built by Screen.
#pragma once

#include <cstdint>

#include "draw/pixel_format.h"

namespace ktDraw {

constexpr int kSineEntries = 450;

struct LookupTables {
  int32_t SineTable[kSineEntries];

  // Built only for a 16-bit display.
  uint8_t ComponentTable[65536][3];       // red, green, blue, each 0..31
  uint16_t CrossTable[3][32 * 32 * 32];   // [component][i * 1024 + j * 32 + m]
  uint16_t AddSubTable[3][32 * 32 * 32];  // same indexing
  uint16_t SubTable[3][32 * 32];          // [component][j * 32 + m]
  uint16_t ThirdTable[94];
  uint8_t NoiseTable[10000];
  // The masks the 16-bit tables were last built for; all zero before the first build.
  uint32_t TableMasks[3];
};
extern const LookupTables& Tables;
// Every table zero-filled, as before the first Screen.
void ResetLookupTables();

// sin(i degrees) x 360, truncated, carried in extended precision.
void BuildSineTable();
// ComponentTable, CrossTable, AddSubTable, SubTable, ThirdTable and NoiseTable,
// in that order; NoiseTable takes 10,000 draws from the shared generator.
void BuildSixteenBitTables(const PixelFormatInfo& format);
// True when the 16-bit tables were built for the layout of the current
// PixelFormat, that is for this display.
bool SixteenBitTablesReady();

}  // namespace ktDraw
