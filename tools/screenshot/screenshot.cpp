// Runs the game on the headless host with a fixed seed, presses Space on the
// title, walks the figure with a few arrow presses, and writes the play frame
// after the chosen number of play frames as a 24-bit BMP.
//
//   quillon_screenshot OUTPUT.bmp [PLAY_FRAMES=240] [SEED=20240501]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "game/game.h"
#include "game/game_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/pixel_buffer.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/support/scoped_library.h"

namespace {

// One colour channel of a raw pixel, scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t max = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

bool WriteBmp(const std::string& path, const host::HeadlessHost::Frame& f) {
  const int32_t stride = (f.width * 3 + 3) & ~3;
  const uint32_t imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(f.height);
  uint8_t header[54] = {'B', 'M'};
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(2, 54 + imageSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(f.width));
  put32(22, static_cast<uint32_t>(f.height));
  header[26] = 1;
  header[28] = 24;
  put32(34, imageSize);
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header;
  std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
  for (int32_t y = f.height - 1; y >= 0 && ok; --y) {  // bottom-up
    for (int32_t x = 0; x < f.width; ++x) {
      const uint32_t p = f.Pixel(x, y);
      row[3 * x] = Channel(p, f.layout.blueMask);
      row[3 * x + 1] = Channel(p, f.layout.greenMask);
      row[3 * x + 2] = Channel(p, f.layout.redMask);
    }
    ok = std::fwrite(row.data(), 1, row.size(), out) == row.size();
  }
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.bmp [PLAY_FRAMES=240] [SEED=20240501]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  const int32_t playFrames = argc > 2 ? std::atoi(argv[2]) : 240;
  const int64_t seed = argc > 3 ? std::atoll(argv[3]) : 20240501;
  if (playFrames < 1) {
    std::fprintf(stderr, "PLAY_FRAMES must be at least 1\n");
    return 2;
  }

  host::HeadlessHost host;
  testsupport::ScopedLibrary library(host);
  host.SetDisplayLayout(platform::LayoutXrgb8888());
  host.SetClockStepPerRead(1);
  host.SetFrameLimit(1);
  host.SetAudioCapture(false);
  host.SetModuleFileName("/nonexistent/quillon");  // the embedded pictures only
  platform::FixCalendarSeconds(seed);

  constexpr uint64_t kSpaceFrame = 120;  // a title frame; play begins one frame later
  bool captured = false, ended = false;
  host.PushActivate();
  host.SetPresentHook([&](uint64_t n) {
    if (n + 1 == kSpaceFrame) host.PushKeyDown(VK_SPACE);
    if (n == kSpaceFrame + 1) host.PushKeyUp(VK_SPACE);
    // A walk to the left, a pause, then a walk to the right.
    const uint64_t play = n > kSpaceFrame ? n - kSpaceFrame : 0;
    if (play == 30) host.PushKeyDown(VK_LEFT);
    if (play == 45) host.PushKeyUp(VK_LEFT);
    if (play == 70) host.PushKeyDown(VK_RIGHT);
    if (play == 100) host.PushKeyUp(VK_RIGHT);
    if (!captured && !ended) {
      if (Shell.CurrentScene == kPlayScene && Game.frameCount == playFrames) {
        captured = WriteBmp(output, host.Frames().back());
        if (!captured) std::fprintf(stderr, "cannot write %s\n", output.c_str());
        host.PushClose();
      } else if (Shell.CurrentScene == kGameOverScene || n > 100000) {
        ended = true;
        host.PushClose();
      }
    }
  });
  host.SetIdleHandler([&] { host.PushClose(); });
  RegisterGame();
  WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL);
  if (ended) std::fprintf(stderr, "the run ended before play frame %d; try fewer frames or another seed\n", playFrames);
  return captured ? 0 : 1;
}
