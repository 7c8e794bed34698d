// Keyed copies through the per-surface opaque spans give exactly the bytes a
// naive per-pixel copy gives, for every pixel size, width and source
// rectangle, whatever was done to the source between copies.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/ddraw/blitter.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/opaque_spans.h"
#include "platform/gdi/gdi.h"
#include "tests/support/platform_fixture.h"

namespace {

using platform::LoadPixel;
using platform::StorePixel;

// The 32-bit case stands apart for two reasons: its top byte takes no part in key comparison, and
// shifting a 32-bit one by 32 is undefined. Smaller pixels compare in full, so 16 bits give 0xFFFF
// and 24 bits give 0xFFFFFF.
uint32_t CompareMaskOf(const platform::PixelLayout& layout) {
  return layout.bitsPerPixel == 32 ? 0xFFFFFF : (uint32_t{1} << layout.bitsPerPixel) - 1;
}

// Every byte of every row, the padding up to the pitch included, so that a
// stray write past a row's last pixel shows.
std::vector<uint8_t> Raw(IDirectDrawSurface* s) {
  // The vector is a copy, so a snapshot taken before a blit keeps the old bytes while the surface
  // changes.
  const auto& b = s->Pixels();
  return std::vector<uint8_t>(b.bits, b.bits + static_cast<size_t>(b.pitch) * b.height);
}

// The naive keyed copy on raw snapshots: every source pixel in turn.
void NaiveKeyed(std::vector<uint8_t>& dst, int dstPitch, const std::vector<uint8_t>& src, int srcPitch, int bpp,
                RECT from, int x, int y, bool keyed, uint32_t key, uint32_t mask) {
  // `from` is half open and nothing is clipped, so the caller must make sure the rectangle fits at
  // (x, y). A source column sx lands on column x + sx - from.left: with from.left 3 and x 10,
  // column 5 goes to column 12.
  for (int sy = from.top; sy < from.bottom; ++sy)
    for (int sx = from.left; sx < from.right; ++sx) {
      const uint32_t v = LoadPixel(&src[static_cast<size_t>(sy) * srcPitch + sx * bpp], bpp);
      // Both sides are masked, so stray bits in the top byte of a 32-bit pixel don't stop it from
      // matching the key. An opaque pixel is stored as loaded, unmasked bits included, so the copy
      // under test has to carry those over too.
      if (keyed && (v & mask) == (key & mask)) continue;
      StorePixel(&dst[static_cast<size_t>(y + sy - from.top) * dstPitch + (x + sx - from.left) * bpp], bpp, v);
    }
}

// The name becomes the suffix of the generated test name, so it must be unique and hold only
// letters, digits and underscores.
struct LayoutCase {
  const char* name;
  platform::PixelLayout layout;
};

// Each test paints surfaces, alters the source through Change and compares results through
// CheckedCopy. `key_` links these steps: SetKey stores it, and Value reads it to decide what
// counts as transparent or opaque, so it has to be set before a picture is painted for that key.
class KeyedCopyMatchesNaive : public testsupport::PlatformTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    host_.SetDisplayLayout(GetParam().layout);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    bpp_ = static_cast<int>(GetParam().layout.bitsPerPixel / 8);
    // Covers all bits stored in a pixel, unlike compareMask_, which covers only those compared
    // with the key. They differ just for 4-byte pixels, where the top 8 bits are stored but not
    // compared.
    valueMask_ = bpp_ == 4 ? 0xFFFFFFFF : (uint32_t{1} << (8 * bpp_)) - 1;
    compareMask_ = CompareMaskOf(GetParam().layout);
  }
  void TearDown() override { dd_->Release(); }

  // No pixel format is given, so the surface takes the display's, which SetUp chose. The caller
  // owns the returned reference and must release it.
  IDirectDrawSurface* Make(int w, int h) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }

  // A pixel that is the key (with random bits outside the compared ones) or
  // an opaque value.
  uint32_t Value(bool transparent) {
    // Non-zero only for 4-byte pixels, where it fills the top byte: key 0x00123456 may be written
    // as 0xAB123456 and must still be skipped.
    const uint32_t noise = rng_() & valueMask_ & ~compareMask_;
    if (transparent) return (key_ & compareMask_) | noise;
    uint32_t v;
    // Draws again until the compared bits differ from the key. Testing the whole value would not
    // do, since a pixel differing only in its top byte is still transparent.
    do v = rng_() & valueMask_;
    while ((v & compareMask_) == (key_ & compareMask_));
    return v;
  }

  // Writes a picture through Lock: pattern 0 a round sprite, 1 noise, 2 runs
  // of random lengths, 3 all transparent, 4 all opaque, 5 alternate pixels.
  void Paint(IDirectDrawSurface* s, RECT r, int pattern) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(s->Lock(&r, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // Lock on a rectangle returns the address of that rectangle's top left pixel, so x and y below
    // count from its corner, while lPitch still steps one full surface row.
    auto* row = static_cast<uint8_t*>(desc.lpSurface);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A 30x9 picture gets radius 11, which leaves transparent pixels at the left and right ends.
    // The added 1 keeps the radius above zero for tiny pictures.
    const int cx = w / 2, cy = h / 2, radius = std::max(w, h) / 3 + 1;
    for (int y = 0; y < h; ++y, row += desc.lPitch) {
      int run = 0;
      bool inRun = false;
      for (int x = 0; x < w; ++x) {
        bool transparent = false;
        switch (pattern) {
          case 0:
            transparent = (x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius;
            break;
          case 1:
            transparent = rng_() % 2;
            break;
          case 2:
            // A draw of n gives a run of n + 1 pixels, so runs are 1 to 20 long. `run` starts at 0
            // in each row, so the first pixel flips inRun and every row opens with a transparent
            // run.
            if (run-- <= 0) {
              inRun = !inRun;
              run = static_cast<int>(rng_() % 20);
            }
            transparent = inRun;
            break;
          case 3:
            transparent = true;
            break;
          case 4:
            break;
          default:
            transparent = (x + y) % 2;
            break;
        }
        StorePixel(row + x * bpp_, bpp_, Value(transparent));
      }
    }
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  }

  RECT RandomRect(int w, int h) {
    int l = static_cast<int>(rng_() % w), r = static_cast<int>(rng_() % w);
    int t = static_cast<int>(rng_() % h), b = static_cast<int>(rng_() % h);
    // Both ends are drawn as inclusive columns, sorted, and the right one then gets 1 added, so
    // the result is never empty: 7 and 2 in a width of 10 become [2, 8). Width and height must be
    // positive because they are used as divisors.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (rng_() % 3 == 0) return RECT{0, 0, w, h};  // the whole surface, the common case
    return RECT{l, t, r + 1, b + 1};
  }

  // One keyed BltFast of a random part of `src` into `dst`, checked byte for
  // byte against the naive copy.
  void CheckedCopy(IDirectDrawSurface* dst, IDirectDrawSurface* src) {
    const auto& sb = src->Pixels();
    const auto& db = dst->Pixels();
    RECT from = RandomRect(sb.width, sb.height);
    const int w = from.right - from.left, h = from.bottom - from.top;
    if (w > db.width || h > db.height) from = RECT{from.left, from.top, from.left + std::min(w, db.width),
                                                   from.top + std::min(h, db.height)};
    // The rectangle was cut to the destination's size above, so the divisor is at least 1. A
    // 333-wide rectangle in the 340-wide destination can start at columns 0 to 7.
    const int x = static_cast<int>(rng_() % (db.width - (from.right - from.left) + 1));
    const int y = static_cast<int>(rng_() % (db.height - (from.bottom - from.top) + 1));
    DDCOLORKEY key{};
    // The key comes from the surface, not from key_. Without a key the call fails and the naive
    // copy writes every pixel, although BltFast below is still given the source key flag.
    const bool keyed = src->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK;
    // Both snapshots are taken before the blit. When src and dst are the same surface, the naive
    // copy reads from its own untouched source, so overlapping rectangles must come out as if all
    // pixels were read first.
    std::vector<uint8_t> expected = Raw(dst);
    const std::vector<uint8_t> source = Raw(src);
    NaiveKeyed(expected, db.pitch, source, sb.pitch, bpp_, from, x, y, keyed, key.dwColorSpaceLowValue,
               compareMask_);
    RECT r = from;
    ASSERT_EQ(dst->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), src, &r,
                           DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT),
              DD_OK);
    ASSERT_EQ(Raw(dst), expected) << "source " << sb.width << "x" << sb.height << " rect " << from.left << ","
                                  << from.top << "-" << from.right << "," << from.bottom << " at " << x << "," << y;
  }

  void SetKey(IDirectDrawSurface* s) {
    // Zero is forced half of the time, as random values would hardly ever give it. Pixels already
    // in the surface are not repainted, so an old picture is then read under a new key.
    key_ = rng_() % 2 ? 0 : rng_() & valueMask_;
    DDCOLORKEY k{key_, key_};
    ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &k), DD_OK);
  }

  // Changes the source in one of the ways a program can, each of which must
  // make a later keyed copy see the new pixels or key.
  void Change(IDirectDrawSurface* src, IDirectDrawSurface* other, int what) {
    const auto& b = src->Pixels();
    switch (what) {
      case 0:
        break;  // nothing: the next copies reuse what the last ones built
      case 1:
        Paint(src, RandomRect(b.width, b.height), static_cast<int>(rng_() % 6));
        break;
      case 2: {
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = rng_() % 2 ? key_ : Value(false);
        RECT r = RandomRect(b.width, b.height);
        ASSERT_EQ(src->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        break;
      }
      case 3: {
        const auto& ob = other->Pixels();
        // BltFast does not clip, so the rectangle is cut to what both surfaces hold: an 80x9
        // `other` gives only 5x3 pixels to a 5x3 source.
        RECT r{0, 0, std::min(ob.width, b.width), std::min(ob.height, b.height)};
        ASSERT_EQ(src->BltFast(0, 0, other, &r, rng_() % 2 ? DDBLTFAST_SRCCOLORKEY : 0), DD_OK);
        break;
      }
      case 4: {
        HDC dc = nullptr;
        ASSERT_EQ(src->GetDC(&dc), DD_OK);
        // Draws through GDI instead of Lock or a blit. Black is chosen half of the time because it
        // matches the key whenever key_ is 0.
        for (int i = 0; i < 8; ++i)
          SetPixel(dc, static_cast<int>(rng_() % b.width), static_cast<int>(rng_() % b.height),
                   rng_() % 2 ? RGB(0, 0, 0) : RGB(rng_() % 256, rng_() % 256, rng_() % 256));
        ASSERT_EQ(src->ReleaseDC(dc), DD_OK);
        break;
      }
      case 5:
        // All surfaces are lost together, so the destination has to be restored as well or the
        // next copy into it would fail. The contents after this don't matter, since CheckedCopy
        // snapshots whatever is there.
        platform::LoseAllSurfaces();
        ASSERT_EQ(src->Restore(), DD_OK);
        ASSERT_EQ(other->Restore(), DD_OK);
        ASSERT_EQ(dst_->Restore(), DD_OK);
        break;
      case 6:
        SetKey(src);
        break;
      case 7:
        CheckedCopy(src, src);  // a keyed copy within the source itself
        break;
      case 8: {
        RECT to = RandomRect(b.width, b.height);  // a stretched copy into the source
        ASSERT_EQ(src->Blt(&to, other, nullptr, rng_() % 2 ? DDBLT_KEYSRC : 0, nullptr), DD_OK);
        break;
      }
      default:
        ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);  // no key: plain copies
        CheckedCopy(dst_, src);
        SetKey(src);
        break;
    }
  }

  IDirectDraw* dd_ = nullptr;
  IDirectDrawSurface* dst_ = nullptr;
  std::mt19937 rng_;
  int bpp_ = 2;
  uint32_t valueMask_ = 0, compareMask_ = 0, key_ = 0;
};

