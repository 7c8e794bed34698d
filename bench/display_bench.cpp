// Blitter and frame figures, measured side by side with SDL on the same
// pictures. Every benchmark cycles through 16 different sprites.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "app/shell.h"
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/objects.h"
#include "draw/present.h"
#include "draw/text.h"
#include "platform/ddraw/ddraw.h"
#include "platform/host/headless/headless_host.h"
#include "platform/services.h"
#include "platform/window.h"
#include "tests/support/scoped_library.h"
#include "tests/support/test_window.h"
#include "tests/support/writable_record.h"

namespace {

// Times clears, single blits and whole play-like frames, and prints the time from process start to
// the first presented frame. Pictures puts identical sprites into DirectDraw and SDL surfaces for
// the blit loops, while Display sets up the game's own drawing layer for the frames. Each
// benchmark run builds one of the two before its timed loop, so set-up is not in the figures. main
// takes the start-up figure first and then runs the registered benchmarks.
double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
// Set during static initialization, before main; what the loader does earlier is not counted in
// startup_ms.
const double g_processStart = NowMs();
constexpr int kSprites = 16, kSize = 50, kW = 300, kH = 400;

// Sprite-like: a filled blob with transparent surroundings; noisy: half the
// pixels transparent at random.
uint32_t SpritePixel(int i, int x, int y, bool noisy, std::mt19937& rng) {
  // An opaque pixel takes a second draw and starts from 1, so that before the caller's mask it
  // cannot equal the key 0.
  if (noisy) return rng() % 2 ? 0 : 1 + rng() % 0xFFFFFF;
  // Centres run from 23 to 26 and radii from 14 to 21, so each blob lies wholly inside the 50 x 50
  // picture. Sprite 7, for one, has centre (26, 24) and radius 21 and spans x from 5 to 47.
  int cx = 25 + (i % 4) - 2, cy = 25 + (i / 4) - 2, r = 14 + i % 8;
  int dx = x - cx, dy = y - cy;
  // The largest colour is 4096 + 49 * 37 + 49 * 11 + 15 = 6463: it fits 16 bits and is never 0, so
  // masking cannot turn part of the blob transparent.
  return dx * dx + dy * dy <= r * r ? 0x1000 + x * 37 + y * 11 + i : 0;
}

struct Pictures {
  host::HeadlessHost host;
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* dst = nullptr;
  IDirectDrawSurface* sprites[kSprites] = {};
  SDL_Surface* sdlDst = nullptr;
  SDL_Surface* sdlSprites[kSprites] = {};
  SDL_Surface* sdlRle[kSprites] = {};

  Pictures(const platform::PixelLayout& layout, uint32_t sdlFormat, bool noisy) {
    platform::Start(host);
    // Must come before the surfaces are made, since Make names no pixel format and they take the
    // display's.
    host.SetDisplayLayout(layout);
    DirectDrawCreate(nullptr, &dd, nullptr);
    dst = Make(kW, kH);
    sdlDst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, sdlFormat);
    // The fixed seed gives each contender the same noisy pictures; another seed per run would make
    // the figures incomparable.
    std::mt19937 rng(3);
    int bpp = static_cast<int>(layout.bitsPerPixel / 8);
    // In the 32-bit layout the unused top byte stays 0, so a transparent pixel is 0 as a whole.
    uint32_t mask = bpp == 2 ? 0xFFFF : 0xFFFFFF;
    for (int i = 0; i < kSprites; ++i) {
      sprites[i] = Make(kSize, kSize);
      sdlSprites[i] = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, sdlFormat);
      const auto& b = sprites[i]->Pixels();
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          uint32_t v = SpritePixel(i, x, y, noisy, rng) & mask;
          // Copies the low bpp bytes of v, which come first on a little-endian machine; both
          // libraries get the same raw value without any colour conversion.
          std::memcpy(b.bits + y * b.pitch + x * bpp, &v, bpp);
          std::memcpy(static_cast<uint8_t*>(sdlSprites[i]->pixels) + y * sdlSprites[i]->pitch + x * bpp, &v, bpp);
        }
      // Low and high end of the key range are both 0: just the pixel value 0 is transparent.
      DDCOLORKEY key{0, 0};
      sprites[i]->SetColorKey(DDCKEY_SRCBLT, &key);
      SDL_SetColorKey(sdlSprites[i], SDL_TRUE, 0);
      // A separate copy, because run-length encoding belongs to the surface: sdlSprites must stay
      // unencoded for the plain keyed figure.
      sdlRle[i] = SDL_ConvertSurface(sdlSprites[i], sdlSprites[i]->format, 0);
      SDL_SetColorKey(sdlRle[i], SDL_TRUE, 0);
      SDL_SetSurfaceRLE(sdlRle[i], 1);
    }
  }
  IDirectDrawSurface* Make(int w, int h) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    IDirectDrawSurface* s = nullptr;
    dd->CreateSurface(&d, &s, nullptr);
    return s;
  }
  // The body runs before the members are destroyed, so host still exists while the platform stops.
  ~Pictures() { platform::Stop(); }
};

