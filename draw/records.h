// ktDraw's records as its own files change them. Every other layer, the
// programs and the tests read them through the const references of the
// public headers (ktDraw::Presentation, ktDraw::Clip, ...) and change them
// only through ktDraw's functions; scripts/check_includes.py keeps this
// header inside draw/.
#pragma once

#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "draw/fps.h"
#include "draw/lookup_tables.h"
#include "draw/objects.h"
#include "draw/pixel_effects.h"
#include "draw/present.h"

namespace ktDraw {
extern PresentationState PresentationRecord;
extern ClipState ClipRecord;
extern ClipScrollState ClipScrollRecord;
extern DisplayState DisplayRecord;
extern ObjectTable ObjectsRecord;
extern LookupTables TablesRecord;
extern FpsReadoutState FpsReadoutRecord;
extern PixelEffectsState PixelEffectsRecord;
}  // namespace ktDraw
