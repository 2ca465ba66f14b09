#pragma once
// Text typed into a label one UTF-16 code unit at a time. The label holds UTF-8, so the typed
// units are kept here and the label shows the complete prefix: a high surrogate waiting for its
// pair is left out until the pair arrives.
#include <string>
#include <string_view>

namespace engine {
class text_label;
}

namespace game {

// UTF-8 to UTF-16; a malformed byte sequence becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
// UTF-16 to UTF-8. A high surrogate at the very end is dropped (its pair has not been typed yet);
// any other unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view units);

class typed_text {
  public:
    // Empties the label (and what has been typed into it).
    void clear(engine::text_label* label);
    // Appends code units to the label's text. If something else rewrote the label since the last
    // append, typing goes on from what the label now shows.
    void append(engine::text_label* label, std::u16string_view units);

  private:
    std::u16string units_;
    std::string shown_;
};

}  // namespace game
