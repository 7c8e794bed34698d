#include "platform/host/sdl/sdl_host.h"
