// The shell's state, one instance for the process.
#include "app/shell.h"
#include "platform/window.h"

// The two clock fields are read when the program's globals are set up; the
// clock reads 0 until a host is installed.
ShellState Shell = [] {
  ShellState shell;
  shell.LastFrameTime = timeGetTime();
  shell.MusicPollTime = timeGetTime() + 1000;
  return shell;
}();
