/*
 * Interprets terminal output and keeps the resulting screen as a grid of cells, with the cursor
 * and modes beside it. feed() takes the bytes, sorts them into characters, controls and escape
 * sequences, and hands them to print() or csi(), which passes colours and attributes to sgr().
 * They share pen_: sgr() changes it, print() stamps it on cells, and blank() may take its
 * background. A sequence cut off at the end of one feed() waits in pending_ for the next.
 * Sequences the model does not support are recorded in unknown, where a test can find them.
 */
#include "support/platform/terminal_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/unicode.h"

std::string escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    switch (c) {
      case '\x1b': out += "\\e"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\b': out += "\\b"; break;
      case '\a': out += "\\a"; break;
      default:
        // Without the cast, a byte such as 0xE2 would be negative where char is signed and would
        // come out as hex; as it is, UTF-8 text passes through unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out;
}

TerminalModel::TerminalModel(int width, int height, bool backgroundErase)
    : width_(width),
      height_(height),
      bce_(backgroundErase),
      cells_(static_cast<size_t>(width) * height),
      bottom_(height - 1) {}

// The cell left behind by scrolling, inserting and deleting. With background erase it takes the
// pen's background but none of its other attributes.
ModelCell TerminalModel::blank() const {
  ModelCell c;
  if (bce_) c.bg = pen_.bg;
  return c;
}

std::string TerminalModel::glyph(int x, int y) const {
  const ModelCell& c = at(x, y);
  // The second half of a wide character adds nothing, since its first half already gave the whole
  // glyph; a row's text can so hold fewer characters than the screen has columns.
  if (c.tail) return "";
  std::string out;
  platform::appendUtf8(out, c.ch);
  return out + c.marks;
}

std::string TerminalModel::rowText(int y) const {
  std::string out;
  for (int x = 0; x < width_; ++x) out += glyph(x, y);
  return out;
}

void TerminalModel::feed(std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    if (!pending_.empty() && pending_[0] == '\x1b') {
      pending_ += c;
      // The second byte is judged before the test for a final byte below, because '[' itself lies
      // in the range 0x40 to 0x7E and would end the sequence at once.
      if (pending_.size() == 2) {
        if (c == '[') continue;
        if (c == 'M') {  // reverse index
          if (cursorY == top_)
            scrollDown(top_, bottom_, 1);
          else if (cursorY > 0)
            --cursorY;
        } else {
          unknown.push_back(pending_);
        }
        pending_.clear();
        continue;
      }
      if (b >= 0x40 && b <= 0x7E) {
        std::string_view body(pending_);
        body.remove_prefix(2);
        body.remove_suffix(1);
        char intermediate = 0;
        // A byte from 0x20 to 0x2F just before the final one is split off: "2 q" gives the
        // parameter 2, the intermediate blank and the final q.
        if (!body.empty() && body.back() >= 0x20 && body.back() <= 0x2F) {
          intermediate = body.back();
          body.remove_suffix(1);
        }
        // body points into pending_, so pending_ may be cleared only after this call.
        csi(body, intermediate, c);
        pending_.clear();
      }
      continue;
    }
    if (!pending_.empty()) {  // inside a UTF-8 character
      pending_ += c;
      auto lead = static_cast<uint8_t>(pending_[0]);
      size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (pending_.size() == len) {
        // The lead byte gives its low bits, and each further byte adds six: E2 94 80 starts as 2,
        // becomes 0x94 and ends as 0x2500.
        char32_t code = lead & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (size_t i = 1; i < len; ++i) code = code << 6 | (pending_[i] & 0x3F);
        pending_.clear();
        print(code);
      }
      continue;
    }
    if (b == 0x1b || b >= 0xC0) {
      pending_ = c;
    } else if (b == '\r') {
      cursorX = 0;
    } else if (b == '\n') {
      // A line feed keeps the column. It scrolls only on the bottom margin; a cursor below the
      // margin moves down and stops at the last row.
      if (cursorY == bottom_)
        scrollUp(top_, bottom_, 1);
      else if (cursorY < height_ - 1)
        ++cursorY;
    } else if (b == '\b') {
      if (cursorX > 0) --cursorX;
    } else if (b >= 0x20 && b < 0x7F) {
      print(b);
    } else {
      unknown.push_back(std::string(1, c));
    }
  }
}

// Blanks the other half of a wide character that a write at column x cuts in two. With one in
// columns 4 and 5, a write at 5 blanks 4, and a write at 4 blanks 5. It reads the old tail flags,
// so it must run before the new cell is stored.
void TerminalModel::overwrite(int x, int y) {
  auto cell = [&](int cx) -> ModelCell& { return cells_[static_cast<size_t>(y) * width_ + cx]; };
  if (cell(x).tail && x > 0) {
    cell(x - 1).ch = ' ';
    cell(x - 1).marks.clear();
  }
  if (x + 1 < width_ && cell(x + 1).tail) {
    cell(x + 1).tail = false;
    cell(x + 1).ch = ' ';
  }
}

