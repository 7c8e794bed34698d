// The gallery on the headless host: every page is turned to with the right
// arrow and presents frames that show something; Esc ends the program.
#include <gtest/gtest.h>

#include <vector>

#include "app/shell.h"
#include "draw/clip_scroll.h"
#include "draw/present.h"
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

TEST_F(GallerySmoke, EveryPagePresentsItsFrames) {
  host_.SetModuleFileName(std::string(QUILLON_TEST_DATA_DIR) + "/quillon-gallery");
  host_.PushActivate();
  const int pages = static_cast<int>(gallery::AllPages().size());
  std::vector<int> framesOf(static_cast<size_t>(pages), 0);
  std::vector<bool> showsSomething(static_cast<size_t>(pages), false);
  bool rightDown = false;
  int turns = 0;
  host_.SetPresentHook([&](uint64_t) {
    const int page = gallery::Gallery.page;
    ++framesOf[static_cast<size_t>(page)];
    const host::HeadlessHost::Frame& f = host_.Frames().back();
    for (int y = 0; y < gallery::kPageBottom && !showsSomething[static_cast<size_t>(page)]; y += 3)
      for (int x = 0; x < f.width; x += 3)
        if (f.Pixel(x, y) != 0) showsSomething[static_cast<size_t>(page)] = true;
    // A key held over one frame turns the page; keys are not read while a
    // transition runs or the scroll view is on (Space, counted, ends it).
    if (rightDown) {
      host_.PushKeyUp(VK_RIGHT);
      rightDown = false;
    } else if (ktDraw::ClipScroll.ScrollView == 1) {
      host_.PushKey(VK_SPACE);
    } else if (gallery::Gallery.frame >= kFramesPerPage && ktDraw::Presentation.TransitionStep == 0) {
      if (turns == pages) {
        host_.PushKey(VK_ESCAPE);
      } else {
        host_.PushKeyDown(VK_RIGHT);
        rightDown = true;
        ++turns;
      }
    }
  });
  ASSERT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL), 0);
  EXPECT_EQ(turns, pages);
  EXPECT_EQ(gallery::Gallery.page, 0);  // all the way round
  for (int i = 0; i < pages; ++i) {
    SCOPED_TRACE(gallery::AllPages()[static_cast<size_t>(i)].name);
    EXPECT_GE(framesOf[static_cast<size_t>(i)], kFramesPerPage);
    EXPECT_TRUE(showsSomething[static_cast<size_t>(i)]);
  }
}

}  // namespace
