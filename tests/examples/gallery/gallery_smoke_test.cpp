// The gallery on the headless host: every page is turned to with the right
// arrow and presents frames that show something; Esc ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell.h"
#include "examples/gallery/gallery.h"
#include "platform/window.h"
#include "tests/support/library_fixture.h"

namespace {

constexpr int kFramesPerPage = 40;  // long enough for a pause between transitions

// The library's records and the gallery's own, fresh for each run.
class GallerySmoke : public testsupport::LibraryTest {
 protected:
  GallerySmoke() { gallery::ResetRecords(); }
  ~GallerySmoke() override { gallery::ResetRecords(); }
};

// The label rows of a presented frame, as bytes.
std::vector<uint8_t> LabelRows(const host::HeadlessHost::Frame& f) {
  const auto first = f.pixels.begin() + static_cast<std::ptrdiff_t>(gallery::kPageBottom) * f.pitch;
  return std::vector<uint8_t>(first, f.pixels.begin() + static_cast<std::ptrdiff_t>(f.height) * f.pitch);
}

// Every page turns with one press of →, whatever it is doing (a transition,
// the scroll view), presents frames that show something and keeps its label
// whole: the same on every frame, and clear of the right edge.
TEST_F(GallerySmoke, EveryPagePresentsItsFramesAndTurnsWithTheArrows) {
  host_.SetModuleFileName(std::string(QUILLON_TEST_DATA_DIR) + "/quillon-gallery");
  host_.PushActivate();
  const int pages = static_cast<int>(gallery::AllPages().size());
  std::vector<int> framesOf(static_cast<size_t>(pages), 0);
  std::vector<bool> showsSomething(static_cast<size_t>(pages), false), labelSteady(static_cast<size_t>(pages), true),
      labelClear(static_cast<size_t>(pages), true);
  std::vector<std::vector<uint8_t>> labelOf(static_cast<size_t>(pages));
  std::vector<int> loudest(static_cast<size_t>(pages), 0), loudestAfterTenFrames(static_cast<size_t>(pages), 0);
  size_t audioSeen = 0;
  std::vector<int> pagesTurnedTo;
  bool rightDown = false;
  int turns = 0, lastPage = 0, framesOnPage = 0;
  host_.SetPresentHook([&](uint64_t) {
    const int page = gallery::Gallery.page;
    const size_t i = static_cast<size_t>(page);
    if (page != lastPage) pagesTurnedTo.push_back(page), framesOnPage = 0;
    lastPage = page;
    ++framesOf[i];
    ++framesOnPage;
    const host::HeadlessHost::Frame& f = host_.Frames().back();
    for (int y = 0; y < gallery::kPageBottom && !showsSomething[i]; y += 3)
      for (int x = 0; x < f.width; x += 3)
        if (f.Pixel(x, y) != 0) showsSomething[i] = true;
    const std::vector<uint8_t> label = LabelRows(f);
    if (labelOf[i].empty()) labelOf[i] = label;
    if (label != labelOf[i]) labelSteady[i] = false;
    for (int y = gallery::kPageBottom; y < f.height; ++y)
      for (int x = f.width - 3; x < f.width; ++x)
        if (f.Pixel(x, y) != 0) labelClear[i] = false;
    const std::vector<int16_t>& audio = host_.AudioCaptured();
    for (; audioSeen < audio.size(); ++audioSeen) {
      const int level = std::abs(int{audio[audioSeen]});
      loudest[i] = std::max(loudest[i], level);
      if (framesOnPage > 10) loudestAfterTenFrames[i] = std::max(loudestAfterTenFrames[i], level);
    }
    // A key held over one frame turns the page, on the page's 40th frame
    // whatever runs then.
    if (framesOnPage == 10 * kFramesPerPage) {
      ADD_FAILURE() << "page " << page + 1 << " did not turn";
      host_.PushKey(VK_ESCAPE);
    } else if (rightDown) {
      host_.PushKeyUp(VK_RIGHT);
      rightDown = false;
    } else if (framesOnPage == kFramesPerPage) {
      if (turns == pages) {
        host_.PushKey(VK_ESCAPE);
      } else {
        host_.PushKeyDown(VK_RIGHT);
        rightDown = true;
        ++turns;
      }
    }
  });
  gallery::Register();
  ASSERT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL), 0);
  EXPECT_EQ(turns, pages);
  std::vector<int> expected;
  for (int i = 1; i <= pages; ++i) expected.push_back(i % pages);  // each press one page on, all the way round
  EXPECT_EQ(pagesTurnedTo, expected);
  // The sound pages are heard; a page turn silences them (the page after
  // them plays nothing of its own, and the music's files are not there).
  for (int i = 0; i < pages; ++i) {
    const std::string name = gallery::AllPages()[static_cast<size_t>(i)].name;
    if (name.rfind("ktSound", 0) == 0) {
      EXPECT_GT(loudest[static_cast<size_t>(i)], 100) << name;
    }
    if (name == "ktSystem::SetWait, CheckWait, Wait") {
      EXPECT_EQ(loudestAfterTenFrames[static_cast<size_t>(i)], 0);
    }
  }
  for (int i = 0; i < pages; ++i) {
    SCOPED_TRACE(gallery::AllPages()[static_cast<size_t>(i)].name);
    EXPECT_GE(framesOf[static_cast<size_t>(i)], kFramesPerPage);
    EXPECT_TRUE(showsSomething[static_cast<size_t>(i)]);
    EXPECT_TRUE(labelSteady[static_cast<size_t>(i)]) << "something drew over the label";
    EXPECT_TRUE(labelClear[static_cast<size_t>(i)]) << "the label reaches the right edge";
  }
}

}  // namespace
