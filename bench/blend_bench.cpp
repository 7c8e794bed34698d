// The software blending blits, each over a whole 300 x 400 rectangle on a
// 300 x 400 5-6-5 display: one call per iteration. The source is a smooth
// picture with one transparent pixel in sixteen, so nearly every pixel is worked.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "draw/blend.h"
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/objects.h"
#include "platform/ddraw/ddraw.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"
#include "tests/support/scoped_library.h"
#include "tests/support/test_window.h"
#include "tests/support/writable_record.h"

namespace {

constexpr int kW = 300, kH = 400;

struct Display {
  host::HeadlessHost host;
  testsupport::ScopedLibrary library{host};
  DrawObjectId picture = 0;
  Display() {
    testsupport::Writable(Shell).MainWindow = testsupport::CreateTestWindow();
    testsupport::Writable(Shell).ClientOrigin = POINT{100, 50};
    ktDraw::Screen(kW, kH, 1);
    picture = ktDraw::CreateObject(kW, kH, 2);
    Fill(ktDraw::ObjectSurface(picture), 7);
  }
  // A smooth picture, as game art is: colour ramps across and down with a
  // ring pattern, and transparent holes in one pixel of every 4 x 4 block.
  static void Fill(IDirectDrawSurface* s, int seed) {
    const auto& b = s->Pixels();
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        const int ring = ((x - 150) * (x - 150) + (y - 200) * (y - 200)) / (400 + 100 * seed) % 32;
        const uint32_t r = static_cast<uint32_t>(x * 31 / kW), g = static_cast<uint32_t>(y * 63 / kH);
        const uint32_t bl = static_cast<uint32_t>(ring);
        uint16_t v = static_cast<uint16_t>((r << 11) | (g << 5) | bl | 1);
        if (seed != 0 && x % 4 == seed % 4 && y % 4 == 0) v = 0;
        std::memcpy(b.bits + y * b.pitch + x * 2, &v, 2);
      }
  }
};

// Bright single pixels, one in 67, on transparent black: sparse sources.
void Dots(IDirectDrawSurface* s) {
  const auto& b = s->Pixels();
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const uint16_t v = (x * 7 + y * 13) % 67 == 0 ? 0xFFFF : 0;
      std::memcpy(b.bits + y * b.pitch + x * 2, &v, 2);
    }
}

using Member = std::function<int(DrawObjectId id)>;

