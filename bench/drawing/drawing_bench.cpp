// What one call of each GDI primitive, of the frame-rate readout and of each
// pixel effect costs on the game's 300 x 400 5-6-5 back buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

#include "app/shell.h"
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/fps.h"
#include "draw/pixel_effects.h"
#include "draw/primitives.h"
#include "draw/text.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/scoped_library.h"
#include "tests/support/test_window.h"
#include "tests/support/writable_record.h"

namespace {

// Members are built in declaration order, so host exists before library takes it, and both exist
// before the constructor body sets up the window and the screen.
struct Display {
  host::HeadlessHost host;
  testsupport::ScopedLibrary library{host};
  Display() {
    host.SetAudioAvailable(false);
    testsupport::Writable(Shell).MainWindow = testsupport::CreateTestWindow();
    ktDraw::Screen(300, 400, 1);
  }
};

// The static local is built on the first call, after main has started, and later calls return the
// same object, so all benchmarks share one screen.
Display& TheDisplay() {
  static Display display;
  return display;
}

// Filled by Run before timing; at namespace scope, so the captureless lambda below can read it.
POINT Star[5];
// Seven points fit two joined cubic curves: one start, then three per curve, meeting at {150,
// 200}.
const POINT Curve[7] = {{10, 300}, {50, 20}, {100, 380}, {150, 200}, {200, 20}, {250, 380}, {290, 100}};

void Run(benchmark::State& state, const std::function<void()>& call) {
  TheDisplay();
  // A step of 2.513 radians is about 144 degrees, two fifths of a turn, so the outline crosses
  // itself as a five-pointed star. For i = 1 the corner is (150 - 113, 200 + 82) = (37, 282).
  for (int i = 0; i < 5; ++i)
    Star[i] = POINT{150 + static_cast<LONG>(140 * std::cos(i * 2.513)), 200 + static_cast<LONG>(140 * std::sin(i * 2.513))};
  // Only this loop is timed. Nothing here clears the buffer between passes, so each call draws
  // over the result of the last.
  for (auto _ : state) call();
}

}  // namespace

BENCHMARK_CAPTURE(Run, DrawLine_1, [] { ktDraw::DrawLine(0, 0, 299, 399, 0xFFFFFF, 1); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, DrawLine_9, [] { ktDraw::DrawLine(0, 0, 299, 399, 0xFFFFFF, 9); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, DrawRect, [] { ktDraw::DrawRect(50, 100, 250, 300, 0x804020, 0xFFFFFF, 3); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, DrawPolygon_hatched, [] { ktDraw::DrawPolygon(Star, 5, 0x00FFFF, 0x400000, 2, 1); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, DrawBezier_3, [] { ktDraw::DrawBezier(Curve, 7, 0x00FF80, 3); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, ShowFps, [] { ktDraw::ShowFps(); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, Smoke_whole, [] { ktDraw::Smoke(0, 0, 300, 400); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, Blur_whole, [] { ktDraw::Blur(0, 0, 300, 400); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, Zoom2_half, [] { ktDraw::Zoom2(0, 0, 150, 200, 0); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, CircleMosaic_150, [] { ktDraw::CircleMosaic(150, 200, 150, 8); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, Noise_whole, [] { ktDraw::Noise(2, 0, 0, 300, 400); })->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
