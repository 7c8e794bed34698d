// The platform's global memory blocks for the fuzz target alone.
#include <cstdlib>

#include "platform/system.h"

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  return (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}