void TerminalModel::print(char32_t ch) {
  const int width = platform::charWidth(ch);
  if (width == 0) {  // a mark joins the character printed last
    if (lastX_ >= 0) platform::appendUtf8(cells_[static_cast<size_t>(lastY_) * width_ + lastX_].marks, ch);
    return;
  }
  // cursorX equal to width_ means the last column was filled and the wrap is still to come. It
  // happens only when another character is printed, so filling the bottom right cell does not
  // scroll by itself.
  if (cursorX >= width_) {  // a wrap was pending
    if (!autowrap) {
      cursorX = width_ - 1;
    } else {
      cursorX = 0;
      if (cursorY == bottom_)
        scrollUp(top_, bottom_, 1);
      else if (cursorY < height_ - 1)
        ++cursorY;
    }
  }
  if (width == 2 && cursorX == width_ - 1) {
    unknown.push_back("a wide character in the last column");
    return;
  }
  overwrite(cursorX, cursorY);
  if (width == 2) overwrite(cursorX + 1, cursorY);
  ModelCell& cell = cells_[static_cast<size_t>(cursorY) * width_ + cursorX];
  // Assigning the whole pen also drops the old cell's marks and tail flag, so the character has to
  // be set after it.
  cell = pen_;
  cell.ch = ch;
  lastX_ = cursorX;
  lastY_ = cursorY;
  if (width == 2) {
    ModelCell& second = cells_[static_cast<size_t>(cursorY) * width_ + cursorX + 1];
    second = pen_;
    second.tail = true;
    ++cursorX;
  }
  if (cursorX < width_ - 1 || autowrap)
    ++cursorX;  // with autowrap on, a print in the last column leaves a pending wrap
}

void TerminalModel::scrollUp(int top, int bottom, int n) {
  // A count larger than the region just clears it. With rows 0 to 4 and n 2, rows 2 to 4 move to 0
  // to 2, and rows 3 and 4 become blank.
  n = std::min(n, bottom - top + 1);
  auto row = [&](int y) { return cells_.begin() + static_cast<ptrdiff_t>(y) * width_; };
  for (int y = top; y <= bottom - n; ++y) std::copy(row(y + n), row(y + n) + width_, row(y));
  for (int y = bottom - n + 1; y <= bottom; ++y) std::fill(row(y), row(y) + width_, blank());
}

void TerminalModel::scrollDown(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  auto row = [&](int y) { return cells_.begin() + static_cast<ptrdiff_t>(y) * width_; };
  // Goes from the bottom up, so that each row is copied before it is overwritten.
  for (int y = bottom; y >= top + n; --y) std::copy(row(y - n), row(y - n) + width_, row(y));
  for (int y = top; y < top + n; ++y) std::fill(row(y), row(y) + width_, blank());
}