enum class Who { Ours, SdlKey, SdlRle };

void Keyed(benchmark::State& state, platform::PixelLayout layout, uint32_t sdlFormat, bool noisy, Who who) {
  Pictures p(layout, sdlFormat, noisy);
  int i = 0;
  for (auto _ : state) {
    // x stays below 250 and y below 350, so the sprite lies wholly inside the target and clipping
    // plays no part. Step 5 gives x = 265 % 250 = 15 and y = 485 % 350 = 135.
    int s = i % kSprites, x = (i * 53) % (kW - kSize), y = (i * 97) % (kH - kSize);
    ++i;
    if (who == Who::Ours) {
      RECT r{0, 0, kSize, kSize};
      p.dst->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), p.sprites[s], &r,
                     DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    } else {
      SDL_Rect d{x, y, kSize, kSize};
      SDL_BlitSurface(who == Who::SdlRle ? p.sdlRle[s] : p.sdlSprites[s], nullptr, p.sdlDst, &d);
    }
  }
  // Items are pixels, the transparent ones included: 2500 for each blit.
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void Solid(benchmark::State& state, bool ours) {
  Pictures p(platform::LayoutRgb565(), SDL_PIXELFORMAT_RGB565, false);
  int i = 0;
  // Used by the memcpy branch alone, which writes to the target's memory directly at two bytes a
  // pixel; this holds because Solid always runs in 5-6-5.
  const auto& d = p.dst->Pixels();
  for (auto _ : state) {
    int s = i % kSprites, x = (i * 53) % (kW - kSize), y = (i * 97) % (kH - kSize);
    ++i;
    if (ours) {
      RECT r{0, 0, kSize, kSize};
      p.dst->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), p.sprites[s], &r, DDBLTFAST_WAIT);
    } else {
      const auto& b = p.sprites[s]->Pixels();
      for (int row = 0; row < kSize; ++row)
        memcpy(d.bits + (y + row) * d.pitch + x * 2, b.bits + row * b.pitch, kSize * 2);
      // Makes the compiler treat the copied bytes as read, so that it cannot drop the copies.
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(state.iterations() * kSize * kSize * 2);
}

void Clear(benchmark::State& state) {
  Pictures p(platform::LayoutRgb565(), SDL_PIXELFORMAT_RGB565, false);
  // Zeroed, so the fill colour is 0.
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  RECT r{0, 0, kW, kH};
  for (auto _ : state) p.dst->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// A play-like frame on the real display layer: clear, 48 opaque tiles and 31
// keyed sprites (both cycling through 16 pictures) and, for the whole frame,
// the status line's text pass and Present.
struct Display {
  host::HeadlessHost host;
  testsupport::ScopedLibrary library{host};
  DrawObjectId tiles[kSprites] = {}, sprites[kSprites] = {};
  Display() {
    host.SetFrameLimit(1);
    testsupport::Writable(Shell).MainWindow = testsupport::CreateTestWindow();
    testsupport::Writable(Shell).ClientOrigin = POINT{100, 50};
    ktDraw::Screen(kW, kH, 1);
    // Otherwise the whole-frame figure could include waiting for the screen and not just the work.
    ktDraw::SetWaitVerticalBlank(0);
    std::mt19937 rng(1);
    for (int i = 0; i < kSprites; ++i) {
      tiles[i] = ktDraw::CreateObject(kSize, kSize, 2);
      const auto& t = ktDraw::ObjectSurface(tiles[i])->Pixels();
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          uint16_t v = static_cast<uint16_t>(0x0841 + ((x * 7 + y * 13 + i * 31) & 0x3FF));  // never the key 0
          std::memcpy(t.bits + y * t.pitch + x * 2, &v, 2);
        }
      sprites[i] = ktDraw::CreateObject(kSize, kSize, 2);
      const auto& b = ktDraw::ObjectSurface(sprites[i])->Pixels();
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          // With noisy false the generator is never drawn from; the sprites depend on i, x and y
          // alone.
          uint16_t v = static_cast<uint16_t>(SpritePixel(i, x, y, false, rng));
          std::memcpy(b.bits + y * b.pitch + x * 2, &v, 2);
        }
    }
  }
  void Draw(int frame, bool present) {
    ktDraw::ClearScreen();
    // Six columns by eight rows of 50-pixel tiles cover the 300 x 400 screen exactly; the last
    // one, t = 47, lands at (250, 350).
    for (int t = 0; t < 48; ++t)
      ktDraw::Put((t % 6) * 50, (t / 6) * 50, tiles[(t + frame) % kSprites], 0, 0, kSize, kSize);
    // Positions run from -20 to 279 across and to 379 down, so some sprites hang over an edge and
    // clipping is part of the cost. In frame 0, s = 7 starts at x = 287 - 20 = 267 and reaches 17
    // pixels past the right edge.
    for (int s = 0; s < 31; ++s)
      ktDraw::Put((s * 41 + frame) % 300 - 20, (s * 67 + frame * 3) % 400 - 20, sprites[(s + frame) % kSprites], 0, 0,
                  kSize, kSize);
    // The "sprites" figure ends here; its distance from "whole" is the cost of the text and
    // Present.
    if (!present) return;
    char status[64];
    // Dividing by 10 changes the text every tenth frame, not every frame.
    std::snprintf(status, sizeof status, " TIME: %06d   LIFE: %02d   SPEED: %01d", frame / 10, 3, 5);
    ktDraw::SetFont("Times New Roman", 20, 0, 1, 0, 0);
    ktDraw::SetTextColors(0, 0, 1);
    ktDraw::PutText(0, 0, status);
    ktDraw::EndFont();
    ktDraw::Present();
  }
};

