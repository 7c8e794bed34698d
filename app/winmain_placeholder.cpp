// Placeholder entry until the shell lands.
#include "app/shell.h"
int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
