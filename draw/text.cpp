#include "draw/text.h"

namespace ktDraw {

void AllocateFontRecord() {}
void FreeFontRecord() {}

}  // namespace ktDraw
