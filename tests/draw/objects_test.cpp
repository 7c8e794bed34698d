/*
 * Checks the table of drawing objects: an object is loaded from a bitmap file or resource or
 * created empty, and keeps its id while its picture is swapped or restored. Ids 0 and 1 are in use
 * once the display has started, so the first load gives 2, and a failed load gives 0. The tests
 * set the scene through the host (resources, files beside the program, the program's path,
 * injected failures) and read errors back from its reports. The key colour setting counts for
 * loads that follow it, so the order of setting and loading matters.
 */
#include <sys/stat.h>

#include <fstream>

#include "draw/bitmap_surface.h"
#include "tests/draw/display_fixture.h"
#include "tests/support/tiny_rle_bmp.h"

namespace {

using drawtest::DisplayTest;
using drawtest::PixelOf;
using drawtest::SetPixelOf;
using drawtest::Utf8;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The game's six bitmaps as resources of the program (the real resources'
// sizes for the first two).
void AddGameResources() {
  const struct {
    const char* name;
    int w, h;
  } images[] = {{"IDB_OPEN1", 166, 36}, {"IDB_OPEN2", 163, 20}, {"IDB_DOWN", 350, 150},
                {"IDB_ME", 50, 50},     {"IDB_BACK", 50, 50},   {"IDB_END", 200, 28}};
  // A checkerboard, green where x + y is odd and black elsewhere: pixel (1, 0) reads 0x07E0 in
  // 5-6-5, which the restore test uses to see that a picture came back.
  for (const auto& i : images)
    drawtest::AddResourceBitmap(i.name, i.w, i.h, [](int x, int y) { return RGB(0, 255, 0) * ((x + y) % 2); });
}

class ObjectsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    AddGameResources();
    Start();
  }
};

// MatchColor goes through pixel (0, 0) of the surface itself, so 0x1234 is planted there to show
// that the pixel survives. The results are raw 5-6-5 values: full red fills the top five bits,
// 0xF800.
TEST_F(ObjectsTest, MatchColorOn565KeepsThePixel) {
  IDirectDrawSurface* s = ktDraw::ObjectSurface(0);
  SetPixelOf(s, 0, 0, 0x1234);
  EXPECT_EQ(ktDraw::MatchColor(s, 0), 0u);
  EXPECT_EQ(ktDraw::MatchColor(s, RGB(255, 0, 0)), 0xF800u);
  EXPECT_EQ(ktDraw::MatchColor(s, RGB(255, 255, 255)), 0xFFFFu);
  EXPECT_EQ(PixelOf(s, 0, 0), 0x1234u);  // put back through GDI
  SetPixelOf(s, 0, 0, 0xF81F);  // magenta
  // PixelKey is no colour to convert: the answer is what pixel (0, 0) holds at that moment.
  EXPECT_EQ(ktDraw::MatchColor(s, ktDraw::PixelKey), 0xF81Fu);
}

// Built on DisplayTest because ObjectsTest's SetUp has already started the display in the default
// layout. Pixels are three bytes wide here, so a four-byte read of pixel 0 takes in the first byte
// of pixel 1; unmasked, blue would come out as 0xFF0000FF.
TEST_F(DisplayTest, MatchColorOn24BitMasksTheNextByte) {
  Start(platform::LayoutRgb888());
  IDirectDrawSurface* s = ktDraw::ObjectSurface(0);
  SetPixelOf(s, 1, 0, 0xFFFFFF);  // the byte after the first pixel is 0xFF
  EXPECT_EQ(ktDraw::MatchColor(s, RGB(0, 0, 255)), 0x0000FFu);
  EXPECT_EQ(ktDraw::MatchColor(s, 0), 0u);
}

TEST_F(ObjectsTest, GameLoadsGiveIdsTwoToSevenAndResourceSizes) {
  const char* names[] = {"IDB_OPEN1", "IDB_OPEN2", "IDB_DOWN", "IDB_ME", "IDB_BACK", "IDB_END"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ktDraw::LoadObject(names[i], 2), i + 2);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[2].width, 166);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[2].height, 36);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[4].width, 350);
  EXPECT_TRUE(host_.MessageBoxes().empty());
  // With 2 to 7 taken, freeing 4 leaves a gap, and the next load fills it instead of taking 8.
  ktDraw::ReleaseObject(4);
  EXPECT_EQ(ktDraw::LoadObject("IDB_DOWN", 2), 4);
}

