#include "platform/frame_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/cell_writer.h"
#include "platform/cp437.h"
#include "platform/cursor_motion.h"
#include "platform/encoder_sink.h"
#include "platform/scroll_planner.h"
#include "platform/scroll_writer.h"
#include "platform/sgr_writer.h"
#include "platform/textcells.h"
#include "support/counting/allocation_count.h"
#include "support/platform/terminal_model.h"

namespace platform {
namespace {

// DOS colour to ANSI index, and the VGA colours, as terminals are expected to show them.
constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

int expectedColor(ColorMode mode, int dos) {
  return mode == ColorMode::TrueColor ? 0x1000000 | kRgb[dos] : kAnsi[dos];
}

// What a cell shows, in UTF-8: below 128 the code page 437 glyph of that byte, an
// interned cluster's characters.
std::string glyphText(Cell c) {
  const char32_t ch = cellChar(c);
  if (isClusterId(ch)) return std::string(clusterText(ch));
  std::string out;
  appendUtf8(out, ch < 0x80 ? cp437ToUnicode(static_cast<uint8_t>(ch)) : ch);
  return out;
}

// The cells of a UTF-8 text from (x, y), a wide character in two, as a view writes them.
void putUtf8(ScreenBuffer& f, int x, int y, std::string_view text, uint8_t attr) {
  while (!text.empty() && x < f.width()) {
    const TextCluster c = nextCluster(text);
    const Cell cell = charCell(cellCharOf(c, text), attr);
    text.remove_prefix(c.length);
    f.at(x++, y) = cell;
    if (c.width == 2 && x < f.width()) f.at(x++, y) = wideTail(cell);
  }
}

// Checks that the model shows the frame: glyphs, colours (only the background of
// blanks), blink, and the cursor.
void expectShows(const TerminalModel& term, const ScreenBuffer& frame, ColorMode mode,
                 const std::string& where) {
  ASSERT_TRUE(term.unknown.empty()) << where << ": sent " << escaped(term.unknown.front());
  ASSERT_FALSE(term.synchronized) << where;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      Cell c = frame.at(x, y);
      const ModelCell& m = term.at(x, y);
      uint8_t attr = cellAttr(c);
      bool blank = cellChar(c) == 0 || cellChar(c) == ' ';
      // A wide character shows in its first cell's colours, across both.
      ASSERT_EQ(m.tail, isWideTail(c)) << where << " at " << x << "," << y;
      if (m.tail) continue;
      ASSERT_EQ(term.glyph(x, y), glyphText(c)) << where << " at " << x << "," << y;
      if (mode == ColorMode::Mono) {
        static constexpr int kLevel[8] = {0, 1, 3, 4, 2, 5, 6, 7};
        int fg = attr & 15, bg = attr >> 4 & 7;
        ASSERT_EQ(m.reverse, bg != 0 && kLevel[bg] >= kLevel[fg & 7]) << where << " at " << x << "," << y;
        ASSERT_EQ(m.underline, bg == 0 && (fg & 7) == 1) << where << " at " << x << "," << y;
        if (!blank) {
          ASSERT_EQ(m.bold, fg > 8) << where << " at " << x << "," << y;
          ASSERT_EQ(m.faint, fg == 8) << where << " at " << x << "," << y;
          ASSERT_EQ(m.blink, (attr & 0x80) != 0) << where << " at " << x << "," << y;
        }
        ASSERT_EQ(m.fg, -1);
        ASSERT_EQ(m.bg, -1);
        continue;
      }
      ASSERT_EQ(m.bg, expectedColor(mode, attr >> 4 & 7)) << where << " at " << x << "," << y;
      if (!blank) {
        ASSERT_EQ(m.fg, expectedColor(mode, attr & 15)) << where << " at " << x << "," << y;
        ASSERT_EQ(m.blink, (attr & 0x80) != 0) << where << " at " << x << "," << y;
      }
    }
  }
  const Cursor& cur = frame.cursor;
  ASSERT_EQ(term.cursorVisible, cur.visible) << where;
  if (cur.visible) {
    ASSERT_EQ(term.cursorX, cur.x) << where;
    ASSERT_EQ(term.cursorY, cur.y) << where;
  }
}

// A frame sequence with what an application does to its screen: single cells, runs,
// boxes, bands of rows scrolled by whole lines (with a fixed column beside them, like a
// window's frame and scroll bar), cursor changes, frames that change nothing, blanks
// repainted in another foreground only, and wide characters and clusters. Whatever a
// step breaks of a wide character, its other half shows a blank, as the framework's
// writes leave it.
class FrameMaker {
 public:
  FrameMaker(int w, int h, unsigned seed) : frame(w, h), rng(seed) {
    for (int y = 0; y < h; ++y) randomRow(y);
  }

  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  uint8_t glyph() {
    static const uint8_t glyphs[] = {'a',  'b',  'Z',  ' ',  ' ',  ' ',  0x00, 0xFF, 0xC4,
                                     0xBA, 0xB0, 0x10, 0x01, 0x7F, 0xE1, '~',  '['};
    return glyphs[pick(sizeof glyphs)];
  }
  uint8_t attr() {
    static const uint8_t attrs[] = {0x07, 0x1E, 0x1F, 0x70, 0x74, 0x30, 0x2F, 0x9E, 0x0F, 0x4E, 0x08};
    return attrs[pick(sizeof attrs)];
  }
  void randomRow(int y) {
    uint8_t a = attr();
    for (int x = 0; x < frame.width(); ++x) {
      if (pick(6) == 0) a = attr();
      frame.at(x, y) = makeCell(glyph(), a);
    }
  }

