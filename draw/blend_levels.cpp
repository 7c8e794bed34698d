// The level members of the blending blits: every destination pixel is a
// function of the source pixel above it and of itself.

#include "draw/blend.h"
#include "draw/blend_frame.h"
#include "draw/display.h"
#include "draw/lookup_tables.h"
#include "draw/records.h"

namespace ktDraw {
namespace {

using blend::Box;
using blend::Frame;
using blend::Needs;
using blend::Part;

// For each component, the result of every (source, destination) pair of
// component values, already shifted into place: index (s << 6) | d.
template <typename L>
struct PairTables {
  // Mix splits both pixels with this layout, so it has to be the one the tables were built for.
  L layout;
  // Six bits per side leave room for component levels up to 63. Entries above a component's
  // highest level are left unset, so an index must come from real levels of the same layout.
  uint16_t mix[3][64 * 64];

  // The three words can simply be joined with OR, because each entry already sits in its own
  // component's bits.
  uint16_t Mix(uint32_t s, uint32_t d) const {
    return static_cast<uint16_t>(mix[0][(Part(layout, s, 0) << 6) | Part(layout, d, 0)] |
                                 mix[1][(Part(layout, s, 1) << 6) | Part(layout, d, 1)] |
                                 mix[2][(Part(layout, s, 2) << 6) | Part(layout, d, 2)]);
  }
};

// trunc(s × alpha + d × (1 − alpha)) for every pair, in float.
template <typename L>
void BuildAlphaTables(PairTables<L>& t, const L& l, const float (&alpha)[3]) {
  t.layout = l;
  for (int c = 0; c < 3; ++c) {
    // The clamp keeps both weights from going negative and makes them add up to 1, so a mix lies
    // between s and d and cannot spill into a neighbouring component's bits.
    const float a = blend::ClampFloat(alpha[c], 0.0f, 1.0f), w = 1.0f - a;
    // With alpha 0.5, source level 31 and destination level 10 give 15.5 + 5 = 20.5, cut to 20 and
    // stored at (31 << 6) | 10 = 1994.
    for (uint32_t s = 0; s <= l.levels[c]; ++s)
      for (uint32_t d = 0; d <= l.levels[c]; ++d)
        t.mix[c][(s << 6) | d] =
            static_cast<uint16_t>(static_cast<uint32_t>(static_cast<float>(s) * a + static_cast<float>(d) * w)
                                  << l.shift[c]);
  }
}

// A 3-D table's planes for the three components: the word for source level
// j and destination level m is plane[c][j × 32 + m], the levels of a pixel
// taken from ComponentTable.
struct Planes {
  // Each pointer is already moved to the start of the chosen plane of 1024 words, so a lookup adds
  // only the two levels.
  const uint16_t* plane[3];
  // The offsets r, g and b must be multiples of 1024 no greater than 31 × 1024, or lookups would
  // mix planes or run past the table.
  Planes(const uint16_t (&table)[3][32 * 32 * 32], uint32_t r, uint32_t g, uint32_t b)
      : plane{table[0] + r, table[1] + g, table[2] + b} {}
  // Source level 10 over destination level 4 reads word 10 × 32 + 4 = 324 of the plane. The source
  // is the major index here, whereas PutSub puts the destination there.
  uint16_t operator()(uint16_t s, uint16_t d) const {
    const uint8_t* cs = TablesRecord.ComponentTable[s];
    const uint8_t* cd = TablesRecord.ComponentTable[d];
    return static_cast<uint16_t>(plane[0][cs[0] * 32u + cd[0]] | plane[1][cs[1] * 32u + cd[1]] |
                                 plane[2][cs[2] * 32u + cd[2]]);
  }
};

// The plane offset (31 − level) × 1024 of a level clamped to 0..31.
inline uint32_t FadePlane(int32_t level) { return static_cast<uint32_t>(31 - blend::ClampInt(level, 0, 31)) * 1024u; }

}  // namespace

int PutHalf(int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Format, x, y, id, l, t, r, b, [](const Frame& f, const Box& box) {
    // Masking after the shift drops the bit that each component pushes into the one below it. The
    // halves are cut before they are added, so the sum cannot carry over: 31 over 31 gives 15 + 15
    // = 30.
    const uint16_t half = static_cast<uint16_t>(DisplayRecord.PixelFormat.halfMask);
    blend::EachPixel(f, box, [half](uint16_t s, uint16_t d) {
      return static_cast<uint16_t>(((s >> 1) & half) + ((d >> 1) & half));
    });
  });
}

// Alpha is passed on as given; the clamp to 0..1 happens when PutAlpha3 builds its tables.
int PutAlpha(int32_t x, int32_t y, float alpha, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return PutAlpha3(x, y, alpha, alpha, alpha, id, l, t, r, b);
}

