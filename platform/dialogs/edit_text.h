// The text of an edit control: CP932 bytes with a caret that never stands
// inside a double-byte character, and a byte limit that is never passed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class EditText {
 public:
  explicit EditText(size_t limit) : limit_(limit) {}

  const std::string& Text() const { return text_; }
  size_t Caret() const { return caret_; }
  // Replaces the text (cut to the limit at a character boundary); caret at the end.
  void Set(std::string_view text);
  // One typed byte (WM_CHAR): a lead byte waits for its trail byte, so a
  // character goes in whole or not at all. Control characters are ignored.
  // True when the text changed.
  bool Type(unsigned char byte);
  bool Backspace();
  bool Delete();
  void Left();
  void Right();
  void Home() { caret_ = 0; }
  void End() { caret_ = text_.size(); }

 private:
  size_t CharBefore(size_t pos) const;  // start of the character that ends at pos
  size_t CharLength(size_t pos) const;
  bool Insert(std::string_view bytes);

  size_t limit_;
  std::string text_;
  size_t caret_ = 0;
  unsigned char pendingLead_ = 0;
};

}  // namespace platform