  void step() {
    const int w = frame.width(), h = frame.height();
    switch (pick(12)) {
      case 0:
      case 1:
        for (int k = pick(6); k >= 0; --k) frame.at(pick(w), pick(h)) = makeCell(glyph(), attr());
        break;
      case 2: {  // a run of text in one attribute
        int y = pick(h), x = pick(w), len = pick(w - x) + 1;
        uint8_t a = attr();
        for (int i = 0; i < len; ++i) frame.at(x + i, y) = makeCell(glyph(), a);
        break;
      }
      case 3:
      case 4: {  // a band of rows scrolls, the last column stays
        int top = pick(h), bottom = top + pick(h - top);
        if (bottom - top < 1) break;
        int n = 1 + pick(bottom - top);
        ScreenBuffer old = frame;
        bool up = pick(2);
        for (int y = top; y <= bottom; ++y) {
          int from = up ? y + n : y - n;
          for (int x = 0; x < w - 1; ++x) {
            frame.at(x, y) =
                from >= top && from <= bottom ? old.at(x, from) : makeCell(pick(3) ? ' ' : 'q', 0x1E);
          }
        }
        break;
      }
      case 5:
        frame.cursor.visible = pick(4) != 0;
        frame.cursor.x = pick(w);
        frame.cursor.y = pick(h);
        frame.cursor.shape = pick(2) ? CursorShape::Block : CursorShape::Underline;
        break;
      case 6:  // blanks in another foreground only
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (cellChar(frame.at(x, y)) == ' ')
              frame.at(x, y) = makeCell(' ', (cellAttr(frame.at(x, y)) & 0x70) | pick(16));
        break;
      case 7: randomRow(pick(h)); break;
      case 8: {  // a row's text moves sideways between fixed cells, a new cell coming in
        int y = pick(h), a = pick(w / 2), b = a + 3 + pick(w - a - 2);
        int k = pick(2) ? 1 + pick(3) : -1 - pick(3);
        if (b > w || b - a <= std::abs(k)) break;
        std::vector<Cell> old(frame.row(y), frame.row(y) + w);
        for (int x = a; x < b; ++x) {
          int from = x + k;
          frame.at(x, y) = from >= a && from < b ? old[static_cast<size_t>(from)] : makeCell(glyph(), attr());
        }
        break;
      }
      case 10: {  // a run's colours change and its characters stay, as under a shadow
        int y = pick(h), x = pick(w), len = pick(w - x) + 1;
        const uint8_t a = attr();
        for (int i = 0; i < len; ++i) frame.at(x + i, y) = withAttr(frame.at(x + i, y), a);
        break;
      }
      case 9: {  // a wide character, an emoji, or a letter with its mark
        static const char* const texts[] = {"日", "😀", "e\u0301", "日本", "x😀y"};
        putUtf8(frame, pick(w), pick(h), texts[pick(5)], attr());
        break;
      }
      default: break;
    }
    for (int y = 0; y < h; ++y) keepWhole(y);
  }

  // Row y with no wide character cut, written only when one is.
  void keepWhole(int y) {
    const int w = frame.width();
    const Cell* shown = static_cast<const ScreenBuffer&>(frame).row(y);
    std::vector<Cell> mended(shown, shown + w);
    for (int x = 0; x <= w; ++x) keepWideCharactersWhole(mended.data(), w, x, x);
    if (!std::equal(mended.begin(), mended.end(), shown))
      std::copy(mended.begin(), mended.end(), frame.row(y));
  }

  ScreenBuffer frame;
  std::mt19937 rng;
};

void put(ScreenBuffer& f, int x, int y, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && x + static_cast<int>(i) < f.width(); ++i)
    f.at(x + static_cast<int>(i), y) = makeCell(static_cast<uint8_t>(text[i]), attr);
}

TEST(FrameEncoder, FirstFrameDrawsEverythingAndARepeatNothing) {
  FrameEncoder enc;
  ScreenBuffer f(3, 2);
  put(f, 0, 0, "ab", 0x07);
  put(f, 0, 1, "c\xC4\x00", 0x07);  // box line and NUL, drawn as a blank
  EXPECT_EQ(escaped(enc.encode(f)), "\\e[?25l\\e[H\\e[0;37;40mab \\r\\nc─ ");
  EXPECT_EQ(enc.encode(f), "");
  f.at(2, 0) = makeCell(' ', 0x0C);  // a blank in another foreground looks the same
  EXPECT_EQ(enc.encode(f), "");
  enc.invalidate();
  EXPECT_EQ(escaped(enc.encode(f)), "\\e[?25l\\e[H\\e[0;37;40mab \\r\\nc─ ");
  f.resize(2, 1);  // a new size is drawn in full too
  EXPECT_EQ(escaped(enc.encode(f)), "\\e[?25l\\e[H\\e[0;37;40m  ");
}

struct ChangeCase {
  const char* name;
  EncoderOptions options;
  int width;
  std::function<void(ScreenBuffer&)> before;  // the frame already shown
  std::function<void(ScreenBuffer&)> change;
  const char* expected;
};

