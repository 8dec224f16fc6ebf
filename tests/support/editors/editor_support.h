#pragma once
// Helpers for tests of the editor family: filling an editor with a text, reading the
// text back across the gap, checking the buffer's invariants, and recording the calls
// of the editor dialog hook.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/editors.h"
#include "support/framework/framework_fixture.h"

namespace quilltest {

// Puts the editors' globals back as the test program started with them: the clipboard,
// the dialog hook, the search texts and options, the word characters, and the buffer
// heap's figures. The first call takes the values, so the fixtures call it as they are
// made, before their test, and again when it ends.
void resetEditorsState();

// The fixtures of the editors' tests, without a screen and on the headless one.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() { resetEditorsState(); }
  void TearDown() override { resetEditorsState(); }
};

class EditorScreenTest : public ScreenTest {
 protected:
  EditorScreenTest() { resetEditorsState(); }
  void TearDown() override {
    ScreenTest::TearDown();
    resetEditorsState();
  }
};

// Starts e over with text (cut to its buffer) and the cursor, and so the gap, at gapAt.
void loadText(TEditor& e, std::string_view text, TextPos gapAt = 0);

// The whole text, the part before the gap followed by the part behind it.
std::string textOf(const TEditor& e);

// The undo store: the last delCount bytes of the gap.
std::string undoStore(const TEditor& e);

// A text with its cursor and selection marked, as the tables of editing cases write
// them: '|' is the cursor, '[' and ']' the ends of the selection, which are shown only
// when something is selected ("a[bc]|d": b and c selected, the cursor after them). The
// text itself holds none of the three.
struct MarkedText {
  std::string text;
  TextPos cursor = 0;
  TextPos selStart = 0;
  TextPos selEnd = 0;
};
MarkedText parseMarked(std::string_view marked);
// Starts e over with the text of marked, its cursor and its selection.
void loadMarked(TEditor& e, std::string_view marked);
// The editor's text with its cursor and selection marked.
std::string markedText(const TEditor& e);

// Every buffer invariant of the editor, with the first one broken in the message.
::testing::AssertionResult invariantsHold(const TEditor& e);

// Installs a hook that records each call and answers `answer`, or what respond answers
// when it is set; the old hook comes back when it goes.
class DialogRecorder {
 public:
  explicit DialogRecorder(uint16_t answer = 11);
  ~DialogRecorder();
  DialogRecorder(const DialogRecorder&) = delete;
  DialogRecorder& operator=(const DialogRecorder&) = delete;

  int count(int dialog) const;
  // The codes asked, in order.
  std::vector<int> codes() const;

  std::vector<std::pair<int, void*>> calls;
  // The file name each call carried, as it was when asked ("" for codes without one).
  std::vector<std::string> names;
  // The reason each file error carried (FileError::None for the other codes).
  std::vector<platform::FileError> reasons;
  uint16_t answer;
  std::function<uint16_t(int dialog, void* info)> respond;

 private:
  TEditorDialog saved_;
  DialogRecorder* previous_;  // a recorder this one stands in for meanwhile
};

// The buffer heap the application has by default (63487 paragraphs: fifteen texts of
// the largest size), for one test; the general heap's figures come back afterwards.
class TestBufferHeap {
 public:
  explicit TestBufferHeap(uint16_t paragraphs = 63487);
  ~TestBufferHeap();
  TestBufferHeap(const TestBufferHeap&) = delete;
  TestBufferHeap& operator=(const TestBufferHeap&) = delete;
};

// An editor whose buffer follows the text in steps of 4096 bytes (65520 at the top, its
// largest), growing and shrinking on every request the way a small file editor's does. Its buffer
// comes from memAlloc and moves on every resize, so stale pointers show up at once
// under the sanitizers.
class RoundingEditor : public TEditor {
 public:
  RoundingEditor(const TRect& bounds, TextPos aBufSize = 0);
  ~RoundingEditor() override;

  void initBuffer() override;
  void doneBuffer() override;
  bool setBufSize(TextPos newSize) override;

  std::vector<TextPos> requests;  // every setBufSize call's argument
  bool failGrowth = false;        // answer false to every request to grow
};

}  // namespace quilltest