TEST_F(ObjectsTest, AFileBesideTheProgramComesBeforeTheResource) {
  drawtest::WriteBmp(directory_ + "/IDB_OPEN1", 10, 5, [](int, int) { return RGB(255, 0, 0); });
  DrawObjectId id = ktDraw::LoadObject("IDB_OPEN1", 2);
  ASSERT_EQ(id, 2);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[id].width, 10);
  EXPECT_EQ(PixelOf(ktDraw::ObjectSurface(id), 3, 3), 0xF800u);
  // LoadBitmapSurface itself tries the resource first.
  uint16_t w = 0, h = 0;
  // The 10 pixel wide file is still in place, so a width of 166 can only come from the resource.
  IDirectDrawSurface* s = ktDraw::LoadBitmapSurface(ktDraw::DirectDrawObject(), "IDB_OPEN1", w, h, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(w, 166);
  s->Release();
  // A load that fails must leave no surface behind, hence the live count on both sides of it.
  int before = platform::LiveSurfaceCount();
  EXPECT_EQ(ktDraw::LoadBitmapSurface(ktDraw::DirectDrawObject(), "NOTHING", w, h, 1), nullptr);
  EXPECT_EQ(platform::LiveSurfaceCount(), before);
}

// Thirty characters are the longest name accepted. One more makes load and swap alike give 0 with
// a report of their own, even though slot 2 holds an object that could be swapped.
TEST_F(ObjectsTest, NameLengthLimit) {
  std::string thirty(30, 'A'), thirtyOne(31, 'A');
  drawtest::AddResourceBitmap(thirty, 4, 4, [](int, int) { return 0; });
  EXPECT_EQ(ktDraw::LoadObject(thirty.c_str(), 2), 2);
  EXPECT_EQ(ktDraw::LoadObject(thirtyOne.c_str(), 2), 0);
  EXPECT_EQ(ktDraw::SwapObject(thirtyOne.c_str(), 2, 2), 0);
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[0], Utf8("ktDraw::LoadObject : ファイル名またはリソース名が長すぎます"));
  EXPECT_EQ(Reports()[1], Utf8("ktDraw::SwapObject : ファイル名またはリソース名が長すぎます"));
}

// Ids 2 to 1023 make 1022 objects. Loading one name over and over takes a new slot each time, so
// duplicates fill the table too, and created objects draw on the same slots.
TEST_F(ObjectsTest, TheTableHolds1022Objects) {
  for (int i = 0; i < 1022; ++i) ASSERT_EQ(ktDraw::LoadObject("IDB_ME", 2), i + 2);
  EXPECT_EQ(ktDraw::LoadObject("IDB_ME", 2), 0);
  EXPECT_EQ(ktDraw::CreateObject(8, 8, 2), 0);
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[0], Utf8("ktDraw::LoadObject : オブジェクト数が多過ぎます"));
  EXPECT_EQ(Reports()[1], Utf8("ktDraw::CreateObject : オブジェクト数が多過ぎます"));
}

// The height asked for is 48, but both the table entry and the surface have 49 rows, so code that
// reads the height back gets one more than it passed in.
TEST_F(ObjectsTest, CreateObjectAddsARowAndNamesTheSlotStar) {
  DrawObjectId id = ktDraw::CreateObject(64, 48, 2);
  ASSERT_EQ(id, 2);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[id].width, 64);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[id].height, 49);
  EXPECT_EQ(ktDraw::ObjectSurface(id)->Pixels().height, 49);
  EXPECT_STREQ(ktDraw::Objects.DrawObjectTable[id].name, "*");
}