TEST(FrameEncoder, SendsOnlyWhatChangedWithTheShortestMovesAndSgr) {
  auto text = [](const char* t, uint8_t a) { return [t, a](ScreenBuffer& f) { put(f, 0, 0, t, a); }; };
  // clang-format off
  const ChangeCase cases[] = {
      {"one cell, reached by column", {}, 20, text("abcdefghijklmnopqrst", 0x1E),
       [](ScreenBuffer& f) { f.at(5, 1) = makeCell('x', 0x07); },
       "\\e[2;6Hx"},
      {"a short unchanged gap is rewritten, a long one skipped", {}, 20,
       text("abcdefghijklmnopqrst", 0x1E),
       [](ScreenBuffer& f) { put(f, 1, 0, "B", 0x1E); put(f, 3, 0, "D", 0x1E); put(f, 15, 0, "P", 0x1E); },
       "\\e[;2H\\e[93;44mBcD\\e[16GP"},
      {"a gap that needs other colours is skipped", {}, 20, text("abcdefghijklmnopqrst", 0x1E),
       [](ScreenBuffer& f) { put(f, 1, 0, "B", 0x4F); put(f, 3, 0, "D", 0x4F); },
       "\\e[;2H\\e[97;41mB\\e[CD"},
      {"foreground only", {}, 4, text("abcd", 0x1E),
       [](ScreenBuffer& f) { put(f, 0, 0, "ab", 0x1F); }, "\\e[H\\e[97;44mab"},
      {"background only, then blink", {}, 4, text("abcd", 0x1E),
       [](ScreenBuffer& f) { put(f, 0, 0, "a", 0x4E); put(f, 1, 0, "b", 0xCE); },
       "\\e[H\\e[93;41ma\\e[5mb"},
      {"bright colours and the next row", {}, 4, text("abcd", 0x07),
       [](ScreenBuffer& f) { put(f, 0, 1, "x", 0x9C); put(f, 1, 2, "y", 0x9C); },
       "\\r\\eM\\e[91;44;5mx\\ny"},
      {"24-bit VGA colours", {ColorMode::TrueColor}, 4, text("abcd", 0x1E),
       [](ScreenBuffer& f) { put(f, 2, 0, "c", 0x6F); put(f, 3, 0, "d", 0x68); },
       "\\e[d\\b\\e[38;2;255;255;255;48;2;170;85;0mc\\e[38;2;85;85;85md"},
      {"no colour: bold, reverse, blink", {ColorMode::Mono}, 4, text("abcd", 0x07),
       [](ScreenBuffer& f) {
         put(f, 0, 0, "a", 0x70);
         put(f, 1, 0, "b", 0x0F);
         put(f, 2, 0, "c", 0x8F);
         put(f, 3, 0, "D", 0x07);
       },
       "\\e[H\\e[7ma\\e[0;1mb\\e[5mc\\e[0mD"},
      // A gray panel stays reverse under its bright frame and hot letters, and dark gray
      // (disabled text, shadows) is faint, never bold.
      {"no colour: panels, hot letters, disabled text, shadows", {ColorMode::Mono}, 4, text("abcd", 0x07),
       [](ScreenBuffer& f) {
         put(f, 0, 0, "a", 0x70);
         put(f, 1, 0, "b", 0x7F);
         put(f, 2, 0, "c", 0x78);
         put(f, 3, 0, "D", 0x08);
       },
       "\\e[H\\e[7ma\\e[1mb\\e[22;2mc\\e[27mD"},
      // The four monochrome choices: normal, highlight, underline, inverse; bright blue
      // is bold and underlined, and an underlined blank shows.
      {"no colour: underline", {ColorMode::Mono}, 4, text("abcd", 0x07),
       [](ScreenBuffer& f) {
         put(f, 0, 0, "a", 0x01);
         put(f, 1, 0, "b", 0x09);
         put(f, 2, 0, " ", 0x01);
         put(f, 3, 0, "D", 0x70);
       },
       "\\e[H\\e[4ma\\e[1mb \\e[0;7mD"},
      {"glyphs as UTF-8", {}, 8, text("abcdefgh", 0x07),
       [](ScreenBuffer& f) { put(f, 0, 0, "\x01\x10\x1E\xB0\xDB\xF0\xFF\x7F", 0x07); },
       "\\e[H☺►▲░█≡\u00A0⌂"},
      {"the bottom-right cell", {}, 4, text("abcd", 0x07),
       [](ScreenBuffer& f) { put(f, 3, 2, "z", 0x07); put(f, 0, 0, "A", 0x07); },
       "z\\e[HA"},  // the cursor is still in the corner from the first frame
  };
  // clang-format on
  for (const auto& c : cases) {
    FrameEncoder enc(c.options);
    ScreenBuffer f(c.width, 3);
    c.before(f);
    enc.encode(f);
    c.change(f);
    EXPECT_EQ(escaped(enc.encode(f)), c.expected) << c.name;
  }
}

// Wide characters and clusters: a wide character goes whole at its first cell, and
// the cursor is taken to be past both; a change of either half sends it again; a half
// without the other (a frame that cut it) is a blank; a row with wide characters is
// drawn rather than shifted.
TEST(FrameEncoder, WideCharactersAndClustersGoWhole) {
  auto text = [](const char* t, uint8_t a) { return [t, a](ScreenBuffer& f) { putUtf8(f, 0, 0, t, a); }; };
  // clang-format off
  const ChangeCase cases[] = {
      {"a wide character, and the cell after it", {}, 8, text("abcdefgh", 0x07),
       [](ScreenBuffer& f) { putUtf8(f, 2, 0, "日x", 0x07); },
       "\\e[;3H日x"},
      {"an emoji, a letter and its mark, a flag", {}, 8, text("abcdefgh", 0x07),
       [](ScreenBuffer& f) { putUtf8(f, 0, 0, "😀e\u0301🇩🇪", 0x07); },
       "\\e[H😀e\u0301🇩🇪"},
      {"the colour of its second half alone", {}, 8, text("ab日cdef", 0x07),
       [](ScreenBuffer& f) { f.at(3, 0) = withAttr(f.at(3, 0), 0x1E); },
       "\\e[;3H日"},
      {"a narrow character over its first half", {}, 8, text("ab日cdef", 0x07),
       [](ScreenBuffer& f) {
         f.at(2, 0) = makeCell('x', 0x07);
         keepWideCharactersWhole(f.row(0), 8, 2, 3);
       },
       "\\e[;3Hx "},
      {"a cut one is a blank, in the last column too", {}, 8, text("abcdefgh", 0x07),
       [](ScreenBuffer& f) {
         const Cell wide = charCell(U'日', 0x07);
         f.at(1, 0) = wideTail(wide);
         f.at(7, 0) = wide;
       },
       "\\eM \\ra "},
      {"a gap rewritten on the way holds it whole", {}, 12, text("ab日cdefghij", 0x07),
       [](ScreenBuffer& f) { putUtf8(f, 1, 0, "B", 0x07); putUtf8(f, 4, 0, "C", 0x07); },
       "\\e[;2HB日C"},
      {"a row of wide characters is drawn, not shifted", {}, 24, text("x日本語日本語日本語abc", 0x07),
       [](ScreenBuffer& f) { putUtf8(f, 0, 0, "日本語日本語日本語abcd", 0x07); },
       "\\e[H日本語日本語日本語abcd"},
  };
  // clang-format on
  for (const auto& c : cases) {
    FrameEncoder enc(c.options);
    ScreenBuffer f(c.width, 2);
    c.before(f);
    enc.encode(f);
    c.change(f);
    const std::string bytes = enc.encode(f);
    EXPECT_EQ(escaped(bytes), c.expected) << c.name;
    // The terminal shows the frame.
    TerminalModel term(c.width, 2);
    term.feed("\x1b[?7l");
    FrameEncoder fresh(c.options);
    ScreenBuffer first(c.width, 2);
    c.before(first);
    term.feed(fresh.encode(first));
    term.feed(bytes);
    EXPECT_TRUE(term.unknown.empty()) << c.name;
  }
}

