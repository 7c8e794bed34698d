// ktDraw: the draw-object table. Every picture lives in a slot, named by its
// index (DrawObjectId); 0 and 1 are the Buffer and Screen sprites.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

class IDirectDrawSurface;

using DrawObjectId = int32_t;

namespace ktDraw {

constexpr int kDrawObjects = 1024;
constexpr int kObjectNameLimit = 30;  // characters; the field holds 32 bytes

struct DrawObject {
  IDirectDrawSurface* surface = nullptr;
  char name[32] = {};
  COLORREF keyColor = 0;  // PixelKey (-1) when the key is the top-left pixel
  uint16_t width = 0;
  uint16_t height = 0;
};

// The draw-object table and the colour-key setting applied to objects
// loaded, created or reloaded.
struct ObjectTable {
  DrawObject DrawObjectTable[kDrawObjects];
  int32_t KeyFromPixel = 0;
  COLORREF KeyColor = 0;
};
extern const ObjectTable& Objects;

// True for an id inside the table.
inline bool ValidObjectId(DrawObjectId id) { return id >= 0 && id < kDrawObjects; }
// The slot's surface, or null for an id outside the table or an empty slot.
IDirectDrawSurface* ObjectSurface(DrawObjectId id);

DrawObjectId LoadObject(const char* name, int32_t placement);
DrawObjectId CreateObject(int32_t width, int32_t height, int32_t placement);
int SwapObject(const char* name, DrawObjectId id, int32_t placement);
void ReleaseObject(DrawObjectId id);
void RestoreObjects();
void SetKeyColor(COLORREF color);
void SetKeyPixel();
void SetObjectKeyColor(DrawObjectId id, COLORREF color);
void SetObjectKeyPixel(DrawObjectId id);
void CopyKey(DrawObjectId destination, DrawObjectId source);
DrawObjectId LoadPattern(const char* name);
void LoadScrollView(const char* imageName, const char* tileName, int32_t limit);

// Empties a slot (surface null, name empty, key colour 0, size 0) without
// releasing its surface.
void ClearSlot(DrawObjectId id);

}  // namespace ktDraw
