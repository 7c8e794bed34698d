// The text form of dialog templates: the program's two templates read as
// they should, and damaged ones are refused with the line at fault.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/dialogs.h"
#include "platform/resources.h"

namespace {

// A view that owns nothing: the string must outlive its use. A temporary passed inside the parse
// call lives until that full expression ends, which is long enough.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Reads both templates from the resources and compares the parsed fields one by one, so a change
// to a template's text has to be matched here.
TEST(DialogTemplate, TheProgramsTemplatesRead) {
  platform::DialogTemplate t;
  std::string error;
  ASSERT_TRUE(platform::ParseDialogTemplate(platform::ResourceBytes(RT_DIALOG, MAKEINTRESOURCEA(101)), t, error))
      << error;
  EXPECT_EQ(t.caption, "スコア");
  EXPECT_EQ(t.fontFace, "ＭＳ Ｐゴシック");
  EXPECT_EQ(t.pointSize, 9);
  EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  EXPECT_EQ(t.width, 143);
  EXPECT_EQ(t.height, 49);
  ASSERT_EQ(t.controls.size(), 3u);
  const platform::ControlTemplate& ok = t.controls[0];
  EXPECT_EQ(ok.id, 1005);
  EXPECT_EQ(ok.className, "button");
  EXPECT_EQ(ok.style, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE);
  EXPECT_EQ((std::vector<int>{ok.x, ok.y, ok.width, ok.height}), (std::vector<int>{85, 27, 50, 15}));
  EXPECT_EQ(t.controls[1].style, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(t.controls[1].text, "");
  EXPECT_EQ(t.controls[2].id, -1);
  EXPECT_EQ(t.controls[2].text, "名前を入力してください。\n半角カナは使わないでください。");

  // "#112" is the string form of an integer resource name, where the first template used
  // MAKEINTRESOURCEA. The same t is parsed into again, so the count of 2 below also shows that the
  // three earlier controls are gone.
  ASSERT_TRUE(platform::ParseDialogTemplate(platform::ResourceBytes(RT_DIALOG, "#112"), t, error)) << error;
  EXPECT_EQ(t.caption, "ランキング");
  ASSERT_EQ(t.controls.size(), 2u);
  EXPECT_EQ(t.controls[1].id, 1001);
  EXPECT_EQ(t.controls[1].text, "送信");
  // The low four bits of a button's style hold its type, and the other style bits are masked off.
  EXPECT_EQ(t.controls[1].style & 0xF, BS_PUSHBUTTON);
}

// The whole message is compared, line number and wording included, so rewording an error in the
// parser means changing this table.
TEST(DialogTemplate, DamagedTemplatesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Texts without any statement have no line to blame, so their message carries no number. The
  // style errors quote the expression with its blanks removed, and an empty name between two bars
  // counts as unknown. The id 70000 is refused because it doesn't fit in 16 bits.
  const Case cases[] = {
      {"", "no DIALOG statement"},
      {"# only a comment\n", "no DIALOG statement"},
      {"CAPTION \"x\"\n", "line 1: DIALOG must come first"},
      {"DIALOG 0 0 10\n", "line 1: DIALOG needs x y width height"},
      {"DIALOG 0 0 10 -5\n", "line 1: DIALOG needs x y width height"},
      {"DIALOG 0 0 10 10\nDIALOG 0 0 1 1\n", "line 2: a second DIALOG"},
      {"DIALOG 0 0 10 10\nSTYLE WS_POPUP | WS_NONSENSE\n", "line 2: unknown style 'WS_POPUP|WS_NONSENSE'"},
      {"DIALOG 0 0 10 10\nSTYLE WS_POPUP ||\n", "line 2: unknown style 'WS_POPUP||'"},
      {"DIALOG 0 0 10 10\nCAPTION \"open\n", "line 2: unclosed quote or unknown escape"},
      {"DIALOG 0 0 10 10\nCAPTION \"a\\tb\"\n", "line 2: unclosed quote or unknown escape"},
      {"DIALOG 0 0 10 10\nCAPTION x\n", "line 2: CAPTION needs one quoted text"},
      {"DIALOG 0 0 10 10\nFONT 0 \"x\"\n", "line 2: FONT needs points and a quoted face"},
      {"DIALOG 0 0 10 10\nCONTROL 1 listbox 0 0 0 5 5 \"\"\n", "line 2: unknown control class 'listbox'"},
      {"DIALOG 0 0 10 10\nCONTROL 1 button 0 0 0 5 \"\"\n", "line 2: CONTROL needs id class style x y width height text"},
      {"DIALOG 0 0 10 10\nCONTROL 70000 button 0 0 0 5 5 \"\"\n", "line 2: bad control id"},
      {"DIALOG 0 0 10 10\nCONTROL 1 button 0 0 0 5 5 bare\n", "line 2: control text must be quoted"},
      {"DIALOG 0 0 10 10\nMENU 1\n", "line 2: unknown statement 'MENU'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh for each row, so an error left over from the row before can't pass for this one.
    platform::DialogTemplate t;
    std::string error;
    EXPECT_FALSE(platform::ParseDialogTemplate(Bytes(c.text), t, error));
    EXPECT_EQ(error, c.error);
  }
  // Numbers in hex, escapes, Windows line ends.
  platform::DialogTemplate t;
  std::string error;
  // One good template gathers the accepted variants: a hex number joined to a style name, a class
  // name in mixed case, escaped quotes and CR LF line ends.
  ASSERT_TRUE(platform::ParseDialogTemplate(
      Bytes("DIALOG 1 2 3 4\r\nSTYLE 0x10|WS_POPUP\r\nCONTROL 7 Button 0x3 0 0 5 5 \"say \\\"hi\\\"\"\r\n"), t, error))
      << error;
  EXPECT_EQ(t.style, 0x10u | WS_POPUP);
  // The class was written "Button"; the parser stores it in lower case, so later code can compare
  // it directly.
  EXPECT_EQ(t.controls[0].className, "button");
  // The 0x3 in the text is the value of BS_AUTOCHECKBOX.
  EXPECT_EQ(t.controls[0].style & 0xF, BS_AUTOCHECKBOX);
  EXPECT_EQ(t.controls[0].text, "say \"hi\"");
}

}  // namespace
