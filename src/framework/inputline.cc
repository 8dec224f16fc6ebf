/*
 * Edits one line of UTF-8 text that may be wider than its view. curPos, firstPos, selStart and
 * selEnd are byte offsets into data, kept between whole characters, while drawing and the mouse
 * work in screen cells; cellsBetween and mousePos convert between the two. Keys change the text
 * and cursor in handleKey, after which handleEvent calls adjustFirstPos to bring the cursor into
 * view and then draws. maxLen limits bytes, not characters.
 */
#include "framework/inputline.h"

#include <algorithm>
#include <cstring>

#include "platform/keycodes.h"
#include "platform/textcells.h"
#include "platform/unicode.h"

namespace {

constexpr char kLeftArrow = 17, kRightArrow = 16;

// The start of the word before pos: back over blanks, then over the word.
int prevWord(const std::string& s, int pos) {
  while (pos > 0 && s[pos - 1] == ' ') --pos;
  while (pos > 0 && s[pos - 1] != ' ') --pos;
  // Going by bytes is enough here, because no byte of a longer UTF-8 sequence equals a blank. From
  // the end of "ab cd" the answer is 3, and from 3 it is 0.
  return pos;
}

// The start of the word after pos (or the end): over the word, then over blanks.
int nextWord(const std::string& s, int pos) {
  int n = static_cast<int>(s.size());
  while (pos < n && s[pos] != ' ') ++pos;
  while (pos < n && s[pos] == ' ') ++pos;
  return pos;
}

// The character after pos and the one before it: whole clusters of the UTF-8 text.
int nextCharacter(std::string_view s, int pos) {
  if (pos >= static_cast<int>(s.size())) return static_cast<int>(s.size());
  return pos + static_cast<int>(platform::nextCluster(s.substr(static_cast<size_t>(pos))).length);
}

int prevCharacter(std::string_view s, int pos) {
  int at = 0;
  // Clusters are found only by going forwards, so the walk starts at 0 and remembers the last
  // start before pos. With a two-byte character at offset 1, pos 3 gives 1.
  for (int p = 0; p < pos; p = nextCharacter(s, p)) at = p;
  return at;
}

// The cells the text from `from` to `to` takes.
int cellsBetween(std::string_view s, int from, int to) {
  return to > from ? platform::textWidth(s.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)))
                   : 0;
}

// The longest start of the text of at most max bytes that ends between whole
// characters.
std::string_view wholeCharacters(std::string_view text, size_t max) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + platform::nextCluster(text.substr(end)).length;
    // With max 4, three ASCII letters and a two-byte character are cut to 3 bytes, not in the
    // middle of the last one.
    if (next > max) break;
    end = next;
  }
  return text.substr(0, end);
}

}  // namespace

TInputLine::TInputLine(const TRect& bounds, int aMaxLen)
    : TView(bounds), maxLen(std::clamp(aMaxLen, 0, 255)) {
  state |= sfCursorVis;
  options |= ofSelectable | ofFirstClick | ofTextInput;
  data.reserve(static_cast<size_t>(maxLen));
}

TPalette& TInputLine::getPalette() const {
  static TPalette palette("\x13\x14\x15");
  return palette;
}

// --- Data ----------------------------------------------------------------------------

size_t TInputLine::dataSize() { return static_cast<size_t>(maxLen) + 1; }

void TInputLine::getData(void* rec) {
  auto* bytes = static_cast<unsigned char*>(rec);
  // The record is a length byte, the text, and zeros up to maxLen: "abc" with maxLen 10 gives 3,
  // the letters and seven zeros. This relies on data never being longer than maxLen, which is at
  // most 255 and so fits the byte.
  bytes[0] = static_cast<unsigned char>(data.size());
  std::memcpy(bytes + 1, data.data(), data.size());
  std::memset(bytes + 1 + data.size(), 0, static_cast<size_t>(maxLen) - data.size());
}

void TInputLine::setData(const void* rec) {
  const auto* bytes = static_cast<const unsigned char*>(rec);
  setText(std::string_view(reinterpret_cast<const char*>(bytes + 1), std::min<int>(bytes[0], maxLen)));
}

