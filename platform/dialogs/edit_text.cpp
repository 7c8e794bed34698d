// Editing CP932 text a character at a time.
#include "platform/dialogs/edit_text.h"

#include "platform/text_encoding.h"

namespace platform {

// Gives 0 at or past the end, which makes Right and Delete do nothing there. A lead byte that ends
// the text counts as one byte, so no caller steps past the end.
size_t EditText::CharLength(size_t pos) const {
  if (pos >= text_.size()) return 0;
  return IsCp932LeadByte(static_cast<unsigned char>(text_[pos])) && pos + 1 < text_.size() ? 2 : 1;
}

// Walks from the start because a CP932 trail byte can have the value of a lead byte, so looking
// backwards is ambiguous. With "A" and one double-byte character, pos 3 visits 0 and 1 and gives
// 1. `pos` must not exceed the text's size, or the walk would stop advancing.
size_t EditText::CharBefore(size_t pos) const {
  size_t i = 0, last = 0;
  while (i < pos) {
    last = i;
    i += CharLength(i);
  }
  return last;
}

void EditText::Set(std::string_view text) {
  text_.clear();
  size_t i = 0;
  while (i < text.size()) {
    size_t n = IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (text_.size() + n > limit_) break;
    text_.append(text.substr(i, n));
    i += n;
  }
  caret_ = text_.size();
  // A lead byte typed before the replacement must not pair with the next byte typed.
  pendingLead_ = 0;
}

bool EditText::Insert(std::string_view bytes) {
  if (text_.size() + bytes.size() > limit_) return false;
  text_.insert(caret_, bytes);
  caret_ += bytes.size();
  return true;
}

bool EditText::Type(unsigned char byte) {
  // Checked first, since a trail byte may itself look like a lead byte.
  if (pendingLead_) {
    const char pair[2] = {static_cast<char>(pendingLead_), static_cast<char>(byte)};
    pendingLead_ = 0;
    if (byte < 0x40) return false;  // not a trail byte: the broken character is dropped
    return Insert(std::string_view(pair, 2));
  }
  if (byte < 0x20 || byte == 0x7F) return false;
  if (IsCp932LeadByte(byte)) {
    pendingLead_ = byte;
    return false;
  }
  const char c = static_cast<char>(byte);
  return Insert(std::string_view(&c, 1));
}

bool EditText::Backspace() {
  if (caret_ == 0) return false;
  size_t start = CharBefore(caret_);
  text_.erase(start, caret_ - start);
  caret_ = start;
  return true;
}

bool EditText::Delete() {
  size_t n = CharLength(caret_);
  if (n == 0) return false;
  text_.erase(caret_, n);
  return true;
}

void EditText::Left() {
  if (caret_ > 0) caret_ = CharBefore(caret_);
}

void EditText::Right() { caret_ += CharLength(caret_); }

}  // namespace platform