TEST(FrameEncoder, CursorPlaceShapeAndVisibility) {
  FrameEncoder enc;
  ScreenBuffer f(10, 3);
  enc.encode(f);  // hidden cursor, left after the last cell drawn
  struct Step {
    Cursor cursor;
    const char* expected;
  } steps[] = {
      {{4, 1, true, CursorShape::Underline}, "\\e[2;5H\\e[3 q\\e[?25h"},
      {{4, 1, true, CursorShape::Underline}, ""},
      {{5, 1, true, CursorShape::Underline}, " "},  // rewriting a blank is the shortest move
      {{0, 2, true, CursorShape::Underline}, "\\r\\n"},
      {{0, 2, true, CursorShape::Block}, "\\e[1 q"},
      {{9, 0, false, CursorShape::Block}, "\\e[?25l"},
      {{9, 0, false, CursorShape::Underline}, ""},  // a hidden cursor's place and shape wait
      {{9, 0, true, CursorShape::Underline}, "\\e[;10H\\e[3 q\\e[?25h"},
  };
  for (const auto& s : steps) {
    f.cursor = s.cursor;
    EXPECT_EQ(escaped(enc.encode(f)), s.expected) << s.cursor.x << "," << s.cursor.y;
  }
  // The Linux console has its own cursor shapes.
  FrameEncoder console({ColorMode::Ansi16, true, true});
  f.cursor = {0, 0, true, CursorShape::Block};
  EXPECT_TRUE(escaped(console.encode(f)).ends_with("\\e[H\\e[?6c\\e[?25h"));
}

TEST(FrameEncoder, BigFramesAreSynchronizedWithTheCursorHidden) {
  FrameEncoder enc;
  ScreenBuffer f(80, 25);
  f.cursor = {3, 4, true, CursorShape::Underline};
  std::string first = enc.encode(f);
  EXPECT_TRUE(escaped(first).starts_with("\\e[?2026h\\e[?25l\\e[H\\e[0;37;40m   "));
  EXPECT_TRUE(escaped(first).ends_with("   \\e[5;4H\\e[3 q\\e[?25h\\e[?2026l"));
  for (int y = 0; y < 25; ++y) put(f, 0, y, std::string(80, 'x'), 0x07);
  TerminalModel term(80, 25);
  term.feed("\x1b[?7l" + first);
  std::string second = enc.encode(f);
  EXPECT_TRUE(second.starts_with("\x1b[?2026h\x1b[?25l"));
  EXPECT_TRUE(second.ends_with("\x1b[?25h\x1b[?2026l"));
  term.feed(second);
  expectShows(term, f, ColorMode::Ansi16, "second frame");
  // A small change goes as it is: one short write cannot tear.
  put(f, 3, 4, "y", 0x07);
  EXPECT_EQ(escaped(enc.encode(f)), "y\\b");
  // So does a page of text: about 900 bytes, under the limit of 1 KB.
  for (int y = 0; y < 21; ++y)
    put(f, 0, y, "a new page of forty characters, line " + std::to_string(y), 0x07);
  std::string page = enc.encode(f);
  EXPECT_GT(page.size(), 700u);
  EXPECT_LE(page.size(), FrameEncoder::kSyncThreshold);
  EXPECT_EQ(page.find("\x1b[?2026h"), std::string::npos);
  term.feed("y" + page);
  expectShows(term, f, ColorMode::Ansi16, "a page");
}

// Many rows redrawn, each with a cell of a scroll bar in its own colour beside the
// text: the text goes row by row in one colour and the scroll bar's cells come last,
// together, instead of switching colours there and back on their rows.
TEST(FrameEncoder, ShortRunsInAnotherColourComeLast) {
  FrameEncoder enc;
  ScreenBuffer f(30, 16);
  auto draw = [&](int page) {
    for (int y = 0; y < 16; ++y) {
      put(f, 0, y, "text " + std::to_string(page * 100 + y) + " of the page", 0x1E);
      put(f, 29, y, y == page ? "\xFE" : "\xB1", 0x31);
    }
  };
  draw(1);
  TerminalModel term(30, 16);
  term.feed("\x1b[?7l" + enc.encode(f));
  draw(2);
  std::string bytes = enc.encode(f);
  term.feed(bytes);
  expectShows(term, f, ColorMode::Ansi16, "page 2");
  EXPECT_EQ(escaped(bytes),
            "\\e[;6H\\e[93;44m2\\n\\b2\\n\\b2\\n\\b2\\n\\b2\\n\\b2\\n\\b2\\n\\b2\\n\\b2\\n\\b2"
            "\\n\\b2\\n\\b2\\n\\b2\\n\\b2\\n\\b2\\n\\b2\\e[2;30H\\e[34;46m▒\\n■");
}

// An editor window: menu bar, a frame with text and a scroll bar, a status line.
void drawWindow(ScreenBuffer& f, int firstLine) {
  static const char* words[] = {"alpha bravo charlie", "delta echo foxtrot",  "golf hotel india",
                                "juliet kilo lima",    "mike november oscar", "papa quebec romeo",
                                "sierra tango",        "uniform victor"};
  put(f, 0, 0, " File  Edit  Search  ", 0x70);
  for (int r = 0; r < 4; ++r) {
    put(f, 0, 1 + r, "\xBA" + std::string(20, ' ') + "\xB0\xBA", 0x1E);
    put(f, 1, 1 + r, words[firstLine + r], 0x1E);
  }
  put(f, 0, 5, " F1 Help  F2 Save     ", 0x70);
}

TEST(FrameEncoder, ScrollsABandOfRowsThatMoved) {
  // clang-format off
  const struct {
    const char* name;
    EncoderOptions options;
    int from, to;
    const char* expected;
  } cases[] = {
      {"up one line", {}, 1, 2,
       "\\e[93;44m\\e[2;5r\\e[S\\e[5H║papa quebec romeo   ░║"},
      {"down one line", {}, 1, 0,
       "\\e[93;44m\\e[2;5r\\e[T\\n║alpha bravo charlie ░║"},
      {"up two lines", {}, 1, 3,
       "\\e[93;44m\\e[2;5r\\e[2S\\n\\n\\n║papa quebec romeo\\r\\n║sierra tango\\e[8C░║\\eM\\b░║"},
      {"no background erase: new lines drawn whole", {ColorMode::Ansi16, false, false}, 1, 2,
       "\\e[2;5r\\e[S\\e[5H\\e[93;44m║papa quebec romeo   ░║"},
      {"Linux console: delete line", {ColorMode::Ansi16, true, true}, 1, 2,
       "\\e[93;44m\\e[2;5r\\e[2H\\e[M\\e[5H║papa quebec romeo   ░║"},
      {"Linux console: insert line", {ColorMode::Ansi16, true, true}, 1, 0,
       "\\e[93;44m\\e[2;5r\\e[2H\\e[L\\e[2H║alpha bravo charlie ░║"},
  };
  // clang-format on
  for (const auto& c : cases) {
    FrameEncoder enc(c.options);
    ScreenBuffer f(23, 6);
    drawWindow(f, c.from);
    TerminalModel term(23, 6, c.options.backgroundErase);
    term.feed("\x1b[?7l");
    term.feed(enc.encode(f));
    drawWindow(f, c.to);
    std::string bytes = enc.encode(f);
    EXPECT_EQ(escaped(bytes), c.expected) << c.name;
    term.feed(bytes);
    expectShows(term, f, c.options.color, c.name);
  }
}

