// Colour mapping, single pixels and blits on DCs over every pixel layout.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/test_canvas.h"
#include "tests/support/platform_fixture.h"

using gdi_test::TestCanvas;
using platform::PixelLayout;

namespace {

// Raw values are what lies in the buffer, while midBack is a COLORREF with red in the low byte.
// That is why 0x123456 in the buffer reads back as 0x563412.
struct LayoutCase {
  const char* name;
  PixelLayout layout;
  uint32_t black, red, white, mid;  // raw values; mid is RGB(0x12, 0x34, 0x56)
  COLORREF midBack;                 // what GetPixel reads back for mid
};

// For 5-6-5, 0x12, 0x34 and 0x56 shrink to 2, 13 and 10, which pack to 0x11AA. Reading back
// repeats the top bits into the low ones and gives 0x10, 0x34 and 0x52, hence 0x523410. In 5-5-5
// green keeps one bit less, becomes 6 and comes back as 0x31.
const LayoutCase kLayouts[] = {
    {"565", platform::LayoutRgb565(), 0, 0xF800, 0xFFFF, 0x11AA, 0x523410},
    {"555", platform::LayoutRgb555(), 0, 0x7C00, 0x7FFF, 0x08CA, 0x523110},
    {"888", platform::LayoutRgb888(), 0, 0xFF0000, 0xFFFFFF, 0x123456, 0x563412},
    {"8888", platform::LayoutXrgb8888(), 0, 0xFF0000, 0xFFFFFF, 0x123456, 0x563412},
};

// A 32-bit bitmap in a memory DC whose pixel (x, y) is RGB(x, y, 7).
struct CoordinateBitmap {
  // Each pixel tells its own position, so a blit test can see which source pixel arrived. The
  // coordinates are cast to bytes, so this holds for sizes up to 256.
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  CoordinateBitmap(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bitmap);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(dc, x, y, RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), 7));
  }
  // The earlier bitmap goes back in first, since a bitmap that is still selected can't be deleted.
  ~CoordinateBitmap() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

using GdiPixels = testsupport::PlatformTest;
using GdiBlits = testsupport::PlatformTest;
using GdiObjects = testsupport::PlatformTest;

}  // namespace

TEST_F(GdiPixels, ColoursMapToEachLayoutAndBack) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(4, 1, c.layout);
    // A filler that none of the four colours produces, so that writing black, raw value 0, shows
    // as a change.
    canvas.Fill(0x5555);
    HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
    ASSERT_NE(dc, nullptr);
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(255, 255, 255), RGB(0x12, 0x34, 0x56)};
    const uint32_t raws[] = {c.black, c.red, c.white, c.mid};
    const COLORREF back[] = {0, 0x0000FF, 0xFFFFFF, c.midBack};
    for (int i = 0; i < 4; ++i) {
      // SetPixel returns the colour as stored, not as asked for, so it must equal what GetPixel
      // reads afterwards.
      EXPECT_EQ(SetPixel(dc, i, 0, colours[i]), back[i]);
      EXPECT_EQ(canvas.Raw(i, 0), raws[i]) << i;
      EXPECT_EQ(GetPixel(dc, i, 0), back[i]) << i;
    }
    // x = 4 is the first column past a canvas four pixels wide, and -1 is the last one before it.
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, -1, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), static_cast<int>(c.layout.bitsPerPixel));
    EXPECT_TRUE(canvas.GuardsIntact());
    EXPECT_TRUE(platform::DeleteSurfaceDC(dc));
  }
}

TEST_F(GdiPixels, A24BitPixelLeavesTheNextByteAlone) {
  TestCanvas canvas(2, 1, platform::LayoutRgb888());
  // The neighbour starts in the byte right after the three of pixel 0. A 32-bit write to pixel 0
  // would change it.
  canvas.SetRaw(1, 0, 0xABABAB);
  HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
  SetPixel(dc, 0, 0, RGB(255, 255, 255));
  EXPECT_EQ(canvas.Raw(0, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas.Raw(1, 0), 0xABABABu);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFu);
  platform::DeleteSurfaceDC(dc);
}

TEST_F(GdiPixels, InvertRectFlipsEveryComponentBitInside) {
  TestCanvas canvas(4, 4, platform::LayoutRgb565());
  canvas.Fill(0xF800);
  HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
  // The rectangle covers columns 1 to 3 after clipping at the width of 4, and rows 1 and 2, since
  // the bottom edge is not part of it.
  RECT r{1, 1, 10, 3};  // runs off the right edge
  EXPECT_TRUE(InvertRect(dc, &r));
  EXPECT_EQ(canvas.Raw(0, 1), 0xF800u);
  // All 16 bits flip, so pure red 0xF800 becomes 0x07FF, which is full green and blue.
  EXPECT_EQ(canvas.Raw(1, 1), 0x07FFu);
  EXPECT_EQ(canvas.Raw(3, 2), 0x07FFu);
  EXPECT_EQ(canvas.Raw(1, 3), 0xF800u);
  EXPECT_TRUE(canvas.GuardsIntact());
  platform::DeleteSurfaceDC(dc);
}