TEST_P(KeyedCopyMatchesNaive, AcrossWidthsRectanglesAndChangesToTheSource) {
  // The fixed seed makes a failure repeatable. Every choice comes from this one generator, so
  // adding or removing a draw changes all the choices after it.
  rng_.seed(20261218);
  // Larger than any source below, which is at most 333 wide and 9 high, so whole sources fit with
  // room to move.
  dst_ = Make(340, 24);
  Paint(dst_, RECT{0, 0, 340, 24}, 1);
  std::vector<int> widths;
  for (int w = 1; w <= 70; ++w) widths.push_back(w);
  for (int w : {96, 127, 128, 129, 200, 333}) widths.push_back(w);
  for (int w : widths) {
    SCOPED_TRACE(testing::Message() << "width " << w);
    const int h = 1 + static_cast<int>(rng_() % 9);
    IDirectDrawSurface* src = Make(w, h);
    IDirectDrawSurface* other = Make(1 + static_cast<int>(rng_() % 80), 1 + static_cast<int>(rng_() % 9));
    SetKey(src);
    Paint(src, RECT{0, 0, w, h}, static_cast<int>(rng_() % 6));
    Paint(other, RECT{0, 0, other->Pixels().width, other->Pixels().height}, static_cast<int>(rng_() % 6));
    // `other` keeps this first key. Later SetKey calls on src don't reach it, so keyed copies from
    // `other` may use a different key than src has by then.
    DDCOLORKEY otherKey{key_, key_};
    other->SetColorKey(DDCKEY_SRCBLT, &otherKey);
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      // The first two steps leave the source alone, so six copies in a row run on an unchanged
      // picture before the random changes start.
      const int what = step < 2 ? 0 : static_cast<int>(rng_() % 10);
      ASSERT_NO_FATAL_FAILURE(Change(src, other, what)) << "change " << what;
      for (int copy = 0; copy < 3; ++copy) ASSERT_NO_FATAL_FAILURE(CheckedCopy(dst_, src)) << "after change " << what;
    }
    src->Release();
    other->Release();
  }
  dst_->Release();
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyedCopyMatchesNaive,
                         ::testing::Values(LayoutCase{"rgb565", platform::LayoutRgb565()},
                                           LayoutCase{"rgb555", platform::LayoutRgb555()},
                                           LayoutCase{"rgb888", platform::LayoutRgb888()},
                                           LayoutCase{"xrgb8888", platform::LayoutXrgb8888()}),
                         [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

// Every sub-rectangle of small pictures, straight through the spans: the
// cuts at both ends of a run and rows that select instead of copying runs.
TEST(OpaqueSpans, EverySubRectangleMatchesTheScalarCopy) {
  std::mt19937 rng(5);
  for (int bpp : {2, 3, 4}) {
    // The 3 padding bytes put rows at uneven addresses: with 2-byte pixels the pitch is 77, so row
    // 1 starts on an odd offset.
    const int w = 37, h = 4, pitch = w * bpp + 3;
    const uint32_t mask = bpp == 2 ? 0xFFFF : 0xFFFFFF, key = 0x0102 & mask;
    std::vector<uint8_t> src(static_cast<size_t>(pitch) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Row 0 one long run, row 1 noise, row 2 short runs, row 3 empty.
        const bool transparent = y == 0   ? x < 5 || x > 30
                                 : y == 1 ? rng() % 2
                                 : y == 2 ? (x / 3) % 2
                                          : true;
        // Opaque values have bit 15 set and the key 0x0102 does not, so they can't collide at any
        // pixel size, even when only the low two bytes are stored.
        StorePixel(&src[y * pitch + x * bpp], bpp, transparent ? key : 0x808000 | (rng() & 0x7FFF));
      }
    platform::blit::OpaqueSpans spans;
    spans.Build(src.data(), pitch, w, h, bpp, key, mask);
    // Row 0 is opaque from column 5 to 30, one run of 26 pixels. Row 3 has no opaque pixel and so
    // no span. Row 2 is left unasserted, as either method is fine there.
    EXPECT_FALSE(spans.RowUsesSelect(0));
    EXPECT_EQ(spans.SpanCount(0), 1);
    EXPECT_TRUE(spans.RowUsesSelect(1));
    EXPECT_EQ(spans.SpanCount(3), 0);
    // This covers 703 column ranges times 10 row ranges for each pixel size.
    for (int l = 0; l < w; ++l)
      for (int r = l + 1; r <= w; ++r)
        for (int t = 0; t < h; ++t)
          for (int b = t + 1; b <= h; ++b) {
            const int dpitch = (r - l) * bpp;
            // The 0xEE filler shows whether transparent pixels were left untouched. `e` starts as
            // a copy of `a`, so any difference comes from the two copies.
            std::vector<uint8_t> a(static_cast<size_t>(dpitch) * (b - t), 0xEE), e = a;
            const uint8_t* corner = &src[t * pitch + l * bpp];
            // The spans were built for the whole picture, so Copy needs l and t to find its place
            // in them, although `corner` already points at that pixel. With l 10 and r 20, row 0's
            // run is cut at both ends.
            spans.Copy(a.data(), dpitch, corner, pitch, l, t, r - l, b - t);
            platform::blit::CopyRowsKeyedScalar(e.data(), dpitch, corner, pitch, r - l, b - t, bpp, key, mask);
            ASSERT_EQ(a, e) << "bpp " << bpp << " [" << l << "," << t << "," << r << "," << b << ")";
          }
  }
}

}  // namespace
