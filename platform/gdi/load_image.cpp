// LoadImageA: bitmaps from the program's resources or from files.
#include "platform/diagnostics.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/image_loading.h"
#include "platform/resources.h"

namespace platform::gdi {
namespace {

// A bitmap holding the decoded picture, stretched (nearest neighbour) to
// width x height; at the picture's own size its pixels are taken over, not
// copied, so a load holds one copy of them.
HBITMAP MakeBitmapFrom(DecodedBmp&& image, int32_t width, int32_t height) {
  std::unique_ptr<BitmapObject> bitmap;
  if (width == image.width && height == image.height) {
    for (uint32_t& px : image.pixels) px &= 0x00FFFFFF;
    bitmap = MakeBitmap(width, height, std::move(image.pixels));
  } else if ((bitmap = MakeBitmap(width, height))) {
    for (int32_t y = 0; y < height; ++y) {
      int64_t sy = (static_cast<int64_t>(2 * y + 1) * image.height) / (2 * static_cast<int64_t>(height));
      for (int32_t x = 0; x < width; ++x) {
        int64_t sx = (static_cast<int64_t>(2 * x + 1) * image.width) / (2 * static_cast<int64_t>(width));
        bitmap->storage[static_cast<size_t>(y) * width + x] =
            image.pixels[static_cast<size_t>(sy * image.width + sx)] & 0x00FFFFFF;
      }
    }
  }
  if (!bitmap) return nullptr;
  return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  platform::LogCall("LoadImageA " + NameForLog(name) + " " + std::to_string(flags));
  if (platform::ShouldFail("LoadImageA")) return nullptr;
  if (type != IMAGE_BITMAP || !name || cx < 0 || cy < 0) return nullptr;
  BmpResult decoded;
  if (flags & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) return nullptr;
    auto bytes = ReadFileBytes(name);
    if (!bytes) return nullptr;
    decoded = DecodeBmp(bytes->data(), bytes->size(), kLoadableImage);
  } else {
    if (!instance) return nullptr;  // the platform's own pictures: none here
    decoded = DecodeResource(RT_BITMAP, name);
  }
  if (!decoded.ok()) return nullptr;
  const int32_t width = cx ? cx : decoded.image.width;
  const int32_t height = cy ? cy : decoded.image.height;
  return MakeBitmapFrom(std::move(decoded.image), width, height);
}
