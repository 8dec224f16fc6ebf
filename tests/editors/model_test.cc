// Random editing against a model: thousands of keys, commands and direct calls, each
// done on an editor and on a plain string, comparing the text, the cursor, the
// selection, the undo run and the clipboard, and checking the buffer's invariants,
// after every step. An editor that keeps a history is held to the model's list of the
// runs before the live one, undone and redone.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/editors.h"
#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "platform/textcells.h"
#include "platform/unicode.h"
#include "support/editors/editor_support.h"

namespace {

using quilltest::DialogRecorder;
using quilltest::invariantsHold;
using quilltest::RoundingEditor;
using quilltest::textOf;
using quilltest::undoStore;

// Copies over 60 characters fail, which the random selections can reach.
constexpr size_t clipCapacity = 60;
constexpr int viewRows = 10;

// The editor as a flat string. The undo run is kept as the text when it began (start)
// with the range [runL, runR) of it that has been deleted around the cursor, and the
// number of characters typed since (ins): the text is always
// start[0, runL) + ins typed characters + start[runR, end).
// With a history, each run that ends becomes a step: the text before and after it and
// the replacement it made (at s, dLen bytes of the text before gave way to iLen).
//
// In a UTF-8 text a character is a grapheme cluster: the model finds them by walking
// the clusters of a line from its start (where one always begins), and counts columns
// in display cells.
struct Model {
  struct Step {
    std::string before, after;
    size_t s, dLen, iLen;
  };
  bool utf8 = false;
  std::string t;
  size_t cur = 0, selS = 0, selE = 0;
  bool selecting = false, overwrite = false, autoIndent = false;
  std::string start;
  size_t runL = 0, runR = 0, ins = 0;
  std::string clip;
  size_t capacity = 0;
  int outOfMemory = 0;
  bool history = false;
  std::deque<Step> undos, redos;
  int applied[2] = {0, 0};  // steps undone and redone

  size_t n() const { return t.size(); }
  size_t store() const { return runR - runL; }
  bool hasSel() const { return selS != selE; }
  void newRun() {
    if (history && (ins > 0 || store() > 0)) {
      undos.push_back({start, t, runL, store(), ins});
      trim();
    }
    start = t;
    runL = runR = cur;
    ins = 0;
  }
  void trim() {
    while (undos.size() + redos.size() > UndoHistory::defaultMaxSteps) {
      if (!undos.empty())
        undos.pop_front();
      else
        redos.pop_front();
    }
  }

  // --- Reading, in plain string terms.
  size_t clusterLength(size_t p) const { return platform::nextCluster(std::string_view(t).substr(p)).length; }
  // The start and the end of the character that holds byte p of the text.
  std::pair<size_t, size_t> characterAt(size_t p) const {
    size_t at = lineStart(p);
    if (at > p) return {p - 1, p + 1};  // the LF of a CR LF
    for (;;) {
      const size_t next = at + clusterLength(at);
      if (next > p) return {at, next};
      at = next;
    }
  }
  size_t nextChar(size_t p) const {
    if (p >= n()) return n();
    if (utf8) return characterAt(p).second;
    if (p + 1 < n() && t[p] == '\r' && t[p + 1] == '\n') return p + 2;
    return p + 1;
  }
  size_t prevChar(size_t p) const {
    if (utf8) return p == 0 ? 0 : characterAt(p - 1).first;
    if (p <= 1) return 0;
    if (t[p - 2] == '\r' && t[p - 1] == '\n') return p - 2;
    return p - 1;
  }
  size_t lineStart(size_t p) const {
    if (p == 0) return 0;
    size_t r = t.rfind('\r', p - 1);
    if (r == std::string::npos) return 0;
    return r + 1 < n() && t[r + 1] == '\n' ? r + 2 : r + 1;
  }
  size_t lineEnd(size_t p) const {
    size_t r = t.find('\r', p);
    return r == std::string::npos ? n() : r;
  }
  size_t nextLine(size_t p) const { return nextChar(lineEnd(p)); }
  size_t prevLine(size_t p) const { return lineStart(prevChar(p)); }
  // Whether the character at p is a word character: a letter or digit of any script in
  // a UTF-8 text.
  bool word(size_t p) const {
    const auto c = static_cast<unsigned char>(t[p]);
    if (!utf8 || c < 0x80) return std::isalnum(c) || c == '_';
    const platform::Utf8Char u = platform::decodeUtf8(std::string_view(t).substr(p));
    return u.valid && platform::isLetterOrDigit(u.ch);
  }
  size_t nextWord(size_t p) const {
    while (p < n() && word(p)) p = nextChar(p);
    while (p < n() && !word(p)) p = nextChar(p);
    return p;
  }
  size_t prevWord(size_t p) const {
    while (p > 0 && !word(prevChar(p))) p = prevChar(p);
    while (p > 0 && word(prevChar(p))) p = prevChar(p);
    return p;
  }
  // The cells of the character at p, which starts at column c.
  int advance(size_t p, int c, size_t& length) const {
    length = utf8 ? clusterLength(p) : 1;
    if (t[p] == '\t') return (c | 7) + 1;
    return c + (utf8 ? platform::nextCluster(std::string_view(t).substr(p)).width : 1);
  }
  int column(size_t from, size_t to) const {
    int c = 0;
    size_t length = 1;
    for (size_t i = from; i < to; i += length) c = advance(i, c, length);
    return c;
  }
  size_t atColumn(size_t p, int col) const {
    if (col <= 0) return p;
    int c = 0;
    while (c < col && p < n() && t[p] != '\r') {
      size_t length = 1;
      const int after = advance(p, c, length);
      if (after > col) return p;
      c = after;
      p += length;
    }
    return p;
  }
  size_t lineMove(size_t p, int count) const {
    size_t s = lineStart(p), last = p;
    int col = column(s, p);
    for (; count != 0; count += count < 0 ? 1 : -1) {
      last = s;
      s = count < 0 ? prevLine(s) : nextLine(s);
      if (s == last) break;
    }
    return s != last ? atColumn(s, col) : s;
  }

