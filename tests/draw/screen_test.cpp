/*
 * Brings the display up under chosen conditions and checks the state it leaves: surfaces, clip,
 * pixel format, lookup tables, device choice and error reports. A test first sets the host's
 * layout, the device list, refused depths or injected failures, then calls Screen directly or
 * through Start, and finally reads the shared ktDraw globals and the platform's records. The
 * conditions must be in place before that call, since Screen takes them in while it runs. Tests
 * that bring the display up repeatedly call CloseLayers in between, so that one case's surfaces
 * don't carry over into the next.
 */
#include <array>
#include <cmath>

#include "app/random.h"
#include "app/system_utils.h"
#include "draw/display.h"
#include "draw/lookup_tables.h"
#include "tests/draw/display_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using drawtest::DisplayTest;
using drawtest::Utf8;

// A width of -1 makes Screen take its size from Shell.DefaultDisplaySize, which therefore has to
// be set first. The client rectangle is in screen coordinates: with 400 rows, a bottom of 450 puts
// its top at 50.
TEST_F(DisplayTest, DefaultSizeGivesA300x400BackBufferAndClip) {
  host_.SetDisplayLayout(platform::LayoutRgb565());
  testsupport::Writable(Shell).DefaultDisplaySize = SIZE{300, 400};  // as a 300 x 400 program's start-up sets it
  ASSERT_EQ(ktDraw::Screen(-1, 0, 1), 1);
  EXPECT_EQ(ktDraw::BackBuffer()->Pixels().width, 300);
  EXPECT_EQ(ktDraw::BackBuffer()->Pixels().height, 400);
  EXPECT_EQ(ktDraw::Clip.ClipRect[2], 300);
  EXPECT_EQ(ktDraw::Clip.ClipRect[3], 400);
  EXPECT_EQ(Shell.ClientScreenRect.left, 100);
  EXPECT_EQ(Shell.ClientScreenRect.bottom, 450);
  EXPECT_NE(ktDraw::Clipper(), nullptr);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[0].width, 300);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[1].height, 400);
  EXPECT_EQ(platform::LastCooperativeLevel(), DDSCL_NORMAL);
}

TEST_F(DisplayTest, PixelFormatValues) {
  struct Case {
    platform::PixelLayout layout;
    // shift5 is where a five-bit value goes: 6 for the six-bit green of 5-6-5, one above its shift
    // of 5, and equal to shift in the other layouts. half joins each component's levels halved and
    // rounded down: for 5-6-5, 15 << 11 | 31 << 5 | 15 = 0x7BEF. half2 repeats half 16 bits
    // higher, which covers two 16-bit pixels at once.
    uint32_t shifts[3], levels[3], shift5[3], half, half2, full;
  };
  const Case cases[] = {
      {platform::LayoutRgb565(), {11, 5, 0}, {0x1F, 0x3F, 0x1F}, {11, 6, 0}, 0x7BEF, 0x7BEF7BEF, 0xFFFF},
      {platform::LayoutRgb555(), {10, 5, 0}, {0x1F, 0x1F, 0x1F}, {10, 5, 0}, 0x3DEF, 0x3DEF3DEF, 0x7FFF},
      {platform::LayoutXrgb8888(), {16, 8, 0}, {0xFF, 0xFF, 0xFF}, {16, 8, 0}, 0x7F7F7F, 0x7F7F7F | 0x7F7F7F << 16, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.bitsPerPixel);
    host_.SetDisplayLayout(c.layout);
    ASSERT_EQ(ktDraw::Screen(300, 400, 1), 1);
    const auto& p = ktDraw::Display.PixelFormat;
    const ktDraw::ComponentFormat* comps[3] = {&p.red, &p.green, &p.blue};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(comps[i]->shift, c.shifts[i]);
      EXPECT_EQ(comps[i]->levels, c.levels[i]);
      EXPECT_EQ(comps[i]->shift5, c.shift5[i]);
    }
    EXPECT_EQ(p.halfMask, c.half);
    EXPECT_EQ(p.halfMask2, c.half2);
    EXPECT_EQ(p.fullMask, c.full);
    CloseLayers();
  }
}

// Entries are 360 * sin(degrees) cut towards zero, so 1 degree gives 6.28 and is stored as 6.
// Entry 30 is 179 where 150 is 180, because the floating-point product falls just below 180;
// rounding to nearest would break these expectations. The table runs past a full turn to at least
// 449 (359 + 90), so a cosine can be read 90 entries on.
TEST_F(DisplayTest, SineTableEntries) {
  Start();
  const std::pair<int, int> entries[] = {{0, 0},     {1, 6},    {4, 25},    {90, 360}, {180, 0},
                                         {270, -360}, {449, 359}, {30, 179},  {150, 180}, {210, -179},
                                         {330, -180}, {390, 179}};
  for (auto [i, v] : entries) EXPECT_EQ(ktDraw::Tables.SineTable[i], v) << i;
}