TEST(FrameEncoder, ScrollingFixesTheColumnThatStayedAndDrawsTheNewLine) {
  // A zoomed editor window moves down a line: the text scrolls, the scroll bar's thumb
  // keeps its row, so besides the new line only the thumb's two cells are drawn.
  FrameEncoder enc;
  ScreenBuffer f(80, 25);
  auto draw = [&](int first) {
    put(f, 0, 0, std::string(80, ' '), 0x70);
    for (int y = 1; y < 24; ++y) {
      put(f, 0, y, "\xBA" + std::string(78, ' '), 0x1E);
      char line[64];
      std::snprintf(line, sizeof line, "L%04d delta echo foxtrot golf hotel %d", first + y, (first + y) * 7);
      put(f, 1, y, line, 0x1E);
      put(f, 79, y, y == 5 ? "\xFE" : "\xB1", 0x13);
    }
    put(f, 0, 24, std::string(80, ' '), 0x70);
  };
  draw(0);
  TerminalModel term(80, 25);
  term.feed("\x1b[?7l");
  term.feed(enc.encode(f));
  draw(1);
  std::string bytes = enc.encode(f);
  // The new line comes in with the text's background (the first frame ended on the
  // status line's colours); the thumb's two cells are put right from below.
  EXPECT_EQ(escaped(bytes),
            "\\e[93;44m\\e[2;24r\\e[S\\e[24H║L0024 delta echo foxtrot golf hotel 168"
            "\\e[80G\\e[36m▒\\e[5d▒\\n■");
  term.feed(bytes);
  expectShows(term, f, ColorMode::Ansi16, "scrolled");
}

TEST(FrameEncoder, TheScrollRegionStaysSetAndMovesKeepToItsMargins) {
  FrameEncoder enc;
  ScreenBuffer f(23, 6);
  TerminalModel term(23, 6);
  term.feed("\x1b[?7l");
  auto show = [&](int first, Cursor cursor) {
    drawWindow(f, first);
    f.cursor = cursor;
    std::string bytes = enc.encode(f);
    term.feed(bytes);
    expectShows(term, f, ColorMode::Ansi16, "line " + std::to_string(first));
    return escaped(bytes);
  };
  const Cursor onLastLine{1, 4, true, CursorShape::Underline};
  show(0, onLastLine);
  // The region is set once; with the cursor on its bottom margin a line feed scrolls.
  EXPECT_EQ(show(1, onLastLine), "\\e[93;44m\\e[2;5r\\e[S\\e[5H║mike november oscar ░║\\e[2G");
  EXPECT_EQ(show(2, onLastLine), "\\n\\r║papa quebec romeo   ░║\\e[2G");
  // From the bottom margin the row below is reached without the shorter line feed
  // ("\n\e[4G"), which would scroll the region there.
  put(f, 3, 5, "X", 0x70);
  std::string bytes = enc.encode(f);
  term.feed(bytes);
  expectShows(term, f, ColorMode::Ansi16, "below the margin");
  EXPECT_EQ(escaped(bytes), "\\e[6;4H\\e[30;47mX\\e[5;2H");
  // A full repaint gives the region up first.
  enc.invalidate();
  std::string repaint = show(2, onLastLine);
  EXPECT_TRUE(repaint.starts_with("\\e[r")) << repaint;
  EXPECT_EQ(repaint.find("\\e[2;5r"), std::string::npos) << repaint;
}

TEST(FrameEncoder, ShiftsARowWhoseTextMovedSideways) {
  // A line of text between a frame's sides, as an editor shows it scrolled a column.
  const std::string text = "typing on past the right edge of the view";
  auto line = [&](ScreenBuffer& f, int from) {
    put(f, 0, 1, "\xBA" + std::string(46, ' ') + "\xB1", 0x1E);
    put(f, 1, 1, text.substr(static_cast<size_t>(from)), 0x1E);
  };
  const struct {
    const char* name;
    int from, to;
    const char* expected;
  } cases[] = {
      // DCH where the text starts, ICH where it ends, so the right side stays.
      {"left one column", 0, 1, "\\e[2G\\e[P\\e[42G\\e[@ "},
      {"left three columns", 0, 3, "\\e[2G\\e[3P\\e[40G\\e[3@   "},
      {"right one column", 1, 0, "\\e[6D\\e[P\\e[2G\\e[@t"},
  };
  for (const auto& c : cases) {
    FrameEncoder enc;
    ScreenBuffer f(48, 3);
    line(f, c.from);
    TerminalModel term(48, 3);
    term.feed("\x1b[?7l");
    term.feed(enc.encode(f));
    line(f, c.to);
    std::string bytes = enc.encode(f);
    EXPECT_EQ(escaped(bytes), c.expected) << c.name;
    term.feed(bytes);
    expectShows(term, f, ColorMode::Ansi16, c.name);
  }
  // Text that changed rather than moved is drawn as it is.
  FrameEncoder enc;
  ScreenBuffer f(48, 3);
  line(f, 0);
  enc.encode(f);
  put(f, 1, 1, "quite another line of text, not shifted", 0x1E);
  const std::string bytes = enc.encode(f);
  EXPECT_EQ(bytes.find("\x1b[P"), std::string::npos) << escaped(bytes);
  EXPECT_EQ(bytes.find("\x1b[@"), std::string::npos) << escaped(bytes);
}

