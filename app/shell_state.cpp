// The shell's state, one instance for the process.
#include "app/shell.h"
#include "platform/window.h"

ShellState Shell;