TEST_F(DisplayTest, SixteenBitTablesAndTheNoiseDraws) {
  quillon::Srand(1234);
  uint32_t expectedState = 1234;
  // Steps the generator's recurrence 10000 times by hand. Start must leave exactly this state, so
  // one draw more or less while the tables are built would shift the random numbers that follow.
  for (int i = 0; i < 10000; ++i) expectedState = expectedState * 214013u + 2531011u;
  quillon::Srand(1234);
  const int first = quillon::Rand() % 3;
  // The draw above moved the state on, so the seed is set again before Start makes its own draws.
  quillon::Srand(1234);
  Start();
  EXPECT_EQ(quillon::RandomState(), expectedState);
  EXPECT_EQ(ktDraw::Tables.NoiseTable[0], first);
  auto component = [](uint32_t pixel) {
    return std::array<int, 3>{ktDraw::Tables.ComponentTable[pixel][0], ktDraw::Tables.ComponentTable[pixel][1],
                              ktDraw::Tables.ComponentTable[pixel][2]};
  };
  // Components are held on a 0 to 31 scale for green too: 0x07E0 has all six green bits set, 63,
  // and is stored as 31.
  EXPECT_EQ(component(0xFFFF), (std::array<int, 3>{31, 31, 31}));
  EXPECT_EQ(component(0x07E0), (std::array<int, 3>{0, 31, 0}));
  // These indexes pack five-bit operands, the first times 32 plus the second. Here 20 - 5 = 15 is
  // stored already shifted to green's place, 6. ThirdTable divides a sum of three components, at
  // most 93, by 3. In the last check 20 + 20 = 40 is held at 31.
  EXPECT_EQ(ktDraw::Tables.SubTable[1][20 * 32 + 5], 15 << 6);
  EXPECT_EQ(ktDraw::Tables.ThirdTable[93], 31);
  EXPECT_EQ(ktDraw::Tables.CrossTable[0][3 * 1024 + 10 * 32 + 30], (7 + 2) << 11);
  EXPECT_EQ(ktDraw::Tables.AddSubTable[2][0 * 1024 + 20 * 32 + 20], 31);
}

// The seed must come through untouched: a 32-bit display draws no noise, and ThirdTable keeps its
// zero.
TEST_F(DisplayTest, A32BitDisplayBuildsNoSixteenBitTables) {
  quillon::Srand(99);
  Start(platform::LayoutXrgb8888());
  EXPECT_EQ(quillon::RandomState(), 99u);
  EXPECT_EQ(ktDraw::Tables.ThirdTable[93], 0);
}

// Each failing step ends Screen with its own report, joined into one line.
TEST_F(DisplayTest, EachFailingStepReportsItsMessage) {
  struct Case {
    const char* call;
    // Calls of the same name let through before the failure. For CreateSurface, 0 hits the front
    // surface, 1 the back buffer, and 2 and 3 the two sprites, so this table depends on the order
    // in which Screen creates them.
    int skip;
    const char* message;
    int count = 1;
  };
  const Case cases[] = {
      {"DirectDrawCreate", 0, "DirectDrawが使用できません", -1},  // enumeration and default
      {"IDirectDraw::SetCooperativeLevel", 0, "フルスクリーン化できません"},
      {"IDirectDraw::CreateSurface", 0, "表画面が生成できません"},
      {"IDirectDraw::CreateSurface", 1, "裏画面が生成できません"},
      {"IDirectDraw::CreateClipper", 0, "クリップが生成できません"},
      {"IDirectDrawClipper::SetHWnd", 0, "クリップにウィンドウハンドルを設定できません"},
      {"IDirectDrawSurface::SetClipper", 0, "表画面をクリップできません"},
      {"IDirectDraw::CreateSurface", 2, "Bufferスプライトが生成できません"},
      {"IDirectDraw::CreateSurface", 3, "Screenスプライトが生成できません"},
      {"IDirectDrawSurface::GetPixelFormat", 0, "ピクセル情報が取得できません"},
  };
  size_t boxes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    platform::InjectFailure(c.call, c.skip, c.count);
    EXPECT_EQ(ktDraw::Screen(300, 400, 1), 0);
    // One more box than before, no more and no fewer: a failing step must report once and must not
    // let later steps add reports.
    ASSERT_EQ(host_.MessageBoxes().size(), ++boxes);
    EXPECT_EQ(host_.MessageBoxes().back().request.textUtf8, Utf8((std::string("ktDraw::Screen : ") + c.message).c_str()));
    EXPECT_EQ(host_.MessageBoxes().back().request.captionUtf8, Utf8("エラー発生"));
    // Needed after a failed Screen too, since the steps before the failure have already made
    // surfaces. The live count after the loop checks that none of them remain.
    CloseLayers();
    platform::ClearFailures();
  }
  EXPECT_EQ(platform::LiveSurfaceCount(), 0);
}