// On a terminal larger than the frame, what lies beyond the frame stays blank: a whole
// frame that scrolls does so in a region of its rows, and text moving right at the
// frame's edge is not pushed past it.
TEST(FrameEncoder, NothingSpillsPastTheFrameOnALargerTerminal) {
  const char* lines[] = {"alpha bravo charlie", "delta echo foxtrot", "golf hotel india", "juliet kilo lima",
                         "mike november oscar"};
  auto text = [&](ScreenBuffer& f, int first, int shift) {
    for (int y = 0; y < 4; ++y) {
      put(f, 0, y, std::string(20, ' '), 0x1E);
      put(f, shift, y, lines[first + y], 0x1E);
    }
  };
  const struct {
    const char* name;
    int firstFrom, firstTo, shiftFrom, shiftTo;
    const char* sent;  // what the encoder must send for it
  } cases[] = {
      {"a scroll of the whole frame", 0, 1, 0, 0, "\x1b[1;4r"},
      {"text moving right up to the edge", 0, 0, 0, 2, ""},
  };
  for (const auto& c : cases) {
    FrameEncoder enc({ColorMode::Ansi16, true, false, true});
    ScreenBuffer f(20, 4);
    TerminalModel term(26, 7);
    term.feed("\x1b[?7l");
    text(f, c.firstFrom, c.shiftFrom);
    term.feed(enc.encode(f));
    text(f, c.firstTo, c.shiftTo);
    const std::string bytes = enc.encode(f);
    term.feed(bytes);
    expectShows(term, f, ColorMode::Ansi16, c.name);
    EXPECT_NE(escaped(bytes).find(escaped(c.sent)), std::string::npos) << c.name << ": " << escaped(bytes);
    for (int y = 0; y < term.height(); ++y)
      for (int x = y < 4 ? 20 : 0; x < term.width(); ++x)
        EXPECT_EQ(term.at(x, y).ch, U' ') << c.name << " at " << x << "," << y;
  }
}

// Scrolls, sideways shifts, repaints of many rows and small edits, once the encoder has
// seen frames of their kind: no allocation, so that a key costs no trip to the heap.
TEST(FrameEncoder, EncodingAllocatesNothingOnceWarm) {
  FrameEncoder enc;
  ScreenBuffer f(80, 25);
  std::string out;
  out.reserve(1 << 16);
  long inEncode = 0;
  auto frames = [&](int lines) {
    for (int first = 0; first < lines; ++first) {
      for (int y = 1; y < 24; ++y) {
        char line[80];
        std::snprintf(line, sizeof line, "\xBAL%04d %.*s", first + y, 30 + (first + y) % 9,
                      "delta echo foxtrot golf hotel india juliet kilo");
        put(f, 0, y, std::string(line) + std::string(80, ' '), 0x1E);
        put(f, 79, y, y == 2 + first % 20 ? "\xFE" : "\xB1", 0x13);
        put(f, 1 + first % 3, 12, "shifted a little this way and that, row after row", 0x1E);
        // Wide characters, an emoji and clusters (interned the first time through).
        putUtf8(f, 50 + first % 5, 14, "日本語 😀 e\u0301 🇩🇪 👍🏽", 0x1E);
      }
      f.cursor = {1 + first % 40, 1 + first % 23, true, CursorShape::Underline};
      out.clear();
      const long before = quilltest::allocationCount();
      enc.encode(f, out);
      inEncode += quilltest::allocationCount() - before;
    }
  };
  // Twice through, so that the jump back to the first frame has been seen too.
  frames(60);
  frames(60);
  inEncode = 0;
  frames(60);
  EXPECT_EQ(inEncode, 0);
}

// Every cursor move the encoder can plan, on screens whose row and column numbers have
// one to four digits and with scroll regions of several kinds: the cost it is planned
// at is the bytes written for it, counted or appended, and those bytes take the
// terminal's cursor to the cell, wherever the cursor is known to be.
TEST(FrameEncoder, EveryPlannedMoveCostsItsBytesAndLandsOnItsCell) {
  using namespace encoding;
  const struct {
    int width, height;
    std::vector<Margins> regions;
    int samples;  // 0: every pen and every target
  } screens[] = {
      {12, 12, {{0, 11}, {2, 8}, {0, 5}, {6, 11}}, 0},
      {120, 110, {{0, 109}, {9, 99}, {99, 105}}, 4000},
      {1024, 1024, {{0, 1023}, {8, 999}}, 4000},
  };
  std::mt19937 rng(7);
  for (const auto& s : screens) {
    for (const Margins m : s.regions) {
      TerminalModel term(s.width, s.height);
      term.feed("\x1b[?7l");
      if (m.top != 0 || m.bottom != s.height - 1)
        term.feed("\x1b[" + std::to_string(m.top + 1) + ";" + std::to_string(m.bottom + 1) + "r");
      auto check = [&](Pen pen, int x, int y) {
        const Move move = planMove(pen, x, y, m);
        std::string bytes;
        AppendSink out(bytes);
        writeMove(out, move, pen, x, y);
        CountSink count;
        writeMove(count, move, pen, x, y);
        const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height) + " region " +
                                  std::to_string(m.top) + "-" + std::to_string(m.bottom) + " from " +
                                  std::to_string(pen.x) + "," + std::to_string(pen.y) + " to " +
                                  std::to_string(x) + "," + std::to_string(y) + ": " + escaped(bytes);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(move.cost)) << where;
        ASSERT_EQ(count.count(), bytes.size()) << where;
        // Where the pen does not know the cursor, it may be anywhere.
        term.cursorX = pen.x >= 0 ? pen.x : static_cast<int>(rng() % static_cast<unsigned>(s.width));
        term.cursorY = pen.y >= 0 ? pen.y : static_cast<int>(rng() % static_cast<unsigned>(s.height));
        term.feed(bytes);
        ASSERT_EQ(term.cursorX, x) << where;
        ASSERT_EQ(term.cursorY, y) << where;
      };
      // -1 to n - 1
      auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n + 1)) - 1; };
      if (s.samples == 0) {
        for (int py = -1; py < s.height; ++py)
          for (int px = -1; px < s.width; ++px)
            for (int y = 0; y < s.height; ++y)
              for (int x = 0; x < s.width; ++x) check({px, py, -1}, x, y);
      } else {
        for (int i = 0; i < s.samples; ++i) {
          Pen pen{any(s.width), any(s.height), -1};
          // Half the targets near the pen, where the relative moves are.
          int x = i % 2 && pen.x >= 0 ? std::clamp(pen.x + any(9) - 3, 0, s.width - 1) : any(s.width - 1) + 1;
          int y =
              i % 2 && pen.y >= 0 ? std::clamp(pen.y + any(9) - 3, 0, s.height - 1) : any(s.height - 1) + 1;
          check(pen, x, y);
        }
      }
      ASSERT_TRUE(term.unknown.empty()) << escaped(term.unknown.front());
      if (HasFatalFailure()) return;
    }
  }
}

