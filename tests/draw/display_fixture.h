// Common set-up of the display tests: a headless host, the main window at
// (100, 50), and helpers to read and write surface pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/shell.h"
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/objects.h"
#include "draw/text.h"
#include "platform/ddraw/blitter.h"
#include "platform/ddraw/ddraw.h"
#include "platform/diagnostics.h"
#include "platform/resources.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "tests/support/library_fixture.h"
#include "tests/support/test_window.h"
#include "tests/support/writable_record.h"

namespace drawtest {

// A CP932 text of the program as UTF-8, the form the host records.
inline std::string Utf8(const char* cp932) { return platform::Cp932ToUtf8(cp932); }

inline uint32_t PixelOf(IDirectDrawSurface* s, int x, int y) {
  const platform::PixelBuffer& b = s->Pixels();
  int bpp = static_cast<int>(b.layout.bitsPerPixel / 8);
  return platform::LoadPixel(b.bits + y * b.pitch + x * bpp, bpp);
}

inline void SetPixelOf(IDirectDrawSurface* s, int x, int y, uint32_t v) {
  const platform::PixelBuffer& b = s->Pixels();
  int bpp = static_cast<int>(b.layout.bitsPerPixel / 8);
  platform::StorePixel(b.bits + y * b.pitch + x * bpp, bpp, v);
}

inline void FillSurface(IDirectDrawSurface* s, const std::function<uint32_t(int, int)>& f) {
  const platform::PixelBuffer& b = s->Pixels();
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) SetPixelOf(s, x, y, f(x, y));
}

// A 24-bit bottom-up BMP image.
inline std::vector<uint8_t> BmpBytes(int w, int h, const std::function<COLORREF(int, int)>& color) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> out(54 + static_cast<size_t>(stride) * h, 0);
  auto put32 = [&](size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[o + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  out[26] = 1;
  out[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = color(x, y);
      uint8_t* p = out.data() + 54 + static_cast<size_t>(h - 1 - y) * stride + 3 * x;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  return out;
}

// Registers a bitmap resource of the program under `name`.
inline void AddResourceBitmap(const std::string& name, int w, int h, const std::function<COLORREF(int, int)>& color) {
  std::vector<uint8_t> bytes = BmpBytes(w, h, color);
  platform::RegisterResource(MAKEINTRESOURCEA(2), name.c_str(), bytes);
}

// Writes a 24-bit bottom-up BMP file.
inline void WriteBmp(const std::string& path, int w, int h, const std::function<COLORREF(int, int)>& color) {
  std::vector<uint8_t> bytes = BmpBytes(w, h, color);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

class DisplayTest : public testsupport::LibraryTest {
 protected:
  void SetUp() override {
    host_.SetModuleFileName(directory_ + "/quillon");
    testsupport::Writable(Shell).MainWindow = testsupport::CreateTestWindow();
    testsupport::Writable(Shell).ClientOrigin = POINT{testsupport::kClientLeft, testsupport::kClientTop};
  }

  // Closes the display and what Screen started with it, as the shutdown does.
  static void CloseLayers() {
    ktMusic::Close();
    ktDraw::CloseScreen();
    ktSound::Release();
    ktDraw::FreeFontRecord();
  }

  // Starts the display with the given layout.
  void Start(const platform::PixelLayout& layout = platform::LayoutRgb565()) {
    host_.SetDisplayLayout(layout);
    ASSERT_EQ(ktDraw::Screen(300, 400, 1), 1);
  }

  // The texts of the message boxes shown so far, as UTF-8.
  std::vector<std::string> Reports() const {
    std::vector<std::string> texts;
    for (const auto& b : host_.MessageBoxes()) texts.push_back(b.request.textUtf8);
    return texts;
  }

  // An object made by CreateObject whose pixels are f(x, y).
  DrawObjectId MakeObject(int w, int h, const std::function<uint32_t(int, int)>& f) {
    DrawObjectId id = ktDraw::CreateObject(w, h, 2);
    EXPECT_GE(id, 2);
    FillSurface(ktDraw::ObjectSurface(id), f);
    return id;
  }

  uint32_t Back(int x, int y) { return PixelOf(ktDraw::BackBuffer(), x, y); }

  const std::string directory_ = testDir_;  // the program's directory
};

}  // namespace drawtest
