// Icons: the program's icon resources are BMP pictures.
#include "platform/gdi/icon.h"

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/image_loading.h"
#include "platform/resources.h"
#include "platform/window.h"

using namespace platform::gdi;

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!instance || !name) return nullptr;  // no stock icons
  BmpResult decoded = DecodeResource(RT_GROUP_ICON, name);
  if (!decoded.ok()) return nullptr;
  auto icon = std::make_unique<IconObject>();
  icon->width = decoded.image.width;
  icon->height = decoded.image.height;
  icon->argb = std::move(decoded.image.pixels);
  // Without alpha the top byte is forced to opaque: 0x00123456 becomes 0xFF123456. Only the pixels
  // were moved out of the decoded image, so its hasAlpha flag is still good to read here.
  if (!decoded.image.hasAlpha)
    for (auto& px : icon->argb) px |= 0xFF000000u;
  return static_cast<HICON>(AddObject(std::move(icon)));
}

BOOL DestroyIcon(HICON icon) {
  // A null handle, or one of another kind such as a bitmap's, gives FALSE and leaves the table
  // unchanged.
  if (!Find<IconObject>(icon, ObjectKind::Icon)) return FALSE;
  RemoveObject(icon);
  return TRUE;
}

namespace platform {

bool IconPixels(HICON handle, int& width, int& height, std::vector<uint32_t>& bgraTopDown) {
  auto* icon = Find<IconObject>(handle, ObjectKind::Icon);
  if (!icon) return false;
  width = icon->width;
  height = icon->height;
  // A copy, so the caller's pixels outlive DestroyIcon.
  bgraTopDown = icon->argb;
  return true;
}

}  // namespace platform