// A move by rewriting the cells on the way, or by a cursor sequence, from pens in every
// style: the count is the bytes written, both leave the same pen, and the terminal
// shows the same screen with its cursor on the cell.
TEST(FrameEncoder, AMoveCountsWhatItWritesWhetherItRewritesCellsOrNot) {
  using namespace encoding;
  const ScreenBuffer frame = FrameMaker(30, 6, 11).frame;
  for (ColorMode mode : {ColorMode::Ansi16, ColorMode::TrueColor, ColorMode::Mono}) {
    const SgrWriter sgr(mode);
    std::vector<Key> keys;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) keys.push_back(sgr.keyOf(frame.at(x, y)));
    const std::vector<char> changed(static_cast<size_t>(frame.height()), 0);
    const CellWriter cells({frame, keys.data(), changed.data()}, sgr, {0, frame.height() - 1}, false);
    FrameEncoder enc({mode});
    TerminalModel term(frame.width(), frame.height());
    term.feed("\x1b[?7l" + enc.encode(frame));
    std::mt19937 rng(5);
    int rewrites = 0;
    for (int i = 0; i < 3000; ++i) {
      auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
      const int y = pick(frame.height()), x = pick(frame.width());
      const Pen pen{pick(4) ? std::max(0, x - pick(8)) : pick(frame.width()),
                    pick(3) ? y : pick(frame.height()),
                    pick(5) ? sgr.styleOf(cellAttr(frame.at(pick(frame.width()), y))) : -1};
      std::string bytes;
      AppendSink out(bytes);
      Pen written = pen;
      cells.moveTo(out, written, x, y);
      CountSink count;
      Pen counted = pen;
      cells.moveTo(count, counted, x, y);
      const std::string where = "from " + std::to_string(pen.x) + "," + std::to_string(pen.y) + " in " +
                                std::to_string(pen.sgr) + " to " + std::to_string(x) + "," +
                                std::to_string(y) + ": " + escaped(bytes);
      ASSERT_EQ(count.count(), bytes.size()) << where;
      ASSERT_EQ(counted.x, written.x) << where;
      ASSERT_EQ(counted.y, written.y) << where;
      ASSERT_EQ(counted.sgr, written.sgr) << where;
      rewrites +=
          !bytes.empty() && bytes[0] != '\x1b' && bytes[0] != '\r' && bytes[0] != '\n' && bytes[0] != '\b';
      std::string setPen;
      if (pen.sgr >= 0) {
        AppendSink style(setPen);
        sgr.write(style, -1, pen.sgr);
      }
      term.feed(setPen);
      term.cursorX = pen.x;
      term.cursorY = pen.y;
      term.feed(bytes);
      Cursor at{x, y, true, CursorShape::Underline};
      ScreenBuffer expected = frame;
      expected.cursor = at;
      term.cursorVisible = true;
      expectShows(term, expected, mode, where);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(rewrites, 100);  // the gap is rewritten often enough to be checked
  }
}

// Every change of style, from a known style or from none: the cost the cache counts is
// the bytes written, the first time and again from the cache.
TEST(FrameEncoder, TheCountedCostOfEveryChangeOfStyleIsItsBytes) {
  using namespace encoding;
  for (ColorMode mode : {ColorMode::Ansi16, ColorMode::TrueColor, ColorMode::Mono}) {
    const SgrWriter sgr(mode);
    for (int pass = 0; pass < 2; ++pass) {
      for (int from = -1; from < 256; ++from) {
        for (int attr = 0; attr < 256; ++attr) {
          const int to = sgr.styleOf(static_cast<uint8_t>(attr));
          const int start = from < 0 ? -1 : sgr.styleOf(static_cast<uint8_t>(from));
          std::string bytes;
          AppendSink out(bytes);
          sgr.write(out, start, to);
          CountSink count;
          sgr.write(count, start, to);
          ASSERT_EQ(count.count(), bytes.size())
              << "from " << start << " to " << to << ": " << escaped(bytes);
        }
      }
    }
  }
}

// The keys of a run of cells, taken together, are those of each cell alone: every
// cell in every mode.
TEST(FrameEncoder, TheKeysOfARunAreTheKeysOfItsCells) {
  using namespace encoding;
  for (ColorMode mode : {ColorMode::Ansi16, ColorMode::TrueColor, ColorMode::Mono}) {
    const SgrWriter sgr(mode);
    std::vector<Cell> cells(0x10000);
    for (size_t c = 0; c < cells.size(); ++c) cells[c] = static_cast<Cell>(c);
    std::vector<Key> keys(cells.size());
    sgr.keysOf(cells.data(), keys.data(), static_cast<int>(cells.size()));
    for (size_t c = 0; c < cells.size(); ++c)
      ASSERT_EQ(keys[c], sgr.keyOf(cells[c])) << "cell " << c << " in mode " << static_cast<int>(mode);
  }
}

struct EncoderSetup {
  ColorMode mode;
  bool bce;
  bool linuxConsole;
  bool terminalLarger = false;  // columns and rows beyond the frame, which must stay blank
};

class EncoderAgainstTerminal : public ::testing::TestWithParam<EncoderSetup> {};

TEST_P(EncoderAgainstTerminal, EveryFrameShowsExactlyAndARepeatSendsNothing) {
  const EncoderSetup s = GetParam();
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const int w = seed % 2 ? 12 : 30, h = seed % 3 ? 7 : 14;
    FrameMaker maker(w, h, seed);
    FrameEncoder enc({s.mode, s.bce, s.linuxConsole, s.terminalLarger});
    const int termW = s.terminalLarger ? w + 3 : w, termH = s.terminalLarger ? h + 2 : h;
    TerminalModel term(termW, termH, s.bce);
    term.feed("\x1b[?7l");
    for (int i = 0; i < 400; ++i) {
      maker.step();
      term.feed(enc.encode(maker.frame));
      std::string where = "seed " + std::to_string(seed) + " frame " + std::to_string(i);
      expectShows(term, maker.frame, s.mode, where);
      for (int y = 0; y < termH; ++y)
        for (int x = y < h ? w : 0; x < termW; ++x)
          ASSERT_EQ(term.at(x, y).ch, U' ') << where << " beyond, at " << x << "," << y;
      if (HasFatalFailure()) return;
      ASSERT_EQ(escaped(enc.encode(maker.frame)), "") << where;
      if (i % 97 == 96) {  // a repaint after a resume must show the same
        enc.invalidate();
        TerminalModel fresh(termW, termH, s.bce);
        fresh.feed("\x1b[?7l");
        fresh.feed(enc.encode(maker.frame));
        expectShows(fresh, maker.frame, s.mode, where + " repainted");
        term = fresh;
      }
    }
  }
}