TEST_F(ObjectsTest, AFailedLoadFreesItsSlot) {
  EXPECT_EQ(ktDraw::LoadObject("MISSING", 2), 0);
  EXPECT_EQ(Reports().back(), Utf8("ktDraw::LoadObject : BMPファイルを読み込めません"));
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[2].name[0], '\0');
  // The failure hits a single CreateSurface, so the same load works afterwards and gets id 2
  // again, the slot the failed one gave up.
  platform::InjectFailure("IDirectDraw::CreateSurface", 0, 1);
  EXPECT_EQ(ktDraw::LoadObject("IDB_ME", 2), 0);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[2].name[0], '\0');
  EXPECT_EQ(ktDraw::LoadObject("IDB_ME", 2), 2);
  // A failed swap does not keep the old picture: the slot loses its name and its surface, and the
  // id no longer stands for an object.
  EXPECT_EQ(ktDraw::SwapObject("MISSING", 2, 2), 0);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[2].name[0], '\0');
  EXPECT_EQ(ktDraw::ObjectSurface(2), nullptr);
}

TEST_F(ObjectsTest, ALongProgramPathFindsItsFilesOrNoneButNeverAnotherFolders) {
  // Nested folders, past 255 bytes in all, with an override in the deepest
  // and another in the folder above it.
  const std::string deep = directory_ + "/" + std::string(150, 'a') + "/" + std::string(150, 'b');
  std::filesystem::create_directories(deep);
  drawtest::WriteBmp(deep + "/IDB_OPEN1", 10, 5, [](int, int) { return RGB(255, 0, 0); });
  // This file lies one folder too high. If the long path were cut back to its parent, IDB_ME would
  // load 12 pixels wide instead of the resource's 50.
  drawtest::WriteBmp(deep.substr(0, deep.rfind('/')) + "/IDB_ME", 12, 6, [](int, int) { return RGB(255, 0, 0); });
  host_.SetModuleFileName(deep + "/quillon");
  EXPECT_EQ(ktDraw::LoadObject("IDB_OPEN1", 2), 2);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[2].width, 10);
  EXPECT_EQ(ktDraw::LoadObject("IDB_ME", 2), 3);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[3].width, 50);  // the resource

  // A program path beyond the platform's limit: no file is tried, the
  // resources load as when no file is there.
  host_.SetModuleFileName(deep + "/" + std::string(MAX_PATH, 'c') + "/quillon");
  EXPECT_EQ(ktDraw::LoadObject("IDB_OPEN1", 2), 4);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[4].width, 166);
  EXPECT_TRUE(host_.MessageBoxes().empty());
  // The name begins with that of an existing resource, so a lookup that cut it short would find
  // IDB_ME. It has to fail, leaving slot 5, the next after 2, 3 and 4, empty.
  EXPECT_EQ(ktDraw::LoadObject("IDB_ME_0123456789", 2), 0);
  EXPECT_EQ(Reports().back(), Utf8("ktDraw::LoadObject : BMPファイルを読み込めません"));
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[5].name[0], '\0');
}

TEST_F(ObjectsTest, APipeOrATinyFileClaimingAHugePictureGivesWayToTheResource) {
  // A pipe would block the load until a writer came; the tiny file declares
  // 8192 x 8192 pixels in a few run-length bytes.
  ASSERT_EQ(mkfifo((directory_ + "/IDB_BACK").c_str(), 0600), 0);
  const std::vector<uint8_t> huge = testsupport::TinyRleBmp(8192, 8192);
  std::ofstream(directory_ + "/IDB_END", std::ios::binary)
      .write(reinterpret_cast<const char*>(huge.data()), static_cast<std::streamsize>(huge.size()));
  // Widths of 50 and 200 are the resources' own. Passing over an unusable file is not an error for
  // the user, so no message box may appear.
  EXPECT_EQ(ktDraw::LoadObject("IDB_BACK", 2), 2);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[2].width, 50);
  EXPECT_EQ(ktDraw::LoadObject("IDB_END", 2), 3);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[3].width, 200);
  EXPECT_TRUE(host_.MessageBoxes().empty());
}

