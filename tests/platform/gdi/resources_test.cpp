// Resources by type and name, and pictures from resources versus files.
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/window.h"
#include "tests/support/test_canvas.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/tiny_rle_bmp.h"

using gdi_test::FixtureBitmap;
using gdi_test::ReadBytes;

namespace {

// Any module handle but null will do for these tests: with null, LoadImageA finds no resource, as
// a test below checks.
const HMODULE kProgram = reinterpret_cast<HMODULE>(1);

// Copies a resource's bytes, so the result outlives a later replacement or clearing. Type comes
// first here, while FindResourceA takes the name first. A missing resource and an empty one both
// give an empty vector; tests that must tell them apart call FindResourceA themselves.
std::vector<uint8_t> BytesOf(LPCSTR type, LPCSTR name) {
  HRSRC found = FindResourceA(kProgram, name, type);
  if (!found) return {};
  auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(kProgram, found)));
  return std::vector<uint8_t>(data, data + SizeofResource(kProgram, found));
}

using Resources = testsupport::PlatformTest;

}  // namespace

TEST_F(Resources, FoundByTypeAndNameAsStringsOrNumbers) {
  const std::vector<uint8_t> a = {1, 2, 3}, b = {4, 5}, c = {6};
  platform::RegisterResource(RT_BITMAP, "IDB_TEST", a);
  platform::RegisterResource(RT_DIALOG, MAKEINTRESOURCEA(101), b);
  platform::RegisterResource("WAVE", "0.wav", c);
  EXPECT_EQ(BytesOf(RT_BITMAP, "IDB_TEST"), a);
  EXPECT_EQ(BytesOf(RT_BITMAP, "idb_Test"), a);  // letter case does not matter
  // RT_BITMAP is the number 2 as a resource type, so both spellings must reach the same entry.
  EXPECT_EQ(BytesOf(MAKEINTRESOURCEA(2), "IDB_TEST"), a);
  EXPECT_EQ(BytesOf(RT_DIALOG, MAKEINTRESOURCEA(101)), b);
  // A string of '#' and digits stands for the number, so "#101" finds what was registered as 101;
  // without the '#' it is an ordinary name.
  EXPECT_EQ(BytesOf(RT_DIALOG, "#101"), b);
  // Letter case is ignored in a type given as a string as well as in the name.
  EXPECT_EQ(BytesOf("wave", "0.WAV"), c);
  EXPECT_EQ(FindResourceA(kProgram, "IDB_TEST", RT_DIALOG), nullptr);  // other type
  EXPECT_EQ(FindResourceA(kProgram, "101", RT_DIALOG), nullptr);       // a string is not a number
  // A name that is only the beginning of a registered one does not match.
  EXPECT_EQ(FindResourceA(kProgram, "IDB_TES", RT_BITMAP), nullptr);
}

TEST_F(Resources, JapaneseNamesCompareTheirTrailBytesExactly) {
  // 0x83 0x41 and 0x83 0x61 are two different katakana; their trail bytes
  // are the letters 'A' and 'a', which must not be folded together.
  platform::RegisterResource(RT_RCDATA, "\x83\x41", std::vector<uint8_t>{1});
  EXPECT_NE(FindResourceA(kProgram, "\x83\x41", RT_RCDATA), nullptr);
  // Folding case byte by byte would turn 0x61 into 0x41 and find the wrong entry; a lead byte and
  // its trail byte have to be taken as a pair.
  EXPECT_EQ(FindResourceA(kProgram, "\x83\x61", RT_RCDATA), nullptr);
}

TEST_F(Resources, RegisteringAgainReplacesAndClearingRemoves) {
  platform::RegisterResource(RT_RCDATA, "X", std::vector<uint8_t>{1});
  // Differs from the first name only in case, so it replaces that entry instead of adding a second
  // one.
  platform::RegisterResource(RT_RCDATA, "x", std::vector<uint8_t>{2, 2});
  EXPECT_EQ(BytesOf(RT_RCDATA, "X"), (std::vector<uint8_t>{2, 2}));
  HRSRC stale = FindResourceA(kProgram, "X", RT_RCDATA);
  platform::ClearRegisteredResources();
  EXPECT_EQ(FindResourceA(kProgram, "X", RT_RCDATA), nullptr);
  // A handle found before the clearing must give null and size 0, not the bytes that were removed.
  EXPECT_EQ(LoadResource(kProgram, stale), nullptr);
  EXPECT_EQ(SizeofResource(kProgram, stale), 0u);
}

