// Text figures. StatusLinePass: one play-scene status line per iteration, as
// a text pass draws it: a font created, one line drawn on a 300 x 400 5-6-5
// buffer, the font deleted. TitleLine and PlayStatusLine: the lines the
// title and play scenes draw every frame, through the very calls the game
// makes (ktDraw::SetFont, SetTextColors, PutText, EndFont) on the display
// layer's 300 x 400 5-6-5 back buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/shell.h"
#include "draw/display.h"
#include "draw/text.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/host/headless/headless_host.h"
#include "platform/services.h"
#include "tests/support/scoped_library.h"
#include "tests/support/test_window.h"
#include "tests/support/writable_record.h"

namespace {

void StatusLinePass(benchmark::State& state) {
  host::HeadlessHost host;
  platform::Start(host);
  {
    std::vector<uint16_t> pixels(300 * 400, 0);
    platform::PixelBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()), 300, 400, 600, platform::LayoutRgb565()};
    HDC dc = platform::CreateSurfaceDC(buffer);
    LOGFONTA lf{};
    lf.lfHeight = 20;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    const char* line = " TIME: 000123   LIFE: 03   SPEED: 5";
    const int length = static_cast<int>(std::strlen(line));
    for (auto _ : state) {
      HFONT font = CreateFontIndirectA(&lf);
      HGDIOBJ old = SelectObject(dc, font);
      SetTextColor(dc, 0xFFFFFF);
      SetBkMode(dc, TRANSPARENT);
      TextOutA(dc, 0, 380, line, length);
      SelectObject(dc, old);
      DeleteObject(font);
    }
    benchmark::DoNotOptimize(pixels.data());
    platform::DeleteSurfaceDC(dc);
  }
  platform::Stop();
}
BENCHMARK(StatusLinePass)->Unit(benchmark::kMicrosecond);

// The display layer on a headless host with a 5-6-5 display, as the game
// opens it: a 300 x 400 back buffer the text passes draw into.
struct GameScreen {
  host::HeadlessHost host;
  testsupport::ScopedLibrary library{host};
  GameScreen() {
    host.SetDisplayLayout(platform::LayoutRgb565());
    host.SetFrameLimit(1);
    testsupport::Writable(Shell).MainWindow = testsupport::CreateTestWindow();
    testsupport::Writable(Shell).ClientOrigin = POINT{100, 50};
    ktDraw::Screen(300, 400, 1);
  }
};

// game/title_scene.cpp's key line.
void TitleLine(benchmark::State& state) {
  GameScreen screen;
  for (auto _ : state) {
    ktDraw::SetFont("ＭＳ Ｐ明朝", 14, 0, 1, 0, 0);
    ktDraw::SetTextColors(0xFFFFFF, 0, 1);
    ktDraw::PutText(0, 383, "[Space]:Start   [Esc]:Exit   [Return]:Ranking");
    ktDraw::EndFont();
  }
}
BENCHMARK(TitleLine)->Unit(benchmark::kMicrosecond);

// game/play_scene.cpp's DrawStatusLine, the time counting up.
void PlayStatusLine(benchmark::State& state) {
  GameScreen screen;
  int frame = 0;
  for (auto _ : state) {
    char text[96];
    std::snprintf(text, sizeof text, " TIME: %06d   LIFE: %02d   SPEED: %01d", frame++ / 10, 3, 5);
    ktDraw::SetFont("Times New Roman", 20, 0, 1, 0, 0);
    ktDraw::SetTextColors(0, 0, 1);
    ktDraw::PutText(0, 0, text);
    ktDraw::EndFont();
  }
}
BENCHMARK(PlayStatusLine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
