#pragma once
// Palettes. A view's colour n (1-based) is entry n of its palette, which is a colour
// number of its owner's palette, and so on up to the application's palette of 63 text
// attributes (low nibble foreground, high nibble background, bit 7 blink). A view with
// an empty palette hands its colour numbers to its owner unchanged. A colour number
// outside a palette, or an entry 0, gives errorAttr, so a wrong index shows on screen.
//
// The application palette's layout: 1 desktop; 2-7 menus and status line (normal,
// disabled, shortcut, selected, selected disabled, shortcut selected); 8-15 blue
// window, 16-23 cyan window, 24-31 gray window (frame passive, frame active, frame
// icons, scroll bar page, scroll bar icons, text, selected text, reserved); 32-63
// dialog (passive frame, frame/background, frame icons, scroll bar page and icons,
// static text, label normal/selected/shortcut, button normal/default/selected/
// disabled/shortcut/shadow, cluster normal/selected/shortcut, input normal/selected/
// arrow, history button/sides/bar page/bar icons, list normal/focused/selected/
// divider, information pane, two reserved).

#include <cstddef>
#include <cstdint>
#include <string_view>

class TPalette {
 public:
  TPalette() = default;
  // The entries, without the length: entry 1 is entries[0]. At most 255 are kept.
  explicit TPalette(std::string_view entries) { assign(entries); }
  TPalette(const char* entries, size_t count) { assign(std::string_view(entries, count)); }

  void assign(std::string_view entries) {
    size_t n = entries.size() < 255 ? entries.size() : 255;
    data_[0] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) data_[i + 1] = static_cast<uint8_t>(entries[i]);
  }
  size_t size() const { return data_[0]; }
  uint8_t operator[](size_t index) const { return data_[index]; }
  uint8_t& operator[](size_t index) { return data_[index]; }
  std::string_view entries() const {
    return std::string_view(reinterpret_cast<const char*>(data_ + 1), data_[0]);
  }
  bool operator==(const TPalette& p) const { return entries() == p.entries(); }

 private:
  uint8_t data_[256] = {};
};

// The three application palettes and which one is in use (TProgram::initScreen).
inline constexpr int apColor = 0;
inline constexpr int apBlackWhite = 1;
inline constexpr int apMonochrome = 2;
extern int appPalette;

// The three application palettes, 63 entries each, as laid out above.
#define cpAppColor                                                                           \
  "\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F\x37\x3F\x3A\x13\x13\x3E\x21" \
  "\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7E\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78" \
  "\x2E\x70\x30\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x70\x70"
#define cpAppBlackWhite                                                                      \
  "\x70\x70\x78\x7F\x07\x07\x0F\x07\x0F\x07\x70\x70\x07\x70\x0F\x07\x0F\x07\x70\x70\x07\x70" \
  "\x0F\x70\x7F\x7F\x70\x07\x70\x07\x0F\x70\x7F\x7F\x70\x07\x70\x70\x7F\x7F\x07\x0F\x0F\x78" \
  "\x0F\x78\x07\x0F\x0F\x0F\x70\x0F\x07\x70\x70\x70\x07\x70\x0F\x07\x07\x70\x70"
#define cpAppMonochrome                                                                      \
  "\x70\x07\x07\x0F\x70\x70\x70\x07\x0F\x07\x70\x70\x07\x70\x07\x07\x0F\x07\x70\x70\x07\x70" \
  "\x07\x70\x70\x70\x07\x07\x70\x07\x07\x07\x0F\x07\x70\x70\x07\x07\x70\x0F\x70\x70\x70\x07" \
  "\x0F\x07\x70\x70\x70\x07\x70\x0F\x07\x07\x70\x07\x70\x70\x70\x0F\x07\x70\x70"

// Windows: which application entries a window's eight colours use.
inline constexpr int wpBlueWindow = 0;
inline constexpr int wpCyanWindow = 1;
inline constexpr int wpGrayWindow = 2;
#define cpBlueWindow "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
#define cpCyanWindow "\x10\x11\x12\x13\x14\x15\x16\x17"
#define cpGrayWindow "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"

// A dialog's 32 colours are application entries 32 to 63.
#define cpDialog                                                                             \
  "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F\x30\x31\x32\x33\x34\x35" \
  "\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F"

// The attribute of a colour number that no palette maps (blinking white on red).
inline constexpr uint8_t errorAttr = 0xCF;