void TInputLine::setText(std::string_view text) {
  data.assign(wholeCharacters(text, static_cast<size_t>(maxLen)));
  selectAll((state & sfSelected) != 0);
}

// --- State ---------------------------------------------------------------------------

void TInputLine::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  // Compares the whole of aState, so a call that changes several bits at once does not touch the
  // selection. Activity matters only while the line is selected.
  if (aState == sfSelected || (aState == sfActive && (state & sfSelected))) selectAll(enable);
}

void TInputLine::selectAll(bool enable) {
  selStart = 0;
  curPos = enable ? length() : 0;
  selEnd = curPos;
  firstPos = 0;
  adjustFirstPos();
  drawView();
}

bool TInputLine::canScroll(int delta) const {
  if (delta < 0) return firstPos > 0;
  return cellsBetween(data, firstPos, length()) > size.x - 2;
}

void TInputLine::adjustFirstPos() {
  int w = std::max(size.x - 2, 1);
  // The cursor may take the last column only at the end, where no ► is shown.
  const int room = curPos < length() ? w - 1 : w;
  // With 10 cells of room and 20 narrow characters, the cursor at 20 gives firstPos 10. At 15,
  // coming from firstPos 0, only 9 cells may lie before the cursor, which gives 6.
  firstPos = std::min(firstPos, curPos);
  if (cellsBetween(data, firstPos, curPos) > room)
    firstPos = static_cast<int>(platform::textSuffix(std::string_view(data).substr(0, curPos), room));
  // No room is wasted at the right while the text is longer than the line.
  firstPos = std::min(firstPos, static_cast<int>(platform::textSuffix(data, w)));
  firstPos = std::max(firstPos, 0);
}

int TInputLine::anchor() const {
  if (!hasSelection()) return curPos;
  // The anchor is the end of the selection away from the cursor; it stays put while Shift extends
  // the selection.
  return curPos == selStart ? selEnd : selStart;
}

void TInputLine::selectFrom(int anchorPos) {
  selStart = std::min(anchorPos, curPos);
  selEnd = std::max(anchorPos, curPos);
}