// The float work is done once per call for every pair of levels, which leaves three lookups per
// pixel. Alpha 0 keeps the destination's levels and alpha 1 takes the source's.
int PutAlpha3(int32_t x, int32_t y, float alphaRed, float alphaGreen, float alphaBlue, DrawObjectId id, int32_t l,
              int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Format, x, y, id, l, t, r, b, [&](const Frame& f, const Box& box) {
    blend::WithLayout([&](auto layout) {
      // The tables take 3 × 4096 words, 24 KB, on the stack and live only for this call.
      PairTables<decltype(layout)> tables;
      BuildAlphaTables(tables, layout, {alphaRed, alphaGreen, alphaBlue});
      blend::EachPixelRepeating(f, box, [&tables](uint16_t s, uint16_t d) { return tables.Mix(s, d); });
    });
  });
}

// The source keeps its alpha over the whole box while the destination's weight shrinks along one
// axis, so the result darkens towards the source's share alone. The weight depends on the
// position, so each pixel is worked out directly instead of through pair tables.
int PutAlphaGradient(int32_t x, int32_t y, float alphaRed, float alphaGreen, float alphaBlue, int32_t vertical,
                     int32_t start, int32_t every, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Format, x, y, id, l, t, r, b, [&](const Frame& f, const Box& box) {
    float alpha[3], weight[3];
    const float given[3] = {alphaRed, alphaGreen, alphaBlue};
    for (int c = 0; c < 3; ++c) {
      alpha[c] = blend::ClampFloat(given[c], 0.0f, 1.0f);
      weight[c] = 1.0f - alpha[c];
    }
    blend::WithLayout([&](auto layout) {
      blend::EachPixelAt(f, box, [&](uint16_t s, uint16_t d, int32_t u, int32_t v) {
        // Each gradient step takes 1/32 off the destination's weight, counted along v when
        // vertical is nonzero and along u otherwise.
        const float fall = static_cast<float>(blend::GradientSteps(vertical != 0 ? v : u, start, every)) * 0.03125f;
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          // With alpha 0.25 the weight starts at 0.75; after 8 steps it is 0.5, and from 24 steps
          // on it stays at 0.
          const float w = weight[c] > fall ? weight[c] - fall : 0.0f;
          // At alpha 0.25 and weight 0.5, source level 20 and destination level 12 give 5 + 6 =
          // 11.
          const float mixed = static_cast<float>(Part(layout, s, c)) * alpha[c] +
                              static_cast<float>(Part(layout, d, c)) * w;
          // The conversion cuts the fraction off. While the step count is not negative, alpha and
          // w add up to at most 1, so the level fits its own bits and OR is enough.
          out |= static_cast<uint32_t>(mixed) << layout.shift[c];
        }
        return static_cast<uint16_t>(out);
      });
    });
  });
}

int PutFade(int32_t x, int32_t y, int32_t level, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return PutFade3(x, y, level, level, level, id, l, t, r, b);
}

// Each component picks its own plane of CrossTable: level 31 or more takes plane 0, level 0 or
// less takes plane 31, and level 20 starts at word 11 × 1024 = 11264.
int PutFade3(int32_t x, int32_t y, int32_t levelRed, int32_t levelGreen, int32_t levelBlue, DrawObjectId id,
             int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [&](const Frame& f, const Box& box) {
    const Planes cross(TablesRecord.CrossTable, FadePlane(levelRed), FadePlane(levelGreen), FadePlane(levelBlue));
    blend::EachPixelRepeating(f, box, cross);
  });
}

int PutFadeGradient(int32_t x, int32_t y, int32_t levelRed, int32_t levelGreen, int32_t levelBlue, int32_t vertical,
                    int32_t start, int32_t every, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [&](const Frame& f, const Box& box) {
    // These are the plane numbers before the first step, the same ones FadePlane would choose.
    // They are 64-bit so that subtracting a large step count cannot overflow.
    const int64_t first[3] = {31 - blend::ClampInt(levelRed, 0, 31), 31 - blend::ClampInt(levelGreen, 0, 31),
                              31 - blend::ClampInt(levelBlue, 0, 31)};
    // A step moves one plane down and the count stops at 0, the plane of level 31. Starting from
    // level 20, plane 11, 4 steps lead to plane 7 at word 7168, and 11 or more to plane 0.
    auto plane = [](int64_t i, int64_t steps) { return static_cast<uint32_t>(i > steps ? i - steps : 0) * 1024u; };
    blend::EachPixelAt(f, box, [&](uint16_t s, uint16_t d, int32_t u, int32_t v) {
      const int64_t steps = blend::GradientSteps(vertical != 0 ? v : u, start, every);
      // The planes change with the position, so the three pointers are set up again for each
      // pixel.
      return Planes(TablesRecord.CrossTable, plane(first[0], steps), plane(first[1], steps), plane(first[2], steps))(s, d);
    });
  });
}

// The full amount selects plane 0 of AddSubTable.
int PutAdd(int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return PutAddLevel(x, y, 1.0f, id, l, t, r, b);
}