  // --- Cursor and selection.
  void setSelect(size_t a, size_t b, bool curStart) {
    // The undo run ends only if the cursor really moves. deleteRange depends on this: it selects
    // either side of an unmoved cursor and so stays in one run.
    size_t p = curStart ? a : b;
    selS = a;
    selE = b;
    if (p != cur) {
      cur = p;
      newRun();
    }
  }
  void setCurPtr(size_t p, uint8_t mode) {
    // When extending, the end away from the cursor stays put; otherwise the selection collapses to
    // p.
    size_t anchor = !(mode & smExtend) ? p : (cur == selS ? selE : selS);
    if (p < anchor) {
      if (mode & smDouble) {
        // Rounds outwards to whole lines. With lines starting at 0, 4 and 8, p = 1 and anchor = 5
        // become 0 and 8, while an anchor already at 4 stays there.
        p = prevLine(nextLine(p));
        anchor = nextLine(prevLine(anchor));
      }
      setSelect(p, anchor, true);
    } else {
      if (mode & smDouble) {
        // Also taken when p equals the anchor, so a plain double click selects the whole line
        // under it.
        p = nextLine(p);
        anchor = prevLine(nextLine(anchor));
      }
      setSelect(anchor, p, false);
    }
  }
  void hideSelect() {
    selecting = false;
    setSelect(cur, cur, false);
  }