TEST_F(Resources, TheBuildStepEmbedsListedFilesThatExist) {
  // Table generated from fixtures/embedded.list into this test binary.
  EXPECT_EQ(BytesOf(RT_RCDATA, "EMBED_TEST"), ReadBytes(gdi_test::FixtureSource("pal14.ppm")));
  EXPECT_EQ(BytesOf("WAVE", MAKEINTRESOURCEA(7)), ReadBytes(gdi_test::FixtureSource("mono.ppm")));
  // An empty resource still exists: it is found and loads as non-null with size 0, so callers can
  // tell it from a missing one. BytesOf would hide that difference.
  HRSRC empty = FindResourceA(kProgram, "EMPTY", "test_type");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SizeofResource(kProgram, empty), 0u);
  EXPECT_NE(LoadResource(kProgram, empty), nullptr);
  EXPECT_EQ(FindResourceA(kProgram, "MISSING", RT_BITMAP), nullptr);
  // A registered resource shadows the embedded one, and clearing brings it back.
  platform::RegisterResource(RT_RCDATA, "EMBED_TEST", std::vector<uint8_t>{9});
  EXPECT_EQ(BytesOf(RT_RCDATA, "EMBED_TEST"), (std::vector<uint8_t>{9}));
  platform::ClearRegisteredResources();
  // The shadowing entry held a single byte, so the size is enough to show that the embedded file
  // is back.
  EXPECT_EQ(BytesOf(RT_RCDATA, "EMBED_TEST").size(), ReadBytes(gdi_test::FixtureSource("pal14.ppm")).size());
}

namespace {
// Starts at -1 x -1, which no picture has, so a failed load cannot pass for a real size.
struct Size {
  int width = -1, height = -1;
};
// Takes over the handle and deletes it after reading its size, so an image can be loaded right
// inside an expectation without leaking.
Size SizeOf(HANDLE image) {
  Size s;
  BITMAP info{};
  if (image && GetObjectA(image, sizeof info, &info) == static_cast<int>(sizeof info)) s = {info.bmWidth, info.bmHeight};
  DeleteObject(image);
  return s;
}
}  // namespace

