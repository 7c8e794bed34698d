// The GDI's state for one run of the platform's services (internal to
// platform/gdi): the object table with the stock objects, the pixels attached
// to windows, the font instances and the font matcher's answers. The FreeType
// library, the open faces and the fontconfig configuration are the process's
// and outlive it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/gdi/font_instance.h"
#include "platform/gdi/font_matcher.h"
#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {

struct GdiState {
  // Every object, under a handle not reused while the services run.
  std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
  uintptr_t nextHandle = 0x10000;
  // The stock objects, made on first use; handles into the table above.
  HGDIOBJ stockBitmap = nullptr;
  static constexpr int kStockObjects = 18;  // GetStockObject's indexes
  HGDIOBJ stock[kStockObjects] = {};
  std::unordered_map<HWND, PixelBuffer> windowPixels;
  // Font instances by what was asked for (null for a face that could not be
  // found or opened), the matcher's answers, the faces reported missing and
  // those reported lacking glyphs.
  std::map<FontKey, std::shared_ptr<FontInstance>> fontInstances;
  std::map<std::tuple<std::string, bool, bool>, FaceLocation> faceAnswers;
  std::set<std::string> reportedMissing;
  std::set<std::string> reportedLacking;
};

GdiState& State();

}  // namespace platform::gdi