// The encoder skips the rows whose stamps are those it noted. Over random frames,
// written through every writing access of the buffer, it sends the bytes that a full
// comparison of every row sends: those of an encoder given a copy of each frame, a
// buffer it never saw, whose stamps it cannot go by.
TEST_P(EncoderAgainstTerminal, SkippingRowsByTheirStampsSendsWhatComparingEveryRowSends) {
  const EncoderSetup s = GetParam();
  const EncoderOptions options{s.mode, s.bce, s.linuxConsole, s.terminalLarger};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const int w = seed % 2 ? 12 : 30, h = seed % 3 ? 7 : 14;
    FrameMaker maker(w, h, seed + 100);
    ScreenBuffer& f = maker.frame;
    FrameEncoder stamped(options), compared(options);
    for (int i = 0; i < 3000; ++i) {
      maker.step();
      const int x = maker.pick(w), y = maker.pick(h);
      switch (maker.pick(12)) {
        case 0: f.row(y)[x] = makeCell(maker.glyph(), maker.attr()); break;
        case 1: f.at(x, y) = f.at(x, y); break;  // a write of what was there
        case 2: f.clear(makeCell(' ', maker.attr())); break;
        case 3:
          if (maker.pick(10) == 0) f.resize(w, h);
          break;
        default: break;
      }
      const ScreenBuffer copy = f;
      const std::string bytes = stamped.encode(f);
      ASSERT_EQ(escaped(bytes), escaped(compared.encode(copy))) << "seed " << seed << " frame " << i;
      if (i % 500 == 499) {  // a repaint forgets the stamps noted
        stamped.invalidate();
        compared.invalidate();
      }
    }
  }
}

// Scroll plans between random frames, from pens and scroll regions of every kind: the
// cost a plan is counted at is the bytes the scroll writer sends for it, appended or
// counted, and those bytes leave the pen and the region as the writer says.
TEST_P(EncoderAgainstTerminal, EveryScrollPlanCostsTheBytesWrittenForIt) {
  using namespace encoding;
  const EncoderSetup s = GetParam();
  const SgrWriter sgr(s.mode);
  const ScrollWriter writer(sgr, s.linuxConsole, s.terminalLarger);
  int plans = 0;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const int w = seed % 2 ? 12 : 30, h = seed % 3 ? 7 : 14;
    FrameMaker maker(w, h, seed + 200);
    ScrollPlanner planner;
    for (int i = 0; i < 1500; ++i) {
      auto keysOf = [&](const ScreenBuffer& f) {
        std::vector<Key> keys;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) keys.push_back(sgr.keyOf(f.at(x, y)));
        return keys;
      };
      ShownScreen shown;
      shown.forget(w, h);
      const std::vector<Key> old = keysOf(maker.frame);
      for (int y = 0; y < h; ++y)
        shown.showRow(y, &old[static_cast<size_t>(y) * w], hashRow(&old[static_cast<size_t>(y) * w], w));
      if (maker.pick(3) == 0) {
        shown.marginTop = maker.pick(h);
        shown.marginBottom = shown.marginTop + maker.pick(h - shown.marginTop);
      }
      shown.pen = {maker.pick(w + 1) - 1, maker.pick(h + 1) - 1,
                   maker.pick(4) ? sgr.styleOf(maker.attr()) : -1};
      {  // a band of whole rows moves, the rows it brings in blank or new
        const int top = maker.pick(h), bottom = top + maker.pick(h - top);
        const int n = 1 + maker.pick(std::max(1, bottom - top));
        const ScreenBuffer before = maker.frame;
        const bool up = maker.pick(2);
        const uint8_t fill = maker.attr();
        for (int y = top; y <= bottom; ++y) {
          const int from = up ? y + n : y - n;
          if (from >= top && from <= bottom)
            std::copy(before.row(from), before.row(from) + w, maker.frame.row(y));
          else if (maker.pick(2))
            maker.randomRow(y);
          else
            std::fill(maker.frame.row(y), maker.frame.row(y) + w, makeCell(' ', fill));
        }
      }
      if (maker.pick(2)) maker.step();
      const std::vector<Key> keys = keysOf(maker.frame);
      std::vector<char> changed(static_cast<size_t>(h));
      for (int y = 0; y < h; ++y)
        changed[static_cast<size_t>(y)] = !sameKeys(&keys[static_cast<size_t>(y) * w], shown.row(y), w);
      planner.startFrame(w, h);
      const auto plan = planner.plan({maker.frame, keys.data(), changed.data()}, shown, writer,
                                     s.bce && s.mode != ColorMode::Mono);
      if (!plan) continue;
      ++plans;
      std::string bytes;
      AppendSink out(bytes);
      TerminalState written = shown;
      writer.write(out, written, *plan);
      CountSink count;
      TerminalState counted = shown;
      writer.write(count, counted, *plan);
      const std::string where =
          "seed " + std::to_string(seed) + " frame " + std::to_string(i) + ": " + escaped(bytes);
      ASSERT_EQ(static_cast<long>(bytes.size()), plan->cost) << where;
      ASSERT_EQ(count.count(), bytes.size()) << where;
      ASSERT_EQ(counted.pen.x, written.pen.x) << where;
      ASSERT_EQ(counted.pen.y, written.pen.y) << where;
      ASSERT_EQ(counted.pen.sgr, written.pen.sgr) << where;
      ASSERT_EQ(counted.margins().top, plan->top) << where;
      ASSERT_EQ(counted.margins().bottom, plan->bottom) << where;
    }
  }
  EXPECT_GT(plans, 300);  // enough plans of every kind to be checked
}

INSTANTIATE_TEST_SUITE_P(Modes, EncoderAgainstTerminal,
                         ::testing::Values(EncoderSetup{ColorMode::Ansi16, true, false},
                                           EncoderSetup{ColorMode::TrueColor, true, false},
                                           EncoderSetup{ColorMode::Ansi16, false, false},
                                           EncoderSetup{ColorMode::Mono, true, false},
                                           EncoderSetup{ColorMode::Ansi16, true, true},
                                           EncoderSetup{ColorMode::Ansi16, true, false, true}));

}  // namespace
}  // namespace platform