int PutAddLevel(int32_t x, int32_t y, float amount, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [&](const Frame& f, const Box& box) {
    const float a = blend::ClampFloat(amount, 0.0f, 1.0f);
    // The plane number runs against the amount: 1 gives plane 0, 0 gives plane 31, and 0.5 gives
    // 31 − 15.5 = 15.5, cut to plane 15.
    const uint32_t plane = static_cast<uint32_t>(blend::TruncClamped(31.0f - a * 31.0f, 0, 31)) * 1024u;
    blend::EachPixelRepeating(f, box, Planes(TablesRecord.AddSubTable, plane, plane, plane));
  });
}

int PutSub(int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [](const Frame& f, const Box& box) {
    blend::EachPixelRepeating(f, box, [](uint16_t s, uint16_t d) {
      // Only the source's first component is read, and it serves as the amount for all three
      // destination components.
      const uint32_t red = TablesRecord.ComponentTable[s][0];
      const uint8_t* cd = TablesRecord.ComponentTable[d];
      // The destination level is the major index and the amount the minor one: level 12 with
      // amount 5 reads word 12 × 32 + 5 = 389.
      return static_cast<uint16_t>(TablesRecord.SubTable[0][cd[0] * 32u + red] | TablesRecord.SubTable[1][cd[1] * 32u + red] |
                                   TablesRecord.SubTable[2][cd[2] * 32u + red]);
    });
  });
}

int PutChannels(int32_t x, int32_t y, int32_t keepRed, int32_t keepGreen, int32_t keepBlue, DrawObjectId id,
                int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Format, x, y, id, l, t, r, b, [&](const Frame& f, const Box& box) {
    // The mask is the same for the whole box, so it is built once. With all three flags zero it is
    // 0, and every result is 0 too.
    const uint16_t mask = static_cast<uint16_t>((keepRed ? DisplayRecord.PixelFormat.red.mask : 0) |
                                                (keepGreen ? DisplayRecord.PixelFormat.green.mask : 0) |
                                                (keepBlue ? DisplayRecord.PixelFormat.blue.mask : 0));
    // The destination's value plays no part: a dropped component becomes 0 and does not show what
    // was underneath.
    blend::EachPixel(f, box, [mask](uint16_t s, uint16_t) { return static_cast<uint16_t>(s & mask); });
  });
}

int PutBright(int32_t x, int32_t y, float factor, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return PutBright3(x, y, factor, factor, factor, id, l, t, r, b);
}

int PutBright3(int32_t x, int32_t y, float factorRed, float factorGreen, float factorBlue, DrawObjectId id, int32_t l,
               int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Format, x, y, id, l, t, r, b, [&](const Frame& f, const Box& box) {
    blend::WithLayout([&](auto layout) {
      // The factors are turned into tables once per call; after that the result depends on the
      // source pixel alone.
      const blend::ScaleTables tables(layout, {factorRed, factorGreen, factorBlue});
      blend::EachPixel(f, box, [&tables](uint16_t s, uint16_t) { return tables.Scale(s); });
    });
  });
}

int PutDark(int32_t x, int32_t y, int32_t level, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return PutDark3(x, y, level, level, level, id, l, t, r, b);
}

// This uses SubTable as PutSub does, but with the source's level in the destination's place and a
// fixed amount for each component.
int PutDark3(int32_t x, int32_t y, int32_t levelRed, int32_t levelGreen, int32_t levelBlue, DrawObjectId id,
             int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [&](const Frame& f, const Box& box) {
    // The amount is 31 − level, so level 31 looks up amount 0 and level 0 looks up 31. At level 20
    // the amount is 11, and a source level of 18 reads word 18 × 32 + 11 = 587.
    const uint32_t mr = 31u - static_cast<uint32_t>(blend::ClampInt(levelRed, 0, 31));
    const uint32_t mg = 31u - static_cast<uint32_t>(blend::ClampInt(levelGreen, 0, 31));
    const uint32_t mb = 31u - static_cast<uint32_t>(blend::ClampInt(levelBlue, 0, 31));
    blend::EachPixel(f, box, [=](uint16_t s, uint16_t) {
      const uint8_t* cs = TablesRecord.ComponentTable[s];
      return static_cast<uint16_t>(TablesRecord.SubTable[0][cs[0] * 32u + mr] | TablesRecord.SubTable[1][cs[1] * 32u + mg] |
                                   TablesRecord.SubTable[2][cs[2] * 32u + mb]);
    });
  });
}

int PutGrey(int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [](const Frame& f, const Box& box) {
    blend::EachPixel(f, box, [](uint16_t s, uint16_t) {
      const uint8_t* cs = TablesRecord.ComponentTable[s];
      // Three levels of at most 31 add up to at most 93, which bounds the index. Levels 10, 20 and
      // 30 look up entry 60, and that one result serves all three components.
      const uint32_t g = TablesRecord.ThirdTable[cs[0] + cs[1] + cs[2]];
      return PixelOfLevels(g, g, g);
    });
  });
}

}  // namespace ktDraw