// Every call blends onto the same back buffer: it is put back, untimed,
// before each call. `picture`, run once on the source after the display
// is made, draws it anew where it is not the smooth one, or makes a table
// the member reads.
void Run(benchmark::State& state, const Member& member, void (*picture)(IDirectDrawSurface*)) {
  Display d;
  if (picture) picture(ktDraw::ObjectSurface(d.picture));
  Display::Fill(ktDraw::BackBuffer(), 0);
  const DrawObjectId saved = ktDraw::CreateObject(kW, kH, 2);
  ktDraw::Capture(saved, 0, 0, kW, kH);
  for (auto _ : state) {
    state.PauseTiming();
    ktDraw::PutSolid(0, 0, saved, 0, 0, kW, kH);
    state.ResumeTiming();
    benchmark::DoNotOptimize(member(d.picture));
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

void Register(const std::string& name, Member member, void (*picture)(IDirectDrawSurface*) = nullptr) {
  benchmark::RegisterBenchmark(("Blend/" + name).c_str(),
                               [member, picture](benchmark::State& s) { Run(s, member, picture); })
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ktDraw;
  const int w = kW, h = kH;
  Register("PutHalf", [=](DrawObjectId id) { return PutHalf(0, 0, id, 0, 0, w, h); });
  Register("PutAlpha", [=](DrawObjectId id) { return PutAlpha(0, 0, 0.3f, id, 0, 0, w, h); });
  Register("PutAlpha3", [=](DrawObjectId id) { return PutAlpha3(0, 0, 0.2f, 0.5f, 0.8f, id, 0, 0, w, h); });
  Register("PutAlphaGradient",
           [=](DrawObjectId id) { return PutAlphaGradient(0, 0, 0.2f, 0.4f, 0.6f, 1, 100, 4, id, 0, 0, w, h); });
  Register("PutFade", [=](DrawObjectId id) { return PutFade(0, 0, 12, id, 0, 0, w, h); });
  Register("PutFade3", [=](DrawObjectId id) { return PutFade3(0, 0, 5, 18, 27, id, 0, 0, w, h); });
  Register("PutFadeGradient",
           [=](DrawObjectId id) { return PutFadeGradient(0, 0, 4, 8, 12, 0, 20, 8, id, 0, 0, w, h); });
  Register("PutAdd", [=](DrawObjectId id) { return PutAdd(0, 0, id, 0, 0, w, h); });
  Register("PutAddLevel", [=](DrawObjectId id) { return PutAddLevel(0, 0, 0.5f, id, 0, 0, w, h); });
  Register("PutSub", [=](DrawObjectId id) { return PutSub(0, 0, id, 0, 0, w, h); });
  Register("PutSmooth", [=](DrawObjectId id) { return PutSmooth(0, 0, id, 0, 0, w, h); });
  Register("PutChannels", [=](DrawObjectId id) { return PutChannels(0, 0, 1, 0, 1, id, 0, 0, w, h); });
  Register("PutBright", [=](DrawObjectId id) { return PutBright(0, 0, 1.5f, id, 0, 0, w, h); });
  Register("PutBright3", [=](DrawObjectId id) { return PutBright3(0, 0, 0.5f, 1.5f, 1.0f, id, 0, 0, w, h); });
  Register("PutDark", [=](DrawObjectId id) { return PutDark(0, 0, 20, id, 0, 0, w, h); });
  Register("PutDark3", [=](DrawObjectId id) { return PutDark3(0, 0, 10, 20, 30, id, 0, 0, w, h); });
  Register("PutBlur", [=](DrawObjectId id) { return PutBlur(0, 0, 4, id, 0, 0, w, h); });
  Register("PutGrey", [=](DrawObjectId id) { return PutGrey(0, 0, id, 0, 0, w, h); });
  Register("PutRipple", [=](DrawObjectId id) { return PutRipple(0, 0, 6, 12, 1, 0.7f, 0.3f, id, 0, 0, w, h); });
  Register("PutRotate", [=](DrawObjectId id) { return PutRotate(id, 0, 0, w, h, 30, 0, 0, w, h); });
  Register("PutRotateTile", [=](DrawObjectId id) { return PutRotateTile(id, 0, 0, w, h, 30, 0, 0, w, h); });
  Register("PutRotateZoom",
           [=](DrawObjectId id) { return PutRotateZoom(id, 0, 0, w, h, 30, 1.5f, 0, 0, w, h); });
  Register("PutRotateZoomTile",
           [=](DrawObjectId id) { return PutRotateZoomTile(id, 0, 0, w, h, 30, 0.5f, 0, 0, w, h); });
  Register("PutFloor", [=](DrawObjectId id) {
    return PutFloor(id, 0, 0, w, h, 20, 0.2f, 0.01f, 1.0f, 0.9f, 0.8f, 0, 0, w, h);
  });
  Register("PutSmear", [=](DrawObjectId id) { return PutSmear(0, 0, 1, 150, 40, id, 0, 0, w, h); });
  Register("PutDisplace", [=](DrawObjectId id) { return PutDisplace(0, 0, 0.5f, id, 0, 0, w, h); });
  // The tunnel table is the display's: made again, untimed, for each run.
  Register(
      "PutTunnel", [=](DrawObjectId id) { return PutTunnel(0, 0, 5, 9, id); },
      [](IDirectDrawSurface*) { MakeTunnel(kW, kH, kW, kH, kW / 2, kH / 2, 16.0f, 0.25f, 0, 0); });
  Register("PutGlow", [=](DrawObjectId id) {
    return PutGlow(0, 0, 1, 1, 2, kGlowUp | kGlowDown | kGlowLeft | kGlowRight, 1, id, 0, 0, w, h);
  });
  // The glow's other way of summing light: few sources, each at full light.
  Register(
      "PutGlowDots",
      [=](DrawObjectId id) {
        return PutGlow(0, 0, 0, 0, 0, kGlowUp | kGlowDown | kGlowLeft | kGlowRight, 1, id, 0, 0, w, h);
      },
      Dots);
  // Not a blit: the tunnel table's making, done once before the tunnel runs.
  benchmark::RegisterBenchmark("Setup/MakeTunnel", [=](benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(MakeTunnel(w, h, w, h, w / 2, h / 2, 16.0f, 0.25f, 0, 0));
  })->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
