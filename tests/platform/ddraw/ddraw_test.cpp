#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/ddraw/blitter.h"
#include "platform/ddraw/ddraw.h"
#include "platform/diagnostics.h"
#include "platform/dialogs/presented_frame.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"
#include "tests/support/offscreen_surface.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/test_window.h"
#include "tests/support/windowed_primary.h"

namespace {

using testsupport::MakeOffscreenSurface;

uint32_t At(IDirectDrawSurface* s, int x, int y) {
  const auto& b = s->Pixels();
  int bpp = static_cast<int>(b.layout.bitsPerPixel / 8);
  return platform::LoadPixel(b.bits + y * b.pitch + x * bpp, bpp);
}
void Put(IDirectDrawSurface* s, int x, int y, uint32_t v) {
  const auto& b = s->Pixels();
  int bpp = static_cast<int>(b.layout.bitsPerPixel / 8);
  platform::StorePixel(b.bits + y * b.pitch + x * bpp, bpp, v);
}

class DirectDrawTest : public testsupport::PlatformTest {
 protected:
  // A 640 x 480 screen with the main window's client area at (100, 50), its
  // windowed primary and a 300 x 400 back buffer, released by TearDown.
  void MakeWindowedDisplay() {
    host_.SetScreenSize(640, 480);
    window_ = testsupport::CreateTestWindow();
    primary_ = testsupport::MakeWindowedPrimary(dd_, window_);
    back_ = MakeOffscreenSurface(dd_, 300, 400);
  }
  void SetUp() override { ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK); }
  void TearDown() override {
    if (back_) back_->Release();
    if (primary_) primary_->Release();
    if (window_) DestroyWindow(window_);
    dd_->Release();
  }
  IDirectDraw* dd_ = nullptr;
  HWND window_ = nullptr;  // made by MakeWindowedDisplay
  IDirectDrawSurface* primary_ = nullptr;
  IDirectDrawSurface* back_ = nullptr;
};

TEST_F(DirectDrawTest, BltFastRefusesRectanglesOutsideEitherSurface) {
  IDirectDrawSurface* src = MakeOffscreenSurface(dd_, 10, 10);
  IDirectDrawSurface* dst = MakeOffscreenSurface(dd_, 20, 20);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) Put(src, x, y, 0x1234);
  struct Case {
    int x, y;
    RECT rect;
    HRESULT expected;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 10, 10}, DD_OK},               // whole source
      {10, 10, {0, 0, 10, 10}, DD_OK},             // flush with the bottom right
      {11, 0, {0, 0, 10, 10}, DDERR_INVALIDRECT},  // one past the right edge
      {0, 11, {0, 0, 10, 10}, DDERR_INVALIDRECT},
      {-1, 0, {0, 0, 10, 10}, DDERR_INVALIDRECT},  // left of the surface
      {0, 0, {-1, 0, 5, 5}, DDERR_INVALIDRECT},    // source outside its surface
      {0, 0, {0, 0, 11, 5}, DDERR_INVALIDRECT},
      {0, 0, {5, 0, 4, 5}, DDERR_INVALIDRECT},     // inverted
      {25, 0, {3, 0, 3, 5}, DD_OK},                // empty: nothing drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " [" << c.rect.left << " " << c.rect.top << " "
                                    << c.rect.right << " " << c.rect.bottom << "]");
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) Put(dst, x, y, 0);
    RECT r = c.rect;
    EXPECT_EQ(dst->BltFast(static_cast<DWORD>(c.x), static_cast<DWORD>(c.y), src, &r, DDBLTFAST_WAIT), c.expected);
    int written = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) written += At(dst, x, y) != 0;
    int expected = c.expected == DD_OK ? (r.right - r.left) * (r.bottom - r.top) : 0;
    EXPECT_EQ(written, expected);
  }
  src->Release();
  dst->Release();
}

// The vector keyed copy gives exactly what the one-pixel-at-a-time copy gives,
// for every width around the vector sizes and every pixel size.
TEST(KeyedCopy, VectorPathMatchesScalarReference) {
  std::mt19937 rng(7);
  for (int bpp : {2, 3, 4}) {
    const uint32_t mask = bpp == 2 ? 0xFFFF : 0xFFFFFF;
    for (int width = 1; width <= 70; ++width) {
      const int rows = 3, pitch = width * bpp + 5;
      std::vector<uint8_t> src(static_cast<size_t>(pitch) * rows), a(src.size()), b(src.size());
      for (size_t i = 0; i < src.size(); ++i) {
        src[i] = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng());
        a[i] = b[i] = static_cast<uint8_t>(rng());
      }
      // Runs of key pixels (0) among opaque ones.
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
          if (rng() % 3 == 0) platform::StorePixel(&src[y * pitch + x * bpp], bpp, 0);
      platform::blit::CopyRowsKeyed(a.data(), pitch, src.data(), pitch, width, rows, bpp, 0, mask);
      platform::blit::CopyRowsKeyedScalar(b.data(), pitch, src.data(), pitch, width, rows, bpp, 0, mask);
      ASSERT_EQ(a, b) << "bpp " << bpp << " width " << width;
    }
  }
}