TEST_F(ObjectsTest, KeyFromPixelAndSwapResizes) {
  drawtest::AddResourceBitmap("MAGENTA", 4, 4, [](int x, int y) { return x + y == 0 ? kMagenta : RGB(0, 0, 255); });
  ktDraw::SetKeyPixel();
  DrawObjectId id = ktDraw::LoadObject("MAGENTA", 2);
  // The table keeps the marker PixelKey, while the surface gets the colour found at pixel (0, 0),
  // magenta as 0xF81F. Keeping the marker lets a reload look the colour up again.
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[id].keyColor, ktDraw::PixelKey);
  DDCOLORKEY key{};
  ktDraw::ObjectSurface(id)->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0xF81Fu);
  ktDraw::SetKeyColor(0);
  DrawObjectId next = ktDraw::LoadObject("IDB_OPEN2", 2);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[next].keyColor, 0u);
  // The swap keeps the id and takes over the new bitmap's size, from 163 x 20 to 200 x 28.
  EXPECT_EQ(ktDraw::SwapObject("IDB_END", next, 2), 1);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[next].width, 200);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[next].height, 28);
}

// Three objects with different histories: a loaded under the starting key setting, b keyed from
// its pixel, c created without a bitmap. One Put that meets the loss has to bring back all of them
// and the back buffer.
TEST_F(ObjectsTest, RestoreObjectsReloadsBitmapsAfterALoss) {
  drawtest::AddResourceBitmap("MAGENTA", 4, 4, [](int x, int y) { return x + y == 0 ? kMagenta : RGB(0, 0, 255); });
  DrawObjectId a = ktDraw::LoadObject("IDB_ME", 2);
  ktDraw::SetKeyPixel();
  DrawObjectId b = ktDraw::LoadObject("MAGENTA", 2);
  ktDraw::SetKeyColor(RGB(0, 0, 255));
  DrawObjectId c = ktDraw::CreateObject(4, 4, 2);
  platform::LoseAllSurfaces();
  ktDraw::Put(0, 0, a, 0, 0, 50, 50);  // meets the loss and restores
  EXPECT_EQ(ktDraw::ObjectSurface(a)->IsLost(), DD_OK);
  EXPECT_EQ(ktDraw::BackBuffer()->IsLost(), DD_OK);
  EXPECT_EQ(PixelOf(ktDraw::ObjectSurface(a), 1, 0), 0x07E0u);  // the picture is back
  EXPECT_EQ(PixelOf(ktDraw::ObjectSurface(b), 1, 1), 0x001Fu);
  DDCOLORKEY key{};
  ktDraw::ObjectSurface(b)->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0xF81Fu);
  EXPECT_EQ(ktDraw::Objects.DrawObjectTable[b].keyColor, ktDraw::PixelKey);
  EXPECT_STREQ(ktDraw::Objects.DrawObjectTable[c].name, "*");
  // There is no bitmap to reload c from, so its surface is usable again but its old pixels are
  // gone; the caller has to draw them anew.
  EXPECT_EQ(PixelOf(ktDraw::ObjectSurface(c), 1, 1), 0xA5A5u);  // undefined contents
  // The setting left behind is the last reloaded object's key colour.
  EXPECT_EQ(ktDraw::Objects.KeyFromPixel, 0);
  // This is b's marker, as b is the last object with a bitmap. The blue set just before c was
  // created has been replaced, so code that loads after a restore must set its key again.
  EXPECT_EQ(ktDraw::Objects.KeyColor, ktDraw::PixelKey);
}

// 1024 is the first id past the table's end. Each call has to return quietly, and a swap gives 0
// without the message that a name too long brings.
TEST_F(ObjectsTest, IdsOutsideTheTableDoNothing) {
  for (DrawObjectId id : {-1, 1024, 1 << 30}) {
    ktDraw::Put(0, 0, id, 0, 0, 10, 10);
    ktDraw::Capture(id, 0, 0, 10, 10);
    ktDraw::ClearObject(id);
    ktDraw::ReleaseObject(id);
    ktDraw::SetObjectKeyColor(id, 0);
    ktDraw::CopyKey(id, 0);
    EXPECT_EQ(ktDraw::SwapObject("IDB_ME", id, 2), 0);
  }
  EXPECT_TRUE(host_.MessageBoxes().empty());
}

}  // namespace
