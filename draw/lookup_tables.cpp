/*
 * Builds the tables that replace per-pixel arithmetic in software drawing: scaled sines and, for a
 * 16-bit layout, the split of a pixel into components and ready-shifted blend results. The masks
 * of the layout are stored beside the tables, so that a later check can tell whether they still
 * fit the display.
 */
#include "draw/lookup_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/random.h"
#include "draw/display.h"
#include "draw/records.h"

namespace ktDraw {

LookupTables TablesRecord;
const LookupTables& Tables = TablesRecord;

void ResetLookupTables() { std::memset(&TablesRecord, 0, sizeof TablesRecord); }

void BuildSineTable() {
  // pi and 1/180 are double constants; the products, the sine and the scaling
  // are carried in long double, which decides the whole-valued entries.
  const long double pi = static_cast<long double>(3.14159265358979323846);
  const long double perDegree = static_cast<long double>(1.0 / 180.0);
  // Entry 45 is 254, from 254.56. The entries run 90 degrees past a full turn, so entry i + 90 is
  // the cosine of i for i below 360.
  for (int i = 0; i < kSineEntries; ++i) {
    long double angle = static_cast<long double>(i) * pi * perDegree;
    TablesRecord.SineTable[i] = static_cast<int32_t>(sinl(angle) * 360.0L);
  }
}

bool SixteenBitTablesReady() {
  // A red mask of 0 counts as not built, so cleared tables are not taken as ready.
  return TablesRecord.TableMasks[0] != 0 && TablesRecord.TableMasks[0] == DisplayRecord.PixelFormat.red.mask &&
         TablesRecord.TableMasks[1] == DisplayRecord.PixelFormat.green.mask &&
         TablesRecord.TableMasks[2] == DisplayRecord.PixelFormat.blue.mask;
}

void BuildSixteenBitTables(const PixelFormatInfo& f) {
  TablesRecord.TableMasks[0] = f.red.mask;
  TablesRecord.TableMasks[1] = f.green.mask;
  TablesRecord.TableMasks[2] = f.blue.mask;
  std::fill(&TablesRecord.ComponentTable[0][0], &TablesRecord.ComponentTable[0][0] + sizeof(TablesRecord.ComponentTable), uint8_t{0});
  // A 6-bit component is halved to fit 0..31, so 63 becomes 31.
  auto halve = [](uint32_t v, uint32_t levels) { return static_cast<uint8_t>(levels == 0x3F ? v / 2 : v); };
  for (uint32_t r = 0; r <= f.red.levels && r < 256; ++r)
    for (uint32_t g = 0; g <= f.green.levels && g < 256; ++g)
      for (uint32_t b = 0; b <= f.blue.levels && b < 256; ++b) {
        uint64_t index = (uint64_t{r} << f.red.shift) + (uint64_t{g} << f.green.shift) + b;
        if (index >= 65536) continue;
        TablesRecord.ComponentTable[index][0] = halve(r, f.red.levels);
        TablesRecord.ComponentTable[index][1] = halve(g, f.green.levels);
        TablesRecord.ComponentTable[index][2] = halve(b, f.blue.levels);
      }

  const uint32_t shift5[3] = {f.red.shift5, f.green.shift5, f.blue.shift5};
  // Cross-fade from j to m as i goes from 0 to 31: i = 0 gives j, i = 31 gives m, and i = 16 with
  // j = 20 and m = 25 gives 4 + 10 = 14. The sum cannot pass 31.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 32; ++i)
      for (int j = 0; j < 32; ++j)
        for (int m = 0; m < 32; ++m)
          TablesRecord.CrossTable[c][i * 1024 + j * 32 + m] =
              static_cast<uint16_t>((std::max(j - i, 0) + std::max(m + i - 31, 0)) << shift5[c]);
  // Darkens j by i, then adds m. The cap at 31 keeps the result out of the neighbouring
  // component's bits: i = 10, j = 20, m = 25 gives 35, stored as 31.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 32; ++i)
      for (int j = 0; j < 32; ++j)
        for (int m = 0; m < 32; ++m)
          TablesRecord.AddSubTable[c][i * 1024 + j * 32 + m] =
              static_cast<uint16_t>(std::min(std::max(j - i, 0) + m, 31) << shift5[c]);
  for (int c = 0; c < 3; ++c)
    for (int j = 0; j < 32; ++j)
      for (int m = 0; m < 32; ++m)
        TablesRecord.SubTable[c][j * 32 + m] = static_cast<uint16_t>(std::max(j - m, 0) << shift5[c]);
  for (int p = 0; p < 94; ++p) TablesRecord.ThirdTable[p] = static_cast<uint16_t>(p / 3);
  for (uint8_t& n : TablesRecord.NoiseTable) n = static_cast<uint8_t>(quillon::Rand() % 3);
}

}  // namespace ktDraw