TEST_F(Resources, LoadImageFromAResourceOrAFile) {
  const std::string path = FixtureBitmap("colors20_8");  // 5 x 4
  platform::RegisterResource(RT_BITMAP, "IDB_TEST", ReadBytes(FixtureBitmap("pal14_24")));  // 7 x 4
  // Registered under the file's own path but 7 x 4 instead of 5 x 4, so the size of the result
  // tells which of the two was loaded.
  platform::RegisterResource(RT_BITMAP, path.c_str(), ReadBytes(FixtureBitmap("pal14_4")));

  // Turns Size into a pair because Size has no operator== for EXPECT_EQ to use.
  auto size = [](HANDLE h) {
    Size s = SizeOf(h);
    return std::make_pair(s.width, s.height);
  };
  using P = std::pair<int, int>;
  // Zero for cx and cy keeps the picture's own size.
  EXPECT_EQ(size(LoadImageA(kProgram, "IDB_TEST", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)), P(7, 4));
  EXPECT_EQ(size(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE)), P(5, 4));
  // A name that is both a resource and a file: the flag decides.
  EXPECT_EQ(size(LoadImageA(kProgram, path.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)), P(7, 4));
  // cx and cy stretch the picture.
  EXPECT_EQ(size(LoadImageA(kProgram, "IDB_TEST", IMAGE_BITMAP, 14, 2, LR_CREATEDIBSECTION)), P(14, 2));
  // Nothing to load.
  EXPECT_EQ(LoadImageA(kProgram, "IDB_NONE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
  // Without LR_LOADFROMFILE a null module must not fall back on the resource registered under this
  // name.
  EXPECT_EQ(LoadImageA(nullptr, "IDB_TEST", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, "/no/such/file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(kProgram, "IDB_TEST", IMAGE_ICON, 0, 0, 0), nullptr);
  // A resource that is not a bitmap.
  platform::RegisterResource(RT_BITMAP, "IDB_JUNK", std::vector<uint8_t>{'B', 'M', 0, 0});
  // The four bytes carry the "BM" signature but end inside the file header, so checking the
  // signature alone would not be enough.
  EXPECT_EQ(LoadImageA(kProgram, "IDB_JUNK", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
}

TEST_F(Resources, LoadImageTakesOnlyRegularFilesOfAUsableSize) {
  const std::string dir = std::string(QUILLON_TEST_DATA_DIR) + "/load_image_files";
  // Clears what an interrupted run may have left; mkfifo would fail if the pipe were already
  // there.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto load = [](const std::string& path) {
    return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
  };
  // A named pipe would block a plain open until a writer came; a directory
  // is no picture either.
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  // Getting an answer at all is part of the test: nobody writes to the pipe, so a blocking open
  // would hang here.
  EXPECT_EQ(load(dir + "/pipe"), nullptr);
  EXPECT_EQ(load(dir), nullptr);

  // The limit is 4096 on each axis by itself: 4096 x 2 loads, 4097 x 2 does not, although both
  // have few pixels.
  const struct {
    int32_t width, height;
    bool loads;
  } sizes[] = {{4096, 2, true}, {2, 4096, true}, {4097, 2, false}, {2, 4097, false}, {8192, 8192, false}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string path = dir + "/rle";
    const std::vector<uint8_t> bytes = testsupport::TinyRleBmp(c.width, c.height);
    // The file stays tiny whatever dimensions it declares, so a refusal cannot come from the
    // file's length.
    ASSERT_LT(bytes.size(), 100u);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it. Opening it again truncates the file of the previous round.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    HBITMAP bitmap = load(path);
    EXPECT_EQ(bitmap != nullptr, c.loads);
    if (!bitmap) continue;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    DeleteObject(bitmap);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Resources, ALoadedPictureCarriesItsPixels) {
  platform::RegisterResource(RT_BITMAP, "IDB_TEST", ReadBytes(FixtureBitmap("colors20_8")));
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(kProgram, "IDB_TEST", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  gdi_test::Picture want = gdi_test::ReadPpm(gdi_test::FixtureSource("colors20.ppm"));
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      // The reference pixel is 0xRRGGBB while a COLORREF keeps red in its low byte, so the
      // components are taken apart and passed to RGB: 0xFF0000 becomes 0x0000FF.
      uint32_t w = want.At(x, y);
      EXPECT_EQ(GetPixel(dc, x, y), RGB(w >> 16, (w >> 8) & 0xFF, w & 0xFF)) << x << "," << y;
    }
  // The bitmap has to leave the DC before it is deleted, since a selected object may not be.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(Resources, TheIconIsABitmapResourceOfTheIconType) {
  // Before anything is registered the lookup fails, so the icon below can only come from the
  // registered bytes.
  EXPECT_EQ(LoadIconA(kProgram, "TESTICON"), nullptr);
  platform::RegisterResource(RT_GROUP_ICON, "TESTICON", ReadBytes(FixtureBitmap("pal14_24")));
  HICON icon = LoadIconA(kProgram, "TESTICON");
  ASSERT_NE(icon, nullptr);
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(platform::IconPixels(icon, width, height, pixels));
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 4);
  // One 32-bit value per pixel without padding: 7 x 4 = 28.
  ASSERT_EQ(pixels.size(), 28u);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);  // top-left red, opaque
  uint8_t bytes[4];
  std::memcpy(bytes, &pixels[0], 4);
  // On a little-endian machine 0xFFFF0000 lies in memory as 00 00 FF FF, which is blue, green,
  // red, alpha.
  EXPECT_EQ(bytes[0], 0x00);  // B, G, R, A in memory
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_TRUE(DestroyIcon(icon));
  // The destroyed handle must be refused, not read.
  EXPECT_FALSE(platform::IconPixels(icon, width, height, pixels));
}
