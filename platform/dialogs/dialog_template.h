// The program's dialog templates: a small text format of our own, UTF-8, one
// statement per line ('#' starts a comment line):
//
//   DIALOG <x> <y> <width> <height>            (dialog units; must come first)
//   STYLE <name> | <name> ...                  (WS_*, DS_* names or numbers)
//   CAPTION "<text>"
//   FONT <points> "<face>"
//   CONTROL <id> <class> <style> <x> <y> <width> <height> "<text>"
//
// A control's style is names joined by '|' without spaces (BS_*, ES_*, SS_*,
// WS_* or numbers); its class is button, edit or static; every control is a
// visible child. Texts are quoted with \n, \" and \\ as escapes and become
// CP932. Numbers are decimal or 0x hexadecimal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

struct ControlTemplate {
  int id = 0;
  std::string className;  // lower case
  DWORD style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;  // CP932
};

struct DialogTemplate {
  DWORD style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::string caption;  // CP932
  int pointSize = 0;
  std::string fontFace;  // CP932
  std::vector<ControlTemplate> controls;
};

// Reads a template; false with `error` naming the line and what is wrong.
bool ParseDialogTemplate(std::span<const uint8_t> bytes, DialogTemplate& out, std::string& error);

}  // namespace platform
