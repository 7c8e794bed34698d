// One play-scene status line per iteration, as a text pass draws it: a font
// created, one line drawn on a 300 x 400 5-6-5 buffer, the font deleted.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/host/headless/headless_host.h"
#include "platform/services.h"

namespace {

void StatusLinePass(benchmark::State& state) {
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
BENCHMARK(StatusLinePass)->Unit(benchmark::kMicrosecond);

}  // namespace

// The GDI serves on a headless host for the whole run.
int main(int argc, char** argv) {
  host::HeadlessHost host;
  platform::Start(host);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::Stop();
  return 0;
}
