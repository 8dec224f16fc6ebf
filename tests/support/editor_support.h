#pragma once
// Helpers for tests of the editor family: filling an editor with a text, reading the
// text back across the gap, checking the buffer's invariants, and recording the calls
// of the editor dialog hook.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/editors.h"

namespace quilltest {

// Starts e over with text (cut to its buffer) and the cursor, and so the gap, at gapAt.
void loadText(TEditor& e, std::string_view text, uint16_t gapAt = 0);

// The whole text, the part before the gap followed by the part behind it.
std::string textOf(const TEditor& e);

// The undo store: the last delCount bytes of the gap.
std::string undoStore(const TEditor& e);

// Every buffer invariant of the editor, with the first one broken in the message.
::testing::AssertionResult invariantsHold(const TEditor& e);

// Installs a hook that records each call and answers `answer`; the old hook comes back
// when it goes.
class DialogRecorder {
 public:
  explicit DialogRecorder(uint16_t answer = 11);
  ~DialogRecorder();
  DialogRecorder(const DialogRecorder&) = delete;
  DialogRecorder& operator=(const DialogRecorder&) = delete;

  int count(int dialog) const;

  std::vector<std::pair<int, void*>> calls;
  uint16_t answer;

 private:
  TEditorDialog saved_;
};

// An editor whose buffer follows the text in steps of 4096 bytes (65520 at the top),
// growing and shrinking on every request the way a file editor's does. Its buffer
// comes from memAlloc and moves on every resize, so stale pointers show up at once
// under the sanitizers.
class RoundingEditor : public TEditor {
 public:
  RoundingEditor(const TRect& bounds, uint16_t aBufSize = 0);
  ~RoundingEditor() override;

  void initBuffer() override;
  void doneBuffer() override;
  bool setBufSize(uint16_t newSize) override;

  std::vector<uint16_t> requests;  // every setBufSize call's argument
  bool failGrowth = false;         // answer false to every request to grow
};

}  // namespace quilltest