// Both enumerated devices offer stretching in emulation and not in the driver, so the result shows
// which record was consulted. With 3D hardware the enumerated device is taken and its driver
// record gives 0; without it the default device is used and its emulation record gives 1.
TEST_F(DisplayTest, DevicePathsAndStretchCapability) {
  platform::DirectDrawDevice plain;  // no 3D hardware
  plain.guid = GUID{1, 0, 0, {0}};
  plain.driverCaps = 0;
  plain.emulationCaps = DDCAPS_BLTSTRETCH;
  platform::DirectDrawDevice threeD = plain;
  threeD.guid = GUID{2, 0, 0, {0}};
  threeD.driverCaps = DDCAPS_3D;  // 3D hardware but no stretching
  threeD.driverSurfaceCaps = DDSCAPS_3DDEVICE;
  platform::DirectDrawDevice defaultDevice;
  defaultDevice.driverCaps = 0;
  defaultDevice.emulationCaps = DDCAPS_BLTSTRETCH;

  platform::SetDirectDrawDevices({plain, threeD}, defaultDevice);
  Start();
  EXPECT_EQ(ktDraw::Display.EnumeratedDevice, 1);
  EXPECT_EQ(ktDraw::Display.StretchCapable, 0);  // the driver's record decides
  CloseLayers();

  platform::SetDirectDrawDevices({plain}, defaultDevice);
  Start();
  EXPECT_EQ(ktDraw::Display.EnumeratedDevice, 0);
  EXPECT_EQ(ktDraw::Display.StretchCapable, 1);  // the emulation layer's record decides
}

// A refused 32-bit mode is tried again at 24 bits, and the depth that worked is written back to
// FullScreenDepth. Full screen has no clipper. Closing must drop the display mode (0 bits here),
// return to the normal cooperative level and minimise the window.
TEST_F(DisplayTest, FullScreenRetriesAt24BitsAndCloseRestoresTheMode) {
  testsupport::Writable(Shell).FullScreen = 1;
  ktSystem::RequireDepth32();
  platform::SetRefusedDisplayDepths({32});
  ASSERT_EQ(ktDraw::Screen(640, 480, 1), 1);
  EXPECT_EQ(ktSystem::Utilities.FullScreenDepth, 24);
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 24u);
  EXPECT_EQ(ktDraw::Clipper(), nullptr);
  EXPECT_EQ(ktDraw::BackBuffer()->Pixels().layout.bitsPerPixel, 24u);
  EXPECT_EQ(platform::LastCooperativeLevel(), 0x13u);
  CloseLayers();
  EXPECT_EQ(platform::CurrentDisplayMode().bitsPerPixel, 0u);
  EXPECT_EQ(platform::LastCooperativeLevel(), DDSCL_NORMAL);
  EXPECT_TRUE(host_.WindowMinimized());

  // Refused at 16 bits: no retry.
  ktSystem::SetFullScreenDepth(16);
  platform::SetRefusedDisplayDepths({16});
  EXPECT_EQ(ktDraw::Screen(640, 480, 1), 0);
  EXPECT_EQ(Reports().back(), Utf8("ktDraw::Screen : 解像度が変更できません"));
}

TEST_F(DisplayTest, PlacementDecidesTheMemoryAsked) {
  struct Case {
    int placement;
    DWORD primary, sprites;
  };
  // Bit 0x800 is what varies. Placement 1 sets it nowhere, 3 on the sprites, and 0 on the front
  // surface and sprites. The back buffer follows the front surface: for placement 0 it asks 0x40 |
  // 0x800 = 0x840.
  const Case cases[] = {{1, 0x200, 0x40}, {3, 0x200, 0x840}, {0, 0xA00, 0x840}};
  for (const Case& c : cases) {
    platform::EnableCallLog(true);
    // Without clearing, creates from the previous case would still be in the log and the count of
    // four below would fail.
    platform::ClearCallLog();
    host_.SetDisplayLayout(platform::LayoutRgb565());
    ASSERT_EQ(ktDraw::Screen(300, 400, c.placement), 1);
    std::vector<std::string> creates;
    for (const auto& line : platform::CallLog())
      if (line.rfind("IDirectDraw::CreateSurface", 0) == 0) creates.push_back(line);
    char expected[4][80];
    std::snprintf(expected[0], 80, "IDirectDraw::CreateSurface 0x1 0x%x 0 0", c.primary);
    std::snprintf(expected[1], 80, "IDirectDraw::CreateSurface 0x7 0x%x 300 400", 0x40 | (c.primary & 0x800));
    std::snprintf(expected[2], 80, "IDirectDraw::CreateSurface 0x7 0x%x 300 400", c.sprites);
    std::snprintf(expected[3], 80, "IDirectDraw::CreateSurface 0x7 0x%x 300 400", c.sprites);
    ASSERT_EQ(creates.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(creates[i], expected[i]) << c.placement;
    CloseLayers();
  }
  EXPECT_EQ(platform::LiveSurfaceCount(), 0);
}

}  // namespace