TEST_F(GdiBlits, CopyConvertsToEveryLayout) {
  CoordinateBitmap source(6, 5);
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(6, 5, c.layout);
    HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
    ASSERT_TRUE(StretchBlt(dc, 0, 0, 6, 5, source.dc, 0, 0, 6, 5, SRCCOPY));
    TestCanvas expected(6, 5, c.layout);
    // The reference is drawn with SetPixel, whose mapping has its own test above, so a difference
    // here points at the blit's conversion.
    HDC reference = platform::CreateSurfaceDC(expected.Pixels());
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        SetPixel(reference, x, y, RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), 7));
        ASSERT_EQ(canvas.Raw(x, y), expected.Raw(x, y)) << x << "," << y;
      }
    EXPECT_TRUE(canvas.GuardsIntact());
    platform::DeleteSurfaceDC(reference);
    platform::DeleteSurfaceDC(dc);
  }
}

// A stretch and the rule for what it should produce. The rules are plain function pointers, so the
// lambdas in the table can't capture anything.
struct StretchCase {
  const char* what;
  int xd, yd, wd, hd, xs, ys, ws, hs;
  // Source coordinate expected at destination (x, y); -1: untouched.
  int (*sx)(int x);
  int (*sy)(int y);
};

TEST_F(GdiBlits, StretchPicksNearestSourcePixels) {
  // The expected source pixel is the one under the centre of the destination pixel. When halving,
  // (x + 0.5) * 2 gives 2x + 1, so destination 3 reads source 7. The mirrored row starts at 50 and
  // runs left over columns 49 to 0. The limits 60 and 100 are the source's height and width, and
  // beyond them the destination must stay as it was.
  const StretchCase cases[] = {
      {"halve 100x50 onto 50x50", 0, 0, 50, 50, 0, 0, 100, 50, [](int x) { return 2 * x + 1; }, [](int y) { return y; }},
      {"double", 0, 0, 40, 40, 0, 0, 20, 20, [](int x) { return x < 40 ? x / 2 : -1; },
       [](int y) { return y < 40 ? y / 2 : -1; }},
      {"mirror with a negative width", 50, 0, -50, 50, 0, 0, 50, 50, [](int x) { return 49 - x; },
       [](int y) { return y; }},
      {"offset source", 0, 0, 50, 50, 10, 20, 50, 50, [](int x) { return x + 10; },
       [](int y) { return y + 20 < 60 ? y + 20 : -1; }},
      {"source partly outside", 0, 0, 50, 50, 80, 0, 50, 50, [](int x) { return x + 80 < 100 ? x + 80 : -1; },
       [](int y) { return y; }},
  };
  CoordinateBitmap source(100, 60);
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestCanvas canvas(50, 50, platform::LayoutXrgb8888());
    // No source pixel can be mistaken for this filler, because their blue is 7 and its low byte is
    // 0xEF.
    canvas.Fill(0x00ABCDEF);
    HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
    ASSERT_TRUE(StretchBlt(dc, c.xd, c.yd, c.wd, c.hd, source.dc, c.xs, c.ys, c.ws, c.hs, SRCCOPY));
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x) {
        int sx = c.sx(x), sy = c.sy(y);
        // The raw layout has red on top, so source (7, 2) is expected as 0x070207.
        uint32_t want = sx < 0 || sy < 0 ? 0x00ABCDEF : (static_cast<uint32_t>(sx) << 16) | (static_cast<uint32_t>(sy) << 8) | 7;
        ASSERT_EQ(canvas.Raw(x, y), want) << x << "," << y;
      }
    platform::DeleteSurfaceDC(dc);
  }
}

TEST_F(GdiBlits, DestinationOutsideTheBufferIsClipped) {
  CoordinateBitmap source(20, 20);
  TestCanvas canvas(10, 10, platform::LayoutRgb565());
  HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
  // With the destination moved by -5, canvas pixel (0, 0) takes source pixel (5, 5). Clipping must
  // shift the source along with it, not restart at its corner.
  EXPECT_TRUE(StretchBlt(dc, -5, -5, 20, 20, source.dc, 0, 0, 20, 20, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 4, 0));  // source RGB(5, 5, 7) in 5-6-5
  // Two source pixels are spread over a million, of which a 2 by 2 corner lies on the canvas.
  EXPECT_TRUE(StretchBlt(dc, 8, 8, 1000000, 1000000, source.dc, 0, 0, 2, 2, SRCCOPY));
  // Starts about a thousand million pixels to the left and ends as far to the right. Scaling such
  // coordinates needs more than 32 bits.
  EXPECT_TRUE(StretchBlt(dc, INT32_MIN / 2, 0, INT32_MAX, 5, source.dc, 0, 0, 20, 20, SRCCOPY));
  EXPECT_TRUE(canvas.GuardsIntact());
  EXPECT_FALSE(StretchBlt(dc, 0, 0, 5, 5, source.dc, 0, 0, 5, 5, 0x00EE0086));  // not SRCCOPY
  platform::DeleteSurfaceDC(dc);
}

