// Helpers of the dialog tests: the shell's loop while a dialog is open,
// typed text, and the ranking rows as they should look.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell.h"
#include "game/dialogs.h"
#include "platform/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"

namespace gametest {

// Takes every waiting message as the main loop does while a dialog is open.
inline void PumpDialog() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (Shell.DialogOpen == 0) {
      DispatchMessageA(&m);
      continue;
    }
    if (Shell.AppActive == 1) DestroyWindow(Shell.DialogWindow);
    if (!IsDialogMessageA(Shell.DialogWindow, &m)) DispatchMessageA(&m);
  }
}

inline void TypeText(host::HeadlessHost& host, const std::string& utf8) {
  host::Event e;
  e.type = host::EventType::TextInput;
  e.text = utf8;
  host.PushEvent(e);
}

struct RankingRow {
  int row;
  std::string name;  // CP932
  int32_t score;
};

// The ranking's row area (the client's top 100 pixels) as DrawRanking draws
// it (each name cut off at the score's column), rendered with the same calls
// into a buffer of the frame's layout.
inline std::vector<uint8_t> ExpectedRows(int32_t width, const host::PixelLayout& layout,
                                         const std::vector<RankingRow>& rows, int32_t& pitch) {
  const int32_t height = 100;
  pitch = width * static_cast<int32_t>(layout.bitsPerPixel / 8);
  std::vector<uint8_t> bits(static_cast<size_t>(pitch) * height);
  platform::PixelBuffer buffer{bits.data(), width, height, pitch, layout};
  HDC dc = platform::CreateSurfaceDC(buffer);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  for (const RankingRow& r : rows) {
    std::string name = "Name:" + r.name;
    RECT cell{10, 20 * r.row, 200, 20 * r.row + 20};
    DrawTextA(dc, name.c_str(), static_cast<int>(name.size()), &cell, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    char score[32];
    int n = std::snprintf(score, sizeof score, "Score:%06d", r.score);
    TextOutA(dc, 200, 20 * r.row, score, n);
  }
  platform::DeleteSurfaceDC(dc);
  return bits;
}

// Whether the last frame shows exactly these rows in the open dialog.
inline void ExpectRankingRows(const host::HeadlessHost& host, const std::vector<RankingRow>& rows) {
  ASSERT_FALSE(host.Frames().empty());
  const auto& f = host.Frames().back();
  RECT client{};
  ASSERT_TRUE(platform::DialogClientRect(Shell.DialogWindow, &client));
  const int32_t width = client.right - client.left;
  int32_t pitch = 0;
  const std::vector<uint8_t> want = ExpectedRows(width, f.layout, rows, pitch);
  const int32_t bpp = static_cast<int32_t>(f.layout.bitsPerPixel / 8);
  int wrong = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, want.data() + y * pitch + x * bpp, static_cast<size_t>(bpp));
      wrong += f.Pixel(client.left + x, client.top + y) != v;
    }
  EXPECT_EQ(wrong, 0) << "pixels of the rows that differ";
  if (wrong && std::getenv("QUILLON_DUMP_FRAMES")) {
    FILE* out = std::fopen(std::getenv("QUILLON_DUMP_FRAMES"), "wb");
    std::fprintf(out, "P6 %d %d 255\n", f.width, f.height + 100);
    for (int32_t y = 0; y < f.height + 100; ++y)
      for (int32_t x = 0; x < f.width; ++x) {
        uint32_t v = 0;
        if (y < f.height) v = f.Pixel(x, y);
        else if (x < width) std::memcpy(&v, want.data() + (y - f.height) * pitch + x * bpp, static_cast<size_t>(bpp));
        unsigned char rgb[3] = {static_cast<unsigned char>((v >> 11) << 3), static_cast<unsigned char>(((v >> 5) & 63) << 2),
                                static_cast<unsigned char>((v & 31) << 3)};
        std::fwrite(rgb, 1, 3, out);
      }
    std::fclose(out);
  }
}

}  // namespace gametest