  // --- Editing. The editor tells whether mending a split line break kept the run.
  bool insert(const std::string& s, bool selectText, bool mend, const TEditor& e) {
    selecting = false;
    const size_t selLen = selE - selS;
    if (selLen == 0 && s.empty()) return true;
    const bool backward = cur == selE;
    const size_t delLen = !backward ? selLen : (selLen > ins ? selLen - ins : 0);
    const size_t newSize = n() + store() - selLen + delLen + s.size();
    if (newSize > n() + store() && newSize > capacity) {
      ++outOfMemory;
      return false;
    }
    // The first edit of a run drops what was undone.
    if (ins == 0 && store() == 0) redos.clear();
    if (backward) {
      ins -= selLen - delLen;
      runL -= delLen;
    } else {
      runR += selLen;
    }
    t.replace(selS, selLen, s);
    cur = selS + s.size();
    if (!selectText) selS = cur;
    selE = cur;
    ins += s.size();
    // A selected text that joins the character before it is selected with it.
    if (utf8 && selectText && selS > 0 && selS < cur && !(t[selS - 1] == '\r' && t[selS] == '\n'))
      selS = characterAt(selS).first;
    if (mend) mendLineBreak(e, selectText);
    return true;
  }
  // An edit that leaves the cursor inside a character (between CR and LF, or where a
  // mark now joins the character before it) takes it past the rest.
  void mendLineBreak(const TEditor& e, bool selectText) {
    if (cur == 0 || cur >= n()) return;
    size_t end = cur;
    if (t[cur - 1] == '\r' && t[cur] == '\n')
      end = cur + 1;
    else if (utf8)
      end = characterAt(cur).first == cur ? cur : characterAt(cur).second;
    if (end == cur) return;
    const size_t moved = end - cur;
    cur = end;
    if (!selectText) selS = cur;
    selE = cur;
    if (e.delCount == 0 && e.insCount == 0) {
      newRun();
    } else {
      runR += moved;
      ins += moved;
    }
  }
  void deleteRange(size_t a, size_t b, bool delSelect, const TEditor& e) {
    if (delSelect && hasSel()) {
      insert("", false, true, e);
      return;
    }
    setSelect(cur, b, true);
    insert("", false, false, e);
    setSelect(a, cur, false);
    insert("", false, false, e);
    mendLineBreak(e, false);
  }
  void newLine(bool indent, const TEditor& e) {
    size_t at = hasSel() ? selS : cur, p = lineStart(at), i = p;
    while (i < at && (t[i] == ' ' || t[i] == '\t')) ++i;
    const std::string blanks = t.substr(p, i - p);
    if (!insert("\r\n", false, true, e)) return;
    if (indent && !blanks.empty()) insert(blanks, false, true, e);
  }
  // Undo puts back the text the run began with, selecting what it restores; where the
  // characters around that part join differently there, the selection covers them whole.
  void undo(const TEditor& e) {
    if (history) {
      if (ins == 0 && store() == 0 && undos.empty()) return;
      newRun();
      apply(undos, redos, true);
      return;
    }
    if (ins == 0 && store() == 0) return;
    t = start;
    selS = runL;
    selE = cur = runR;
    selecting = false;
    // The text that came back is selected whole, and the cursor never ends inside a
    // character: past the LF of a CR it put back, past what a mark joins.
    if (cur > 0 && cur < n() && t[cur - 1] == '\r' && t[cur] == '\n') {
      selE = ++cur;
    } else if (utf8 && cur > 0 && cur < n() && characterAt(cur).first != cur) {
      selE = cur = characterAt(cur).second;
    }
    if (utf8 && selS > 0 && selS < cur && !(t[selS - 1] == '\r' && t[selS] == '\n'))
      selS = characterAt(selS).first;
    newRun();
    (void)e;
  }
  void redo() {
    if (!history || redos.empty()) return;
    apply(redos, undos, false);
  }
  // A step from one list to the other, unless the buffer cannot hold the text on the
  // way: a run's undo selects what came back, its redo leaves the cursor behind what it
  // put back, and both move off a line break they would split.
  void apply(std::deque<Step>& from, std::deque<Step>& to, bool undoing) {
    selecting = false;
    const Step st = from.back();
    const size_t removed = undoing ? st.iLen : st.dLen, added = undoing ? st.dLen : st.iLen;
    if (n() - removed + added > capacity) {
      ++outOfMemory;
      return;
    }
    from.pop_back();
    ++applied[undoing ? 0 : 1];
    t = undoing ? st.before : st.after;
    selS = st.s;
    selE = cur = st.s + added;
    if (!undoing) selS = cur;
    if (cur > 0 && cur < n() && t[cur - 1] == '\r' && t[cur] == '\n') {
      selE = ++cur;
      if (!undoing) selS = cur;
    } else if (utf8 && cur > 0 && cur < n() && characterAt(cur).first != cur) {
      // Nor inside a character that the text put back joins.
      selE = cur = characterAt(cur).second;
      if (!undoing) selS = cur;
    }
    if (utf8 && undoing && selS > 0 && selS < cur && !(t[selS - 1] == '\r' && t[selS] == '\n'))
      selS = characterAt(selS).first;
    to.push_back(st);
    trim();
    start = t;
    runL = runR = cur;
    ins = 0;
  }
  bool copy() {
    selecting = false;
    std::string s = t.substr(selS, selE - selS);
    if (s.size() > clipCapacity) {
      ++outOfMemory;
      return false;
    }
    clip = s;
    return true;
  }
};

class ModelTest : public quilltest::EditorTest {
 protected:
  // In a UTF-8 text (utf8) what is typed and inserted has characters of every kind:
  // accented, wide, emoji, a combining mark, a joiner, regional indicators that pair
  // into flags.
  void runModel(TEditor& e, size_t capacity, uint32_t seed, int steps, bool utf8 = false);