TEST_F(GdiBlits, OverlappingCopyWithinOneBufferReadsTheOriginal) {
  TestCanvas canvas(8, 1, platform::LayoutXrgb8888());
  for (int x = 0; x < 8; ++x) canvas.SetRaw(x, 0, static_cast<uint32_t>(x));
  HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
  // Source columns 0 to 5 go to columns 2 to 7 of the same buffer. A plain copy from left to right
  // would read column 2 after it had been overwritten, and column 4 would get 0 instead of 2.
  EXPECT_TRUE(BitBlt(dc, 2, 0, 6, 1, dc, 0, 0, SRCCOPY));
  for (int x = 2; x < 8; ++x) EXPECT_EQ(canvas.Raw(x, 0), static_cast<uint32_t>(x - 2));
  platform::DeleteSurfaceDC(dc);
}

TEST_F(GdiObjects, BitmapsSelectIntoOneMemoryDcAtATime) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(first, 3, 2);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // SelectObject returns the bitmap selected before. The caller must keep it, because putting it
  // back is what frees the new one for another DC or for deletion.
  HGDIOBJ stock = SelectObject(first, bitmap);
  EXPECT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));  // still selected
  EXPECT_EQ(SelectObject(first, stock), bitmap);
  // Both DCs start with the same stock bitmap, so the second returns the handle that the first
  // gave.
  EXPECT_EQ(SelectObject(second, bitmap), stock);
  SelectObject(second, stock);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));  // stale handle
  EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), 0);
  // Deleting a stock object reports success but changes nothing, so the brush can still be
  // fetched.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
  EXPECT_TRUE(DeleteDC(first));
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_FALSE(DeleteDC(second));
}

using GdiWindowDc = testsupport::PlatformTest;

TEST_F(GdiWindowDc, DrawsOnlyWhenPixelsAreAttached) {
  // No window is created. The number serves as a key that ties the DC to the pixels attached
  // below.
  HWND window = reinterpret_cast<HWND>(0x1234);
  HDC dc = GetDC(window);  // on a 16-bit display
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
  EXPECT_EQ(SetPixel(dc, 0, 0, 0xFFFFFF), CLR_INVALID);
  // Text output succeeds without pixels, while SetPixel reports that it drew nothing.
  EXPECT_TRUE(TextOutA(dc, 0, 0, "text", 4));

  TestCanvas canvas(4, 4, platform::LayoutRgb565());
  // The DC was fetched before the pixels were attached and must still draw on them, so it can't
  // have taken a fixed copy of the window's state.
  platform::AttachWindowPixels(window, canvas.Pixels());
  EXPECT_EQ(SetPixel(dc, 1, 1, 0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(canvas.Raw(1, 1), 0xFFFFu);
  // Must come before the canvas goes out of scope, as the window would otherwise keep pointing at
  // its pixels.
  platform::DetachWindowPixels(window);
  EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  // The handle was given back in the line above, so a second release reports 0.
  EXPECT_EQ(ReleaseDC(window, dc), 0);

  host_.SetDisplayLayout({32, 0xFF0000, 0xFF00, 0xFF});  // a 32-bit display
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  ReleaseDC(nullptr, screen);
}

struct CharCase {
  unsigned char byte;
  BOOL alphanumeric;
};

TEST(GdiCharClass, LettersAndDigitsOfTheCodePage) {
  // A byte is judged by itself, so a lead byte, being half a character, is not a letter.
  // Half-width katakana are whole characters in one byte and count as letters, but the punctuation
  // beside them does not.
  const CharCase cases[] = {
      {'a', TRUE}, {'Z', TRUE}, {'5', TRUE}, {' ', FALSE}, {'-', FALSE}, {'_', FALSE}, {'@', FALSE},
      {0x81, FALSE},  // lead byte of a double-byte character
      {0xE0, FALSE},  // lead byte
      {0xB1, TRUE},   // half-width katakana A
      {0xA1, FALSE},  // half-width ideographic full stop
      {0x00, FALSE},
  };
  for (const CharCase& c : cases)
    EXPECT_EQ(IsCharAlphaNumericA(static_cast<CHAR>(c.byte)), c.alphanumeric) << static_cast<int>(c.byte);
}