void Frame(benchmark::State& state, bool present) {
  Display d;
  int frame = 0;
  for (auto _ : state) d.Draw(frame++, present);
}

}  // namespace

// Each keyed figure warms up first, so that none pays for being run first.
BENCHMARK_CAPTURE(Keyed, ours_rgb565, platform::LayoutRgb565(), SDL_PIXELFORMAT_RGB565, false, Who::Ours)
    ->MinWarmUpTime(0.1);
BENCHMARK_CAPTURE(Keyed, sdl_rgb565, platform::LayoutRgb565(), SDL_PIXELFORMAT_RGB565, false, Who::SdlKey)
    ->MinWarmUpTime(0.1);
BENCHMARK_CAPTURE(Keyed, sdlrle_rgb565, platform::LayoutRgb565(), SDL_PIXELFORMAT_RGB565, false, Who::SdlRle)
    ->MinWarmUpTime(0.1);
// SDL's RGB888 is 32 bits a pixel with an unused top byte, the same layout as Xrgb8888, not packed
// 24-bit.
BENCHMARK_CAPTURE(Keyed, ours_xrgb8888, platform::LayoutXrgb8888(), SDL_PIXELFORMAT_RGB888, false, Who::Ours)
    ->MinWarmUpTime(0.1);
BENCHMARK_CAPTURE(Keyed, sdl_xrgb8888, platform::LayoutXrgb8888(), SDL_PIXELFORMAT_RGB888, false, Who::SdlKey)
    ->MinWarmUpTime(0.1);
BENCHMARK_CAPTURE(Keyed, sdlrle_xrgb8888, platform::LayoutXrgb8888(), SDL_PIXELFORMAT_RGB888, false, Who::SdlRle)
    ->MinWarmUpTime(0.1);
// Random holes break the rows into short runs, unlike the blobs, whose rows hold one solid run
// each.
BENCHMARK_CAPTURE(Keyed, oursnoisy_rgb565, platform::LayoutRgb565(), SDL_PIXELFORMAT_RGB565, true, Who::Ours)
    ->MinWarmUpTime(0.1);
BENCHMARK_CAPTURE(Keyed, sdlnoisy_rgb565, platform::LayoutRgb565(), SDL_PIXELFORMAT_RGB565, true, Who::SdlKey)
    ->MinWarmUpTime(0.1);
BENCHMARK_CAPTURE(Keyed, sdlrlenoisy_rgb565, platform::LayoutRgb565(), SDL_PIXELFORMAT_RGB565, true, Who::SdlRle)
    ->MinWarmUpTime(0.1);
BENCHMARK_CAPTURE(Solid, ours, true);
// The plain row copy is the yardstick for the opaque BltFast.
BENCHMARK_CAPTURE(Solid, memcpy, false);
BENCHMARK(Clear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, whole, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, sprites, false)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  {
    // Start-up: from process start to the first presented frame.
    Display d;
    // Presents too, so the figure covers static initialization, the display, all 32 pictures and
    // one full frame. The enclosing block destroys this Display before the benchmarks build their
    // own.
    d.Draw(0, true);
    double ms = NowMs() - g_processStart;
    std::printf("startup_ms %.3f ms\n", ms);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