  static TEvent key(uint16_t code, uint8_t shift = 0) {
    TEvent ev;
    ev.what = evKeyDown;
    ev.keyCode = code;
    ev.shiftState = shift;
    return ev;
  }
  // The key that types a character given in UTF-8.
  static TEvent typing(std::string_view character) {
    const platform::Utf8Char c = platform::decodeUtf8(character);
    if (c.ch < 0x80) return key(platform::charKeyCode(static_cast<uint8_t>(c.ch)));
    const std::optional<uint8_t> byte = platform::unicodeToCp437(c.ch);
    TEvent ev = key(byte ? platform::charKeyCode(*byte) : 0);
    ev.unicode = c.ch;
    return ev;
  }
};

void ModelTest::runModel(TEditor& e, size_t capacity, uint32_t seed, int steps, bool utf8) {
  DialogRecorder dialogs;
  TEditor clip(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, clipCapacity);
  clip.canUndo = false;
  clipboard = &clip;

  Model m;
  m.utf8 = utf8;
  m.capacity = capacity;
  m.history = e.undoHistory() != nullptr;
  m.newRun();
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  // The characters of the texts: the first five are printable, then tab and line ends,
  // then (in a UTF-8 text) the others.
  std::vector<std::string> alphabet = {"a", "b", " ", "_", ".", "\t", "\r", "\n"};
  const std::vector<std::string> unicode = {"é", "日", "😀", "\u0301", "\u200D", "🇩", "🇪", "Ж"};
  if (utf8) alphabet.insert(alphabet.end(), unicode.begin(), unicode.end());
  const int printable = 5 + (utf8 ? static_cast<int>(unicode.size()) : 0);
  auto printableChar = [&] {
    const int i = pick(printable);
    return i < 5 ? alphabet[static_cast<size_t>(i)] : alphabet[static_cast<size_t>(i + (utf8 ? 3 : 0))];
  };
  auto randomText = [&](int maxLen, bool raw) {
    std::string s;
    for (int i = pick(maxLen + 1); i > 0; --i)
      s += raw ? alphabet[static_cast<size_t>(pick(static_cast<int>(alphabet.size())))] : printableChar();
    return s;
  };
  auto send = [&e](TEvent ev) { e.handleEvent(ev); };
  // Ctrl+Q or Ctrl+K, then a letter in a random one of its three forms.
  auto prefixed = [&](uint16_t prefix, char letter) {
    send(key(prefix));
    switch (pick(3)) {
      case 0: send(key(platform::charKeyCode(static_cast<uint8_t>(letter)))); break;
      case 1: send(key(platform::charKeyCode(static_cast<uint8_t>(letter + 32)))); break;
      default: send(key(static_cast<uint16_t>(letter - 64))); break;
    }
  };

  for (int step = 0; step < steps; ++step) {
    std::string what;
    const bool shift = pick(4) == 0;
    const uint8_t mode = m.selecting || shift ? smExtend : 0;
    const uint8_t sh = shift ? kbShift : 0;
    switch (pick(30)) {
      case 0:
      case 1:
      case 2:
      case 3: {  // typing
        const std::string c = pick(2) ? std::string(1, "abc_ .\t"[pick(7)]) : printableChar();
        what = "type " + c;
        send(typing(c));
        const bool over = m.overwrite && !m.hasSel() && m.cur != m.lineEnd(m.cur);
        if (over) m.selE = m.nextChar(m.cur);
        if (!m.insert(c, false, true, e) && over) m.selE = m.cur;
        break;
      }
      case 4:
        what = "enter";
        send(key(kbEnter));
        m.newLine(m.autoIndent, e);
        break;
      case 5:
        what = "backspace";
        send(key(kbBack));
        m.deleteRange(m.prevChar(m.cur), m.cur, true, e);
        break;
      case 6:
        what = "del";
        send(key(kbDel));
        m.deleteRange(m.cur, m.nextChar(m.cur), true, e);
        break;
      case 7:
        what = "ctrl+t";
        send(key(kbCtrlT));
        m.deleteRange(m.cur, m.nextWord(m.cur), false, e);
        break;
      case 8:
        what = "ctrl+y";
        send(key(kbCtrlY));
        m.deleteRange(m.lineStart(m.cur), m.nextLine(m.cur), false, e);
        break;
      case 9:
        what = "ctrl+q y";
        prefixed(kbCtrlQ, 'Y');
        m.deleteRange(m.cur, m.lineEnd(m.cur), false, e);
        break;
      case 10:
        what = "ctrl+q h";
        prefixed(kbCtrlQ, 'H');
        m.deleteRange(m.lineStart(m.cur), m.cur, false, e);
        break;
      case 11: {
        const int k = pick(4);
        const uint16_t keys[] = {kbLeft, kbRight, kbCtrlLeft, kbCtrlRight};
        what = "char/word move";
        send(key(keys[k], sh));
        const size_t p = k == 0   ? m.prevChar(m.cur)
                         : k == 1 ? m.nextChar(m.cur)
                         : k == 2 ? m.prevWord(m.cur)
                                  : m.nextWord(m.cur);
        m.setCurPtr(p, mode);
        break;
      }
      case 12:
      case 13: {
        const int k = pick(4);
        const uint16_t keys[] = {kbUp, kbDown, kbPgUp, kbPgDn};
        const int counts[] = {-1, 1, -(viewRows - 1), viewRows - 1};
        what = "line move";
        send(key(keys[k], sh));
        m.setCurPtr(m.lineMove(m.cur, counts[k]), mode);
        break;
      }
      case 14: {
        const int k = pick(4);
        const uint16_t keys[] = {kbHome, kbEnd, kbCtrlPgUp, kbCtrlPgDn};
        what = "home/end";
        send(key(keys[k], sh));
        const size_t p = k == 0 ? m.lineStart(m.cur) : k == 1 ? m.lineEnd(m.cur) : k == 2 ? 0 : m.n();
        m.setCurPtr(p, mode);
        break;
      }
      case 15:
        what = "undo";
        send(key(kbCtrlU));
        m.undo(e);
        break;
      case 16:
        // Back and forth through the history, as the menu's commands do it.
        what = "undo and redo";
        for (int k = 1 + pick(8); k > 0; --k) {
          const bool back = pick(5) < 3;
          TEvent ev;
          ev.what = evCommand;
          ev.command = back ? cmUndo : cmRedo;
          send(ev);
          if (back)
            m.undo(e);
          else
            m.redo();
          ASSERT_EQ(textOf(e), m.t) << "step " << step << (back ? ": undo" : ": redo");
          ASSERT_EQ(e.curPtr, m.cur) << "step " << step;
        }
        break;
      case 17:
        what = "copy";
        send(key(kbCtrlIns));
        m.copy();
        break;
      case 18:
        what = "cut";
        prefixed(kbCtrlK, 'Y');
        if (m.copy()) m.insert("", false, true, e);
        break;
      case 19:
        what = "paste";
        send(key(kbShiftIns));
        m.insert(m.clip, false, true, e);
        break;
      case 20:
        what = "block start/hide";
        if (pick(2)) {
          prefixed(kbCtrlK, 'B');
          m.hideSelect();
          m.selecting = true;
        } else {
          prefixed(kbCtrlK, 'H');
          m.hideSelect();
        }
        break;
      case 21:
        what = "modes";
        if (pick(2)) {
          send(key(kbIns));
          m.overwrite = !m.overwrite;
        } else {
          send(key(kbCtrlO));
          m.autoIndent = !m.autoIndent;
        }
        break;
      case 22:
      case 23: {
        size_t p = static_cast<size_t>(pick(static_cast<int>(m.n()) + 1));
        if (p > 0 && p < m.n() && m.t[p - 1] == '\r' && m.t[p] == '\n') ++p;
        if (utf8 && p < m.n()) p = m.characterAt(p).first;  // positions between characters
        const auto modes = static_cast<uint8_t>(pick(4));
        what = "setCurPtr";
        e.setCurPtr(static_cast<uint16_t>(p), modes);
        m.setCurPtr(p, modes);
        break;
      }
      case 24:
      case 25: {
        const std::string s = randomText(5, true);
        const bool select = pick(2);
        what = "insertText";
        e.insertText(s.data(), static_cast<uint16_t>(s.size()), select);
        m.insert(s, select, true, e);
        break;
      }
      case 26: {
        const std::string s = "p" + randomText(4, false) + (pick(2) ? "\r" : "");
        what = "paste keys";
        for (size_t i = 0; i < s.size();) {
          const std::string c = s.substr(i, platform::decodeUtf8(std::string_view(s).substr(i)).length);
          i += c.size();
          TEvent ev = c == "\r" ? key(kbEnter) : c == "\t" ? key(kbTab) : typing(c);
          ev.pasted = true;
          send(ev);
          if (c == "\r")
            m.newLine(false, e);
          else
            m.insert(c, false, true, e);
        }
        break;
      }
      case 27:
        what = "clear";
        send(key(kbCtrlDel));
        m.insert("", false, true, e);
        break;
      default: {
        // A longer text now and then, so that the buffer fills up.
        const std::string s = randomText(40, pick(2));
        what = "long insertText";
        e.insertText(s.data(), static_cast<uint16_t>(s.size()), false);
        m.insert(s, false, true, e);
        break;
      }
    }

    SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
    ASSERT_TRUE(invariantsHold(e));
    ASSERT_EQ(textOf(e), m.t);
    ASSERT_EQ(e.curPtr, m.cur);
    ASSERT_EQ(e.selStart, m.selS);
    ASSERT_EQ(e.selEnd, m.selE);
    ASSERT_EQ(e.selecting, m.selecting);
    ASSERT_EQ(e.overwrite, m.overwrite);
    ASSERT_EQ(e.autoIndent, m.autoIndent);
    ASSERT_EQ(e.insCount, m.ins);
    ASSERT_EQ(undoStore(e), m.start.substr(m.runL, m.store()));
    ASSERT_EQ(textOf(clip), m.clip);
    ASSERT_EQ(dialogs.count(edOutOfMemory), m.outOfMemory);
    ASSERT_EQ(e.keyState, 0);
    ASSERT_GE(e.delta.y, 0);
    ASSERT_LE(e.delta.y, std::max(0, e.limit.y - e.size.y));
    if (what != "setCurPtr" && what != "insertText" && what != "long insertText") {
      ASSERT_TRUE(e.cursorVisible());
    }
  }
  EXPECT_GT(m.outOfMemory, 0);  // the run did reach the buffer's limits
  if (m.history) {
    // Both ways were taken, and the history held what the model did.
    EXPECT_GT(m.applied[0], 200);
    EXPECT_GT(m.applied[1], 100);
    EXPECT_EQ(e.undoHistory()->undoSteps(), m.undos.size());
    EXPECT_EQ(e.undoHistory()->redoSteps(), m.redos.size());
  }
}

TEST_F(ModelTest, FixedBufferAgainstAString) {
  TEditor e(TRect(0, 0, 30, viewRows), nullptr, nullptr, nullptr, 300);
  runModel(e, 300, 20240601, 20000);
}

// The buffer's limit also meets the steps undone and redone: one that would not fit is
// refused and stays.
TEST_F(ModelTest, FixedBufferWithAHistoryAgainstAString) {
  TEditor e(TRect(0, 0, 30, viewRows), nullptr, nullptr, nullptr, 300);
  e.keepHistory();
  runModel(e, 300, 4242, 20000);
}

TEST_F(ModelTest, ResizingBufferWithAHistoryAgainstAString) {
  RoundingEditor e(TRect(0, 0, 30, viewRows));
  e.keepHistory();
  runModel(e, maxBufSize, 99, 8000);
}

TEST_F(ModelTest, ResizingBufferAgainstAString) {
  RoundingEditor e(TRect(0, 0, 30, viewRows));
  runModel(e, maxBufSize, 7, 8000);
}

TEST_F(ModelTest, FileEditorInTheBufferHeapAgainstAString) {
  quilltest::TestBufferHeap heap;
  TFileEditor e(TRect(0, 0, 30, viewRows), nullptr, nullptr, nullptr, "");
  runModel(e, maxTextSize, 11, 8000);
}

TEST_F(ModelTest, Utf8TextsByCharacterAgainstAString) {
  for (uint32_t seed : {3u, 5u, 8u}) {
    SCOPED_TRACE(seed);
    TEditor e(TRect(0, 0, 30, viewRows), nullptr, nullptr, nullptr, 300);
    runModel(e, 300, seed, 12000, true);
  }
}

TEST_F(ModelTest, Utf8TextsWithAHistoryAgainstAString) {
  for (uint32_t seed : {21u, 34u}) {
    SCOPED_TRACE(seed);
    TEditor e(TRect(0, 0, 30, viewRows), nullptr, nullptr, nullptr, 300);
    e.keepHistory();
    runModel(e, 300, seed, 12000, true);
  }
}

TEST_F(ModelTest, Utf8TextInTheBufferHeapAgainstAString) {
  quilltest::TestBufferHeap heap;
  TFileEditor e(TRect(0, 0, 30, viewRows), nullptr, nullptr, nullptr, "");
  runModel(e, maxTextSize, 13, 6000, true);
}

}  // namespace