void TerminalModel::csi(std::string_view params, char intermediate, char final) {
  bool priv = !params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '<');
  char privChar = priv ? params[0] : 0;
  if (priv) params.remove_prefix(1);
  std::vector<int> p;
  if (!params.empty()) {
    std::string s(params);
    size_t start = 0;
    for (;;) {
      size_t semi = s.find(';', start);
      std::string part = s.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      // An omitted parameter is kept as -1 to hold its place: ";5" gives -1 and 5.
      p.push_back(part.empty() ? -1 : std::atoi(part.c_str()));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  // Missing, omitted and zero parameters all take the default, so "H" without parameters goes to
  // the top left cell.
  auto arg = [&](size_t i, int def) { return i < p.size() && p[i] > 0 ? p[i] : def; };
  const std::string whole = "\x1b[" + std::string(priv ? 1 : 0, privChar) + std::string(params) +
                            (intermediate ? std::string(1, intermediate) : "") + final;
  if (privChar == '?' && (final == 'h' || final == 'l') && !intermediate) {
    bool on = final == 'h';
    // One sequence may set several modes; each mode not known here records the whole sequence
    // once.
    for (int mode : p) {
      // clang-format off
      if (mode == 25) cursorVisible = on;
      else if (mode == 2026) synchronized = on;
      else if (mode == 7) autowrap = on;
      else unknown.push_back(whole);
      // clang-format on
    }
    return;
  }
  if (privChar == '?' && final == 'c') {  // Linux console cursor style
    // The offset of 100 keeps these styles apart from those set with q below: parameter 6 gives
    // 106 here and 6 there.
    cursorStyle = 100 + arg(0, 0);
    return;
  }
  if (priv) {
    unknown.push_back(whole);
    return;
  }
  if (intermediate == ' ' && final == 'q') {
    cursorStyle = p.empty() ? 0 : std::max(p[0], 0);
    return;
  }
  if (intermediate) {
    unknown.push_back(whole);
    return;
  }
  switch (final) {
    case 'H':
      cursorY = std::clamp(arg(0, 1) - 1, 0, height_ - 1);
      cursorX = std::clamp(arg(1, 1) - 1, 0, width_ - 1);
      break;
    case 'A':  // stops at the top margin when it starts below it
      cursorY = std::max(cursorY - arg(0, 1), cursorY >= top_ ? top_ : 0);
      cursorX = std::min(cursorX, width_ - 1);
      break;
    case 'B':  // stops at the bottom margin when it starts above it
      cursorY = std::min(cursorY + arg(0, 1), cursorY <= bottom_ ? bottom_ : height_ - 1);
      cursorX = std::min(cursorX, width_ - 1);
      break;
    case '@':
    case 'P': {  // insert or delete characters at the cursor; the cursor stays
      const int x = std::min(cursorX, width_ - 1);
      const int n = std::min(arg(0, 1), width_ - x);
      auto row = cells_.begin() + static_cast<ptrdiff_t>(cursorY) * width_;
      // A wide character split where the cells part, or at the edge they pass, is
      // erased, as xterm does.
      auto erase = [&](int at) {
        if (at <= 0 || at >= width_ || !row[at].tail) return;
        row[at - 1].ch = ' ';
        row[at - 1].marks.clear();
        row[at].tail = false;
        row[at].ch = ' ';
      };
      erase(x);
      if (final == '@') {
        erase(width_ - n);
        // The ranges overlap, so the copy runs from the right. On 80 columns with x 10 and n 3,
        // cells 10 to 76 move to 13 to 79, and 10 to 12 become blank.
        std::copy_backward(row + x, row + width_ - n, row + width_);
        std::fill(row + x, row + x + n, blank());
      } else {
        erase(x + n);
        std::copy(row + x + n, row + width_, row + x);
        std::fill(row + width_ - n, row + width_, blank());
      }
      break;
    }
    case 'C': cursorX = std::min(cursorX + arg(0, 1), width_ - 1); break;
    // A pending wrap counts as the last column: on 80 columns, one step left from 80 ends at 78.
    case 'D': cursorX = std::max(std::min(cursorX, width_ - 1) - arg(0, 1), 0); break;
    case 'G': cursorX = std::clamp(arg(0, 1) - 1, 0, width_ - 1); break;
    case 'd':
      cursorY = std::clamp(arg(0, 1) - 1, 0, height_ - 1);
      cursorX = std::min(cursorX, width_ - 1);
      break;
    case 'm': sgr(p); break;
    case 'r':
      top_ = arg(0, 1) - 1;
      bottom_ = arg(1, height_) - 1;
      // Margins that hold fewer than two rows or reach past the screen fall back to the whole
      // screen.
      if (top_ >= bottom_ || bottom_ >= height_) {
        top_ = 0;
        bottom_ = height_ - 1;
      }
      cursorX = cursorY = 0;
      break;
    case 'S': scrollUp(top_, bottom_, arg(0, 1)); break;
    case 'T': scrollDown(top_, bottom_, arg(0, 1)); break;
    case 'M':
    case 'L':
      // Outside the margins these do nothing. Inside, the cursor's row serves as the top of the
      // scrolled region, so the rows above it stay.
      if (cursorY >= top_ && cursorY <= bottom_) {
        if (final == 'M')
          scrollUp(cursorY, bottom_, arg(0, 1));
        else
          scrollDown(cursorY, bottom_, arg(0, 1));
        cursorX = 0;
      }
      break;
    default: unknown.push_back(whole);
  }
}

// Applies the parameters from left to right, so "0;1" resets the pen and then sets bold. An empty
// list resets it too.
void TerminalModel::sgr(const std::vector<int>& p) {
  if (p.empty()) {
    pen_ = ModelCell{};
    return;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i] < 0 ? 0 : p[i];
    // clang-format off
    if (v == 0) pen_ = ModelCell{};
    else if (v == 1) pen_.bold = true;
    else if (v == 2) pen_.faint = true;
    else if (v == 22) pen_.bold = pen_.faint = false;
    else if (v == 5) pen_.blink = true;
    else if (v == 25) pen_.blink = false;
    else if (v == 7) pen_.reverse = true;
    else if (v == 27) pen_.reverse = false;
    else if (v == 4) pen_.underline = true;
    else if (v == 24) pen_.underline = false;
    else if (v >= 30 && v <= 37) pen_.fg = v - 30;
    else if (v >= 90 && v <= 97) pen_.fg = v - 90 + 8;
    else if (v >= 40 && v <= 47) pen_.bg = v - 40;
    else if (v >= 100 && v <= 107) pen_.bg = v - 100 + 8;
    else if (v == 39) pen_.fg = -1;
    else if (v == 49) pen_.bg = -1;
    else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      // The bit above the 24 colour bits tells a direct colour from a palette number: 255, 128, 0
      // gives 0x1FF8000, and black gives 0x1000000 instead of 0.
      int rgb = 0x1000000 | p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
      (v == 38 ? pen_.fg : pen_.bg) = rgb;
      // Skips the 2 and the three components, which would otherwise be read as attributes of their
      // own.
      i += 4;
    } else {
      unknown.push_back("SGR " + std::to_string(v));
    }
    // clang-format on
  }
}
