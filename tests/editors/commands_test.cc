// The editor's commands, each as the command event a key map makes of a key: what
// each does to the text, the cursor and the selection, and that it is taken.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editors/editors.h"
#include "platform/keycodes.h"
#include "support/editors/editor_support.h"

namespace {

using quilltest::invariantsHold;
using quilltest::loadText;
using quilltest::textOf;

// A text with marks: '|' is the cursor, '[' and ']' enclose the selection, the cursor
// standing beside one of its ends ("a[bc]|d", "a|[bc]d").
struct Marked {
  std::string text;
  uint16_t cursor = 0, selStart = 0, selEnd = 0;
  bool selected = false;
};

Marked parse(std::string_view marked) {
  Marked m;
  for (char c : marked) {
    const auto at = static_cast<uint16_t>(m.text.size());
    if (c == '|') {
      m.cursor = at;
    } else if (c == '[') {
      m.selStart = at;
      m.selected = true;
    } else if (c == ']') {
      m.selEnd = at;
    } else {
      m.text += c;
    }
  }
  return m;
}

std::string marked(const TEditor& e) {
  const std::string text = textOf(e);
  std::string out;
  for (uint16_t p = 0; p <= text.size(); ++p) {
    if (e.hasSelection() && p == e.selEnd) out += ']';
    if (p == e.curPtr) out += '|';
    if (e.hasSelection() && p == e.selStart) out += '[';
    if (p < text.size()) out += text[p];
  }
  return out;
}

class EditorCommands : public quilltest::EditorTest {
 protected:
  void SetUp() override {
    clip.canUndo = false;
    clipboard = &clip;
  }

  // Sends the command as handleEvent gets it; answers whether the editor took it.
  bool send(uint16_t command, uint8_t shift = 0) {
    TEvent e;
    e.what = evCommand;
    e.command = command;
    e.shiftState = shift;
    editor.handleEvent(e);
    return e.what == evNothing;
  }

  // Five rows: a page is four lines.
  TEditor editor{TRect(0, 0, 40, 5), nullptr, nullptr, nullptr, 1024};
  TEditor clip{TRect(0, 0, 10, 2), nullptr, nullptr, nullptr, 1024};
};

struct CommandCase {
  std::vector<uint16_t> commands;
  const char* before;
  const char* after;
  uint8_t shift = 0;
};

TEST_F(EditorCommands, EachCommandMovesEditsOrSelectsAndIsTaken) {
  const char* const page = "0\r\n1\r\n2\r\n3\r\n4\r\n5";
  const CommandCase cases[] = {
      {{cmCharLeft}, "ab|c", "a|bc"},
      {{cmCharLeft}, "ab|c", "a|[b]c", kbLeftShift},
      {{cmCharRight}, "ab|\r\ncd", "ab\r\n|cd"},
      {{cmWordLeft}, "one two|", "one |two"},
      {{cmWordRight}, "o|ne two", "one |two"},
      {{cmLineStart}, "ab\r\ncd|", "ab\r\n|cd"},
      {{cmLineEnd}, "|ab\r\ncd", "ab|\r\ncd"},
      {{cmLineUp}, "ab\r\nc|d", "a|b\r\ncd"},
      {{cmLineDown}, "a|b\r\ncd", "ab\r\nc|d"},
      {{cmLineDown}, "a|b\r\ncd", "a[b\r\nc]|d", kbRightShift},
      {{cmPageUp}, "0\r\n1\r\n2\r\n3\r\n4\r\n|5", "0\r\n|1\r\n2\r\n3\r\n4\r\n5"},
      {{cmPageDown}, page, "0\r\n1\r\n2\r\n3\r\n|4\r\n5"},
      {{cmTextStart}, "ab\r\nc|d", "|ab\r\ncd"},
      {{cmTextEnd}, "a|b\r\ncd", "ab\r\ncd|"},
      {{cmNewLine}, "ab|cd", "ab\r\n|cd"},
      {{cmBackSpace}, "ab|cd", "a|cd"},
      {{cmBackSpace}, "a[bc]|d", "a|d"},
      {{cmDelChar}, "ab|cd", "ab|d"},
      {{cmDelWord}, "a|bc def", "a|def"},
      {{cmDelStart}, "ab\r\ncd|ef", "ab\r\n|ef"},
      {{cmDelEnd}, "ab\r\nc|def", "ab\r\nc|"},
      {{cmDelLine}, "ab\r\nc|d\r\nef", "ab\r\n|ef"},
      {{cmClear}, "a[bc]|d", "a|d"},
      {{cmHideSelect}, "a[bc]|d", "abc|d"},
      // Block marking extends the selection as Shift does, until it is hidden.
      {{cmStartSelect, cmCharRight, cmCharRight}, "a|bcd", "a[bc]|d"},
      {{cmStartSelect, cmCharRight, cmHideSelect, cmCharRight}, "a|bcd", "abc|d"},
      {{cmBackSpace, cmUndo}, "ab|", "a[b]|"},
      {{cmCut, cmCharRight, cmPaste}, "[ab]|cd", "cab|d"},
      {{cmCopy, cmTextEnd, cmPaste}, "|[ab]cd", "abcdab|"},
  };
  for (const CommandCase& c : cases) {
    const Marked m = parse(c.before);
    loadText(editor, m.text);
    if (m.selected)
      editor.setSelect(m.selStart, m.selEnd, m.cursor == m.selStart);
    else
      editor.setCurPtr(m.cursor, 0);
    for (uint16_t command : c.commands) EXPECT_TRUE(send(command, c.shift)) << c.before << " " << command;
    EXPECT_EQ(marked(editor), c.after) << c.before << " then " << testing::PrintToString(c.commands);
    EXPECT_TRUE(invariantsHold(editor)) << c.before;
  }
}

TEST_F(EditorCommands, TheModeCommandsFlipTheirModes) {
  loadText(editor, "abc");
  EXPECT_TRUE(send(cmInsMode));
  EXPECT_TRUE(editor.overwrite);
  EXPECT_TRUE(send(cmIndentMode));
  EXPECT_TRUE(editor.autoIndent);
  EXPECT_TRUE(send(cmInsMode));
  EXPECT_TRUE(send(cmIndentMode));
  EXPECT_FALSE(editor.overwrite || editor.autoIndent);
}

// A command moves the view only as far as it must to show the cursor; one that starts
// with the cursor out of view brings it to the middle of the view.
TEST_F(EditorCommands, TheCursorIsKeptInView) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += std::to_string(i) + "\r\n";
  loadText(editor, text);
  EXPECT_TRUE(send(cmTextEnd));
  EXPECT_EQ(editor.delta.y, editor.curPos.y - editor.size.y + 1);
  editor.scrollTo(0, 0);
  editor.setCurPtr(editor.lineMove(0, 20), 0);
  EXPECT_TRUE(send(cmLineDown));
  EXPECT_EQ(editor.curPos.y, 21);
  EXPECT_EQ(editor.delta.y, 21 - editor.size.y / 2);
}

}  // namespace
