#include "platform/host/headless/headless_host.h"