TEST_F(DirectDrawTest, LostSurfacesAnswerSurfaceLostUntilRestored) {
  IDirectDrawSurface* a = MakeOffscreenSurface(dd_, 8, 8);
  IDirectDrawSurface* b = MakeOffscreenSurface(dd_, 8, 8);
  platform::LoseAllSurfaces();
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  HDC dc = nullptr;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  EXPECT_EQ(a->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(a->BltFast(0, 0, b, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(a->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
  EXPECT_EQ(a->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(a->GetDC(&dc), DDERR_SURFACELOST);
  EXPECT_EQ(a->Restore(), DD_OK);
  EXPECT_EQ(a->IsLost(), DD_OK);
  EXPECT_EQ(a->BltFast(0, 0, b, nullptr, 0), DDERR_SURFACELOST);  // the source is still lost
  EXPECT_EQ(b->Restore(), DD_OK);
  EXPECT_EQ(a->BltFast(0, 0, b, nullptr, 0), DD_OK);
  a->Release();
  b->Release();
  EXPECT_EQ(platform::LiveSurfaceCount(), 0);
}

TEST_F(DirectDrawTest, StretchBltWithAndWithoutKey) {
  IDirectDrawSurface* src = MakeOffscreenSurface(dd_, 2, 1);
  IDirectDrawSurface* dst = MakeOffscreenSurface(dd_, 4, 2);
  Put(src, 0, 0, 0);
  Put(src, 1, 0, 0x00FF);
  DDCOLORKEY key{0, 0};
  src->SetColorKey(DDCKEY_SRCBLT, &key);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0x7777;
  ASSERT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(dst, 0, 1), 0x7777u);  // key pixel doubled, left out
  EXPECT_EQ(At(dst, 1, 0), 0x7777u);
  EXPECT_EQ(At(dst, 2, 1), 0x00FFu);
  EXPECT_EQ(At(dst, 3, 0), 0x00FFu);
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(dst, 1, 1), 0u);
  RECT outside{0, 0, 5, 2};
  EXPECT_EQ(dst->Blt(&outside, src, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  src->Release();
  dst->Release();
}

// A blit to the primary lands on the screen only inside the window's client
// area, and the window shows the part of the blit that lies in its client
// area, at the client area's own coordinates.
TEST_F(DirectDrawTest, PrimaryBltGoesThroughTheClipperAndPresentsTheClientArea) {
  MakeWindowedDisplay();
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0xF800;
  back_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);

  // A stale destination one window to the left: only the part inside the
  // client area is written.
  RECT stale{0, 50, 300, 450};
  ASSERT_EQ(primary_->Blt(&stale, back_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(primary_, 99, 60), 0u);
  EXPECT_EQ(At(primary_, 100, 60), 0xF800u);
  EXPECT_EQ(At(primary_, 299, 60), 0xF800u);
  EXPECT_EQ(At(primary_, 300, 60), 0u);
  ASSERT_FALSE(host_.Frames().empty());
  EXPECT_EQ(host_.Frames().back().width, 300);
  EXPECT_EQ(host_.Frames().back().Pixel(0, 0), 0xF800u);
  EXPECT_EQ(host_.Frames().back().Pixel(200, 0), 0u);
}

// Wherever the window lies, partly past a screen edge or wholly outside the
// primary display (on another monitor), a blit to its client area shows the
// whole picture in the window at the client's origin; the screen itself only
// takes the part that lies on it.
TEST_F(DirectDrawTest, TheWindowShowsItsWholePictureWhereverItLies) {
  MakeWindowedDisplay();
  auto pattern = [](int x, int y) { return static_cast<uint32_t>((x * 7 + y * 311) & 0xFFFF) | 1u; };
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) Put(back_, x, y, pattern(x, y));
  const POINT positions[] = {{-40, -12}, {500, 300}, {700, 100}, {-400, -500}};
  for (const POINT& at : positions) {
    SCOPED_TRACE(testing::Message() << "client at (" << at.x << ", " << at.y << ")");
    host_.MoveWindow(at.x, at.y);
    RECT to{at.x, at.y, at.x + 300, at.y + 400};
    const uint64_t before = host_.FrameCount();
    ASSERT_EQ(primary_->Blt(&to, back_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(host_.FrameCount(), before + 1);
    const host::HeadlessHost::Frame& frame = host_.Frames().back();
    ASSERT_EQ(frame.width, 300);
    ASSERT_EQ(frame.height, 400);
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 300; ++x) wrong += frame.Pixel(x, y) != pattern(x, y);
    EXPECT_EQ(wrong, 0);
    // On the screen, the top-left pixel of the client area's visible part.
    const int sx = std::max<int>(at.x, 0), sy = std::max<int>(at.y, 0);
    if (sx < std::min<int>(640, at.x + 300) && sy < std::min<int>(480, at.y + 400)) {
      EXPECT_EQ(At(primary_, sx, sy), pattern(sx - at.x, sy - at.y));
    }
  }
}

// A present that covers the whole client area goes to the window straight
// from the back buffer; the window's picture and the screen memory are filled
// in only when read. They must read as if the frame had been copied into
// them then, whatever the back buffer, the window or a later blit did since.
class StraightPresentTest : public DirectDrawTest {
 protected:
  static uint32_t Pattern(int frame, int x, int y) {
    return static_cast<uint32_t>((x * 7 + y * 311 + frame * 4099) & 0xFFFF) | 1u;
  }
  void Draw(int frame) {
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 300; ++x) Put(back_, x, y, Pattern(frame, x, y));
  }
  // Draws `frame`, presents it at the client area (x, y) and draws the next
  // frame over the back buffer at once, as a game's next frame does.
  void PresentAt(int frame, LONG x, LONG y) {
    host_.MoveWindow(x, y);
    Draw(frame);
    RECT to{x, y, x + 300, y + 400};
    ASSERT_EQ(primary_->Blt(&to, back_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    Draw(frame + 100);
  }
  // Pixels of `b` at (x, y) relative to (left, top) that differ from `frame`.
  static int Differing(const platform::PixelBuffer& b, int frame, int left, int top, int x0, int y0, int x1, int y1) {
    const int bpp = static_cast<int>(b.layout.bitsPerPixel / 8);
    int wrong = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        wrong += platform::LoadPixel(b.bits + y * b.pitch + x * bpp, bpp) != Pattern(frame, x - left, y - top);
    return wrong;
  }
};

TEST_F(StraightPresentTest, TheWindowAndTheScreenReadAsTheFramePresented) {
  MakeWindowedDisplay();
  PresentAt(1, 100, 50);
  const host::HeadlessHost::Frame& shown = host_.Frames().back();
  int wrongShown = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) wrongShown += shown.Pixel(x, y) != Pattern(1, x, y);
  EXPECT_EQ(wrongShown, 0);
  platform::PresentedFrame last;
  ASSERT_TRUE(platform::LastPresentedClientArea(last));
  platform::PixelBuffer lastPixels{last.pixels.data(), last.width, last.height, last.pitch, last.layout};
  EXPECT_EQ(Differing(lastPixels, 1, 0, 0, 0, 0, 300, 400), 0);
  EXPECT_EQ(Differing(primary_->Pixels(), 1, 100, 50, 100, 50, 400, 450), 0);
  // Locked, the screen holds the same frame.
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(primary_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  platform::PixelBuffer locked{static_cast<uint8_t*>(desc.lpSurface), 640, 480, static_cast<int32_t>(desc.lPitch),
                               primary_->Pixels().layout};
  EXPECT_EQ(Differing(locked, 1, 100, 50, 100, 50, 400, 450), 0);
  primary_->Unlock(nullptr);
}

TEST_F(StraightPresentTest, AMovedWindowLeavesTheEarlierFrameWhereItWasOnTheScreen) {
  MakeWindowedDisplay();
  PresentAt(1, 100, 50);
  PresentAt(2, 300, 50);   // overlaps the first place on x 300..399
  PresentAt(3, 300, 50);   // the same place again
  PresentAt(4, -40, -12);  // partly past the top-left corner
  const platform::PixelBuffer& screen = primary_->Pixels();
  EXPECT_EQ(Differing(screen, 1, 100, 50, 260, 50, 300, 450), 0);  // of frame 1, what 2 to 4 left
  EXPECT_EQ(Differing(screen, 3, 300, 50, 300, 50, 600, 450), 0);
  EXPECT_EQ(Differing(screen, 4, -40, -12, 0, 0, 260, 388), 0);
  EXPECT_EQ(Differing(primary_->ShownPixels(), 4, 0, 0, 0, 0, 300, 400), 0);
}

TEST_F(StraightPresentTest, APartialBlitAfterItDrawsOverTheFramePresented) {
  MakeWindowedDisplay();
  PresentAt(1, 100, 50);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0;
  RECT part{100, 50, 110, 60};  // the client area's top-left 10 x 10
  ASSERT_EQ(primary_->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  const host::HeadlessHost::Frame& shown = host_.Frames().back();
  int wrong = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) wrong += shown.Pixel(x, y) != (x < 10 && y < 10 ? 0u : Pattern(1, x, y));
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Differing(primary_->Pixels(), 1, 100, 50, 110, 60, 400, 450), 0);
  EXPECT_EQ(At(primary_, 100, 50), 0u);
}

TEST_F(DirectDrawTest, InjectedFailureOfTheNthCreateSurface) {
  platform::InjectFailure("IDirectDraw::CreateSurface", 2, 1);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = desc.dwHeight = 4;
  IDirectDrawSurface* s[4] = {};
  HRESULT expected[4] = {DD_OK, DD_OK, DDERR_OUTOFMEMORY, DD_OK};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dd_->CreateSurface(&desc, &s[i], nullptr), expected[i]) << i;
  for (auto* p : s)
    if (p) p->Release();
}

TEST_F(DirectDrawTest, DisplayModeDepthsCanBeRefused) {
  platform::SetRefusedDisplayDepths({32});
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 32), DDERR_INVALIDMODE);
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 24), DD_OK);
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 24u);
  dd_->RestoreDisplayMode();
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 0u);
  platform::SetRefusedDisplayDepths({});
}

}  // namespace