void TInputLine::deleteSelection() {
  if (!hasSelection()) return;
  data.erase(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
  curPos = selStart;
  selStart = selEnd = 0;
}

void TInputLine::typeChar(char32_t c) {
  deleteSelection();
  std::string bytes;
  platform::appendUtf8(bytes, c);
  const auto n = static_cast<int>(bytes.size());
  // With sfCursorIns set, the whole character at the cursor is replaced. The limit is checked on
  // the resulting length: in a full line of 5 bytes, a two-byte character over a one-byte one
  // would make 6 and is refused.
  if ((state & sfCursorIns) && curPos < length()) {
    const int end = nextCharacter(data, curPos);
    if (length() - (end - curPos) + n > maxLen) return;
    data.replace(static_cast<size_t>(curPos), static_cast<size_t>(end - curPos), bytes);
    curPos += n;
  } else if (length() + n <= maxLen) {
    data.insert(static_cast<size_t>(curPos), bytes);
    curPos += n;
  }
}

// --- Drawing -------------------------------------------------------------------------

void TInputLine::draw() {
  uint8_t normal = mapColor(1), selected = mapColor(2), arrow = mapColor(3);
  int w = size.x - 2;
  TDrawBuffer b;
  b.moveChar(0, ' ', normal, size.x);
  if (w > 0 && firstPos < length())
    b.moveUtf8(1, std::string_view(data).substr(static_cast<size_t>(firstPos)), normal, w);
  if (canScroll(1)) b.moveChar(size.x - 1, kRightArrow, arrow, 1);
  if (state & sfSelected) {
    if (canScroll(-1)) b.moveChar(0, kLeftArrow, arrow, 1);
    // l and r are cells from the left edge of the visible text. With firstPos 3 and narrow
    // characters selected from 1 to 6, l is 0 and r is 3, so columns 1 to 3 are coloured;
    // character 0 leaves the text in them as it is.
    const int l = selStart > firstPos ? cellsBetween(data, firstPos, selStart) : 0;
    const int r = std::min(selEnd > firstPos ? cellsBetween(data, firstPos, selEnd) : 0, w);
    if (l < r) b.moveChar(l + 1, 0, selected, r - l);
  }
  writeLine(0, 0, size.x, size.y, b);
  setCursor(cellsBetween(data, firstPos, curPos) + 1, 0);
}

// --- Events --------------------------------------------------------------------------

int TInputLine::mousePos(const TEvent& event) const {
  // Either half of a wide character is the place before it.
  const int target = std::max(makeLocal(event.where).x, 1) - 1;
  // Stops at the character whose cells reach past the target. With a narrow character before a
  // wide one, targets 1 and 2 both give the start of the wide one; a target beyond the text gives
  // its length.
  int pos = firstPos, column = 0;
  while (pos < length()) {
    const int after = nextCharacter(data, pos);
    column += cellsBetween(data, pos, after);
    if (column > target) break;
    pos = after;
  }
  return pos;
}

void TInputLine::handleMouse(TEvent& event) {
  int x = makeLocal(event.where).x;
  int side = x == 0 ? -1 : x == size.x - 1 ? 1 : 0;
  if (side != 0 && canScroll(side)) {
    // ◄ and ► scroll one character, and go on while the button is held.
    do {
      if (canScroll(side)) {
        firstPos = side > 0 ? nextCharacter(data, firstPos) : prevCharacter(data, firstPos);
        drawView();
      }
    } while (mouseEvent(event, evMouseAuto));
  } else if (event.doubleClick) {
    selectAll(true);
  } else {
    int from = (event.shiftState & kbShift) ? anchor() : mousePos(event);
    // The loop keeps the mouse until the button is released. It scrolls by itself, one character
    // per event, so adjustFirstPos is not called here.
    do {
      // Past either end the text scrolls under the mouse, on moves and while held.
      x = makeLocal(event.where).x;
      if (x < 1 && canScroll(-1))
        firstPos = prevCharacter(data, firstPos);
      else if (x >= size.x - 1 && canScroll(1))
        firstPos = nextCharacter(data, firstPos);
      curPos = mousePos(event);
      selectFrom(from);
      drawView();
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
  }
}

bool TInputLine::handleKey(const TEvent& event) {
  bool shift = (event.shiftState & kbShift) != 0;
  // Taken before the cursor moves, since afterwards the fixed end could no longer be told from the
  // moving one. Edits clear shift below, so they end without a selection.
  int from = anchor();
  switch (event.keyCode) {
    case kbLeft: curPos = prevCharacter(data, curPos); break;
    case kbRight: curPos = nextCharacter(data, curPos); break;
    case kbHome: curPos = 0; break;
    case kbEnd: curPos = length(); break;
    case kbCtrlLeft: curPos = prevWord(data, curPos); break;
    case kbCtrlRight: curPos = nextWord(data, curPos); break;
    case kbBack:
      if (!hasSelection() && curPos > 0) {
        const int before = prevCharacter(data, curPos);
        data.erase(static_cast<size_t>(before), static_cast<size_t>(curPos - before));
        curPos = before;
      }
      deleteSelection();
      shift = false;
      break;
    case kbDel:
      if (!hasSelection() && curPos < length())
        data.erase(static_cast<size_t>(curPos), static_cast<size_t>(nextCharacter(data, curPos) - curPos));
      deleteSelection();
      shift = false;
      break;
    case kbIns: setState(sfCursorIns, !(state & sfCursorIns)); return true;
    case kbCtrlY:
      data.clear();
      curPos = 0;
      shift = false;
      break;
    default: {
      const char32_t c = event.typedChar();
      // Line ends and tabs within pasted text are swallowed here, before the test below would pass
      // them on to other views as keys.
      if (event.pasted && (event.keyCode == kbEnter || event.keyCode == kbTab)) return true;
      // Answering false leaves the event uncleared for others, such as Down for the history
      // button.
      if (c < ' ' || event.keyCode == kbCtrlBack) return false;
      typeChar(c);
      shift = false;
      break;
    }
  }
  if (shift)
    selectFrom(from);
  else
    selStart = selEnd = 0;
  return true;
}

void TInputLine::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (!(state & sfSelected)) return;
  if (event.what == evMouseDown) {
    handleMouse(event);
    clearEvent(event);
  } else if (event.what == evKeyDown && handleKey(event)) {
    adjustFirstPos();
    drawView();
    clearEvent(event);
  }
}
