// Changing the text: construction, insertion and deletion through the one primitive,
// the undo store, line-wise selection, new lines with indentation, the clipboard and
// running out of room.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <memory>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "platform/headless.h"
#include "support/editors/editor_support.h"

namespace {

using quilltest::DialogRecorder;
using quilltest::invariantsHold;
using quilltest::loadMarked;
using quilltest::loadText;
using quilltest::markedText;
using quilltest::parseMarked;
using quilltest::RoundingEditor;
using quilltest::textOf;
using quilltest::undoStore;

class Editing : public quilltest::EditorTest {
 protected:
  // The cursor starts at gapAt: after make("hello", 5) a backspace takes the "o". The size bounds
  // text and undo store together.
  std::unique_ptr<TEditor> make(std::string_view text, uint16_t gapAt = 0, uint16_t size = 1024) {
    auto e = std::make_unique<TEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, size);
    loadText(*e, text, gapAt);
    return e;
  }
  void type(TEditor& e, std::string_view s) {
    // Each character is an insertion of its own, as from the keyboard, so the tests see whether
    // the undo counters add up across calls.
    for (char c : s) e.insertText(&c, 1, false);
  }
  // The last argument lets an existing selection be deleted in place of the single character.
  void backspace(TEditor& e) { e.deleteRange(e.prevChar(e.curPtr), e.curPtr, true); }
  void del(TEditor& e) { e.deleteRange(e.curPtr, e.nextChar(e.curPtr), true); }
};

TEST_F(Editing, ANewEditorIsEmptyValidAndUnmodified) {
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 100);
  EXPECT_TRUE(e.isValid);
  EXPECT_TRUE(e.valid(cmValid));
  EXPECT_TRUE(e.canUndo);
  EXPECT_EQ(e.bufSize, 100);
  // With no text the gap is the whole buffer.
  EXPECT_EQ(e.gapLen, 100);
  EXPECT_EQ(e.bufLen, 0);
  EXPECT_FALSE(e.modified || e.overwrite || e.autoIndent || e.selecting);
  EXPECT_EQ(e.growMode, gfGrowHiX | gfGrowHiY);
  EXPECT_TRUE(e.options & ofSelectable);
  EXPECT_EQ(e.eventMask, evMouseDown | evKeyDown | evCommand | evBroadcast | evMouseWheel);
  EXPECT_TRUE(e.getState(sfCursorVis));
  EXPECT_TRUE(invariantsHold(e));
}

TEST_F(Editing, WithoutABufferTheEditorIsInvalidAndRefusesEveryInsertion) {
  platform::HeadlessPlatform host;
  platform::setHost(&host);
  // Memory must be low before the constructor runs, because it asks for the buffer. The recorder
  // has to stand by then too, since the constructor itself reports the failure.
  host.setLowMemory(true);
  DialogRecorder dialogs;
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 100);
  platform::setHost(nullptr);
  EXPECT_FALSE(e.isValid);
  EXPECT_FALSE(e.valid(cmValid));
  EXPECT_EQ(e.bufSize, 0);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].first, edOutOfMemory);
  EXPECT_EQ(dialogs.calls[0].second, nullptr);

  EXPECT_FALSE(e.insertText("x", 1, false));
  // One report came from the constructor and one from the refused insertion.
  EXPECT_EQ(dialogs.count(edOutOfMemory), 2);
  EXPECT_EQ(e.bufLen, 0);
  e.newLine();
  e.undo();
  // With no text, position 5 is brought back to 0.
  e.setCurPtr(5, smDouble);
  EXPECT_EQ(e.curPtr, 0);
  EXPECT_TRUE(invariantsHold(e));
}

TEST_F(Editing, TypingThenUndoLeavesTheEmptyTextStillModified) {
  auto e = make("");
  type(*e, "abc");
  EXPECT_EQ(textOf(*e), "abc");
  EXPECT_EQ(e->curPtr, 3);
  // The counters describe the current undo run: three characters put in, no older text taken out.
  EXPECT_EQ(e->insCount, 3);
  EXPECT_EQ(e->delCount, 0);
  EXPECT_TRUE(e->modified);
  e->undo();
  EXPECT_EQ(textOf(*e), "");
  // Undo does not clear the modified flag, even though the text is again what was loaded.
  EXPECT_TRUE(e->modified);
  EXPECT_EQ(e->insCount + e->delCount, 0);
  // The first undo used up the run, so a second one has nothing to take back.
  e->undo();
  EXPECT_EQ(textOf(*e), "");
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(Editing, BackspacesStoreWhatTheyDeleteAndUndoRestoresItSelected) {
  auto e = make("hello", 5);
  for (int i = 0; i < 3; ++i) backspace(*e);
  EXPECT_EQ(textOf(*e), "he");
  EXPECT_EQ(e->delCount, 3);
  // The letters go in the order "o", "l", "l", yet the store reads in text order: each backspaced
  // character belongs in front of those stored before it.
  EXPECT_EQ(undoStore(*e), "llo");
  e->undo();
  EXPECT_EQ(textOf(*e), "hello");
  EXPECT_EQ(e->selStart, 2);
  EXPECT_EQ(e->selEnd, 5);
  EXPECT_EQ(e->curPtr, 5);
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(Editing, ForwardDeletionsStoreInTextOrderAndUndoRemovesWhatWasTyped) {
  auto e = make("hello", 0);
  for (int i = 0; i < 3; ++i) del(*e);
  // Here each deleted character is added behind the earlier ones, the opposite end from
  // backspacing.
  EXPECT_EQ(undoStore(*e), "hel");
  type(*e, "J");
  EXPECT_EQ(textOf(*e), "Jlo");
  // One undo handles both halves of the run: it removes the typed "J" and puts "hel" back,
  // selected from 0 to 3.
  e->undo();
  EXPECT_EQ(textOf(*e), "hello");
  EXPECT_EQ(e->selStart, 0);
  EXPECT_EQ(e->selEnd, 3);
  EXPECT_EQ(e->curPtr, 3);
}

TEST_F(Editing, BackspacingOverTypedTextStoresOnlyTheOlderCharacters) {
  auto e = make("abcd", 4);
  type(*e, "xy");
  // The first two backspaces only take back "y" and "x", bringing insCount from 2 to 0. The next
  // two reach text older than the run, so "d" and "c" go to the store.
  for (int i = 0; i < 4; ++i) backspace(*e);
  EXPECT_EQ(textOf(*e), "ab");
  EXPECT_EQ(undoStore(*e), "cd");
  EXPECT_EQ(e->insCount, 0);
  e->undo();
  EXPECT_EQ(textOf(*e), "abcd");
  EXPECT_EQ(e->selStart, 2);
  EXPECT_EQ(e->selEnd, 4);
}

TEST_F(Editing, ACursorMoveEndsTheUndoRunButHidingTheSelectionDoesNot) {
  auto e = make("hello", 5);
  backspace(*e);
  e->setCurPtr(0, 0);
  EXPECT_EQ(e->delCount + e->insCount, 0);
  // The run was dropped by the cursor move, so the deleted "o" does not come back.
  e->undo();
  EXPECT_EQ(textOf(*e), "hell");

  e->setCurPtr(4, 0);
  backspace(*e);
  e->hideSelect();
  EXPECT_EQ(e->delCount, 1);
  e->undo();
  EXPECT_EQ(textOf(*e), "hell");
}

TEST_F(Editing, DoubleSelectModeTakesWholeLines) {
  // Lines 0 to 6, each "lineN" and CR LF: line n starts at 7 * n.
  std::string text;
  for (int i = 0; i < 7; ++i) text += "line" + std::to_string(i) + "\r\n";
  auto lineAt = [](int n) { return static_cast<uint16_t>(7 * n); };
  auto e = make(text);

  e->setCurPtr(lineAt(3) + 2, smDouble);
  EXPECT_EQ(e->selStart, lineAt(3));
  EXPECT_EQ(e->selEnd, lineAt(4));
  EXPECT_EQ(e->curPtr, lineAt(4));

  e->setCurPtr(lineAt(1) + 3, smExtend | smDouble);
  EXPECT_EQ(e->selStart, lineAt(1));
  EXPECT_EQ(e->selEnd, lineAt(3));
  EXPECT_EQ(e->curPtr, lineAt(1));

  e->setCurPtr(lineAt(3) + 2, smDouble);
  e->setCurPtr(lineAt(5) + 1, smExtend | smDouble);
  EXPECT_EQ(e->selStart, lineAt(3));
  EXPECT_EQ(e->selEnd, lineAt(6));
  EXPECT_EQ(e->curPtr, lineAt(6));
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(Editing, APlainBufferHoldsItsSizeAndTheUndoStoreCountsAgainstIt) {
  DialogRecorder dialogs;
  auto e = make("", 0, 10);
  type(*e, "0123456789");
  EXPECT_EQ(dialogs.calls.size(), 0u);
  // Ten characters fill the buffer exactly; the eleventh is refused and changes nothing.
  EXPECT_FALSE(e->insertText("x", 1, false));
  EXPECT_EQ(dialogs.count(edOutOfMemory), 1);
  EXPECT_EQ(textOf(*e), "0123456789");

  loadText(*e, "01234567", 8);
  backspace(*e);
  backspace(*e);
  type(*e, "ab");
  EXPECT_EQ(textOf(*e), "012345ab");
  // The text is only 8 bytes long, but the 2 deleted bytes in the store bring the total to 10, the
  // whole buffer.
  EXPECT_FALSE(e->insertText("x", 1, false));
  EXPECT_EQ(dialogs.count(edOutOfMemory), 2);
  EXPECT_EQ(textOf(*e), "012345ab");
  EXPECT_EQ(undoStore(*e), "67");
  // Moving the cursor ends the run and gives its 2 stored bytes back to the gap, so the same
  // insertion now fits.
  e->setCurPtr(0, 0);
  EXPECT_TRUE(e->insertText("x", 1, false));
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(Editing, AFailedReplacementKeepsTheSelectionAndEndsBlockMarking) {
  DialogRecorder dialogs;
  auto e = make("abcdef", 0, 8);
  e->setSelect(1, 3, false);
  e->selecting = true;
  const std::string big(10, 'x');
  // Replacing 2 of 6 characters with 10 would need 14 bytes in a buffer of 8. The selected text
  // must still be there after the refusal.
  EXPECT_FALSE(e->insertText(big.data(), static_cast<uint16_t>(big.size()), false));
  EXPECT_EQ(textOf(*e), "abcdef");
  EXPECT_EQ(e->selStart, 1);
  EXPECT_EQ(e->selEnd, 3);
  EXPECT_FALSE(e->selecting);
  EXPECT_EQ(dialogs.count(edOutOfMemory), 1);
}

// An editor whose buffer is as large as a text may be, in memory that is only taken
// where it is written: the text it starts with is zero bytes of untouched pages.
class CeilingEditor : public TEditor {
 public:
  CeilingEditor() : TEditor(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, maxTextSize, deferredBuffer) {
    createBuffer();
  }
  ~CeilingEditor() override { releaseBuffer(); }
  void initBuffer() override {
    void* m =
        mmap(nullptr, bufSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    buffer = m == MAP_FAILED ? nullptr : static_cast<char*>(m);
  }
  void doneBuffer() override { munmap(buffer, bufSize); }
  bool setBufSize(TextPos newSize) override {
    requests.push_back(newSize);
    return newSize <= bufSize;
  }
  std::vector<TextPos> requests;
};

TEST_F(Editing, AGrowingTextStopsAtTheLargestTextWithoutAskingForMore) {
  DialogRecorder dialogs;
  CeilingEditor e;
  ASSERT_TRUE(e.isValid);
  e.setBufLen(maxTextSize - 2);
  del(e);  // one byte in the undo store: text and store make maxTextSize - 2
  ASSERT_TRUE(e.insertText("bb", 2, false));
  EXPECT_EQ(e.bufLen + e.delCount, maxTextSize);
  e.requests.clear();
  EXPECT_FALSE(e.insertText("c", 1, false));
  EXPECT_TRUE(e.requests.empty());
  EXPECT_EQ(dialogs.count(edOutOfMemory), 1);
  EXPECT_EQ(e.bufLen, maxTextSize - 1);
  EXPECT_EQ((std::string{e.bufChar(0), e.bufChar(1), e.bufChar(2)}), std::string("bb\0", 3));
  EXPECT_EQ(e.limit.y, 1);
}

TEST_F(Editing, UndoRestoresItsTextIntactWhenTheBufferShrinksInSteps) {
  // An editor whose setBufSize rounds and shrinks: in each case the text to restore
  // makes the buffer cross a 4096-byte step downwards, so a request for room made
  // before the copy would shrink the buffer over the store.
  struct Case {
    // Character counts. In the first case 100 + 3996 make 4096 bytes of text; one typed character
    // on top of the stored 3996 needs 4097, one step more, and undo brings the need back to 4096.
    int before, deleted, after, typed;
  } cases[] = {
      {100, 3996, 0, 1}, {0, 4096, 0, 2}, {100, 3000, 996, 1}, {3000, 5192, 0, 1}, {40000, 21000, 440, 100}};
  for (const Case& c : cases) {
    RoundingEditor e(TRect(0, 0, 40, 10));
    std::string text;
    for (int i = 0; i < c.before + c.deleted + c.after; ++i) text += static_cast<char>('a' + i % 26);
    ASSERT_TRUE(e.insertText(text.data(), static_cast<uint16_t>(text.size()), false));
    // The move ends the insertion's run. Otherwise the deletion would take back characters of that
    // same run instead of storing them.
    e.setCurPtr(static_cast<uint16_t>(c.before), 0);
    e.deleteRange(e.curPtr, static_cast<uint16_t>(c.before + c.deleted), false);
    // '#' does not occur in the text, so a typed character left behind by undo shows.
    const std::string typed(c.typed, '#');
    ASSERT_TRUE(e.insertText(typed.data(), static_cast<uint16_t>(typed.size()), false));
    const uint16_t sizeBefore = e.bufSize;
    e.undo();
    EXPECT_TRUE(textOf(e) == text) << c.before << " " << c.deleted << " " << c.typed;
    EXPECT_EQ(e.selStart, c.before);
    EXPECT_EQ(e.selEnd, c.before + c.deleted);
    EXPECT_TRUE(invariantsHold(e));
    EXPECT_LT(e.bufSize, sizeBefore);  // the buffer did follow the text down
  }
}

TEST_F(Editing, NewLineCopiesTheLeadingBlanksUpToTheCursor) {
  struct Case {
    // The new line gets the blanks before the cursor, not all of the line's. At cursor 1 just the
    // tab is copied, and the two spaces after the cursor move down with "abc".
    bool autoIndent;
    uint16_t cursor;
    const char* expected;
  } cases[] = {
      {true, 6, "\t  abc\r\n\t  "},
      {true, 1, "\t\r\n\t  abc"},
      {true, 0, "\r\n\t  abc"},
      {false, 6, "\t  abc\r\n"},
  };
  for (const Case& c : cases) {
    auto e = make("\t  abc", c.cursor);
    e->autoIndent = c.autoIndent;
    e->newLine();
    EXPECT_EQ(textOf(*e), c.expected) << c.cursor;
    EXPECT_EQ(e->curPos.y, 1);
    // The break and the copied blanks belong to one run, so a single undo removes both.
    e->undo();
    EXPECT_EQ(textOf(*e), "\t  abc");
  }
}

TEST_F(Editing, NewLineOverASelectionIndentsLikeTheTextLeftBeforeIt) {
  // The selection begins inside the blanks and the cursor stands at its end: the new
  // line gets the blanks that remain before the break.
  auto e = make("  x\r\n\t\tabc def", 0);
  e->autoIndent = true;
  // This selects the second tab, "abc" and the space after it. One tab remains before the break,
  // so one tab is copied in front of "def".
  e->setSelect(6, 11, false);
  e->newLine();
  EXPECT_EQ(textOf(*e), "  x\r\n\t\r\n\tdef");
  // Across lines: the break takes the place of the selection in the first line.
  e = make("  ab\r\n\t\tcd", 0);
  e->autoIndent = true;
  // The selection runs from "b" to just before "c". The two spaces of the first line are copied;
  // the second line's tabs go with the selection.
  e->setSelect(3, 8, false);
  e->newLine();
  EXPECT_EQ(textOf(*e), "  a\r\n  cd");
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(Editing, DeleteRangeDropsTheSelectionUnlessAskedToDeleteIt) {
  auto e = make("one two three", 4);
  e->setSelect(0, 4, false);
  // The range "two " is deleted, while the selected "one " is merely deselected.
  e->deleteRange(e->curPtr, e->nextWord(e->curPtr), false);
  EXPECT_EQ(textOf(*e), "one three");
  EXPECT_FALSE(e->hasSelection());
  e->setSelect(0, 4, false);
  // Now the selection "one " goes as a whole, not just the character before the cursor.
  backspace(*e);
  EXPECT_EQ(textOf(*e), "three");
  // A range past the text's end stops at the end.
  e->setCurPtr(2, 0);
  e->deleteRange(e->curPtr, 60000, false);
  EXPECT_EQ(textOf(*e), "th");
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(Editing, AnEditNeverLeavesTheCursorInsideALineBreak) {
  // Joining a CR and an LF makes one line break; the cursor goes past it, and undo
  // still gives back the text as it was.
  // The texts are marked: '|' is the cursor.
  struct Case {
    const char* before;
    int action;  // 0 Del, 1 Backspace, 2 insert a CR
    const char* after;
  } cases[] = {
      {"\r|y\nz", 0, "\r\n|z"},
      {"\ry|\nz", 1, "\r\n|z"},
      {"a|\nb", 2, "a\r\n|b"},
  };
  for (const Case& c : cases) {
    auto e = make("");
    loadMarked(*e, c.before);
    if (c.action == 0) del(*e);
    if (c.action == 1) backspace(*e);
    if (c.action == 2) e->insertText("\r", 1, false);
    EXPECT_EQ(markedText(*e), c.after);
    // The cursor counts as being at the start of the next line, which it would not if it stood
    // between CR and LF.
    EXPECT_EQ(e->curPos.y, 1);
    EXPECT_EQ(e->curPos.x, 0);
    EXPECT_TRUE(invariantsHold(*e));
    e->undo();
    EXPECT_EQ(textOf(*e), parseMarked(c.before).text);
    EXPECT_TRUE(invariantsHold(*e));
  }
}

TEST_F(Editing, AFullBufferMendsTheLineBreakByDroppingTheUndoRun) {
  // No room for the LF in the undo store: the cursor still goes past it, and the run
  // that could no longer be undone whole is forgotten.
  auto e = make("\ry\n", 1, 3);
  // Three characters fill the buffer of 3. Deleting "y" leaves 2 bytes of text and 1 in the store,
  // so it is still full.
  del(*e);
  EXPECT_EQ(textOf(*e), "\r\n");
  EXPECT_EQ(e->curPtr, 2);
  EXPECT_EQ(e->delCount + e->insCount, 0);
  EXPECT_TRUE(invariantsHold(*e));
  e->undo();
  EXPECT_EQ(textOf(*e), "\r\n");
}

TEST_F(Editing, ClipboardCopyReplacesTheClipAndPasteInsertsIt) {
  auto clip = make("", 0, 100);
  clip->canUndo = false;
  clipboard = clip.get();
  auto a = make("alpha beta", 0);
  auto b = make("12345", 2);

  a->setSelect(0, 5, false);
  a->selecting = true;
  EXPECT_TRUE(a->clipCopy());
  EXPECT_FALSE(a->selecting);
  EXPECT_EQ(textOf(*clip), "alpha");
  // The clip keeps its new text selected; that selection is what a paste inserts and what the next
  // copy replaces.
  EXPECT_EQ(clip->selStart, 0);
  EXPECT_EQ(clip->selEnd, 5);
  EXPECT_FALSE(clip->modified);

  a->setSelect(6, 10, true);
  a->clipCut();
  EXPECT_EQ(textOf(*a), "alpha ");
  EXPECT_EQ(textOf(*clip), "beta");

  b->clipPaste();
  // "beta" goes in at cursor 2, which leaves the cursor behind it at 6.
  EXPECT_EQ(textOf(*b), "12beta345");
  EXPECT_EQ(b->curPtr, 6);
  EXPECT_FALSE(b->hasSelection());

  // Inside the clipboard itself copy and paste do nothing.
  clip->setSelect(0, 2, false);
  EXPECT_FALSE(clip->clipCopy());
  clip->clipPaste();
  EXPECT_EQ(textOf(*clip), "beta");

  // Nothing selected: the clip's selected text is replaced by nothing, and cut then
  // deletes nothing.
  b->clipCut();
  EXPECT_EQ(textOf(*b), "12beta345");
  // "be" was still selected in the clip from the step above, so replacing it with nothing leaves
  // "ta".
  EXPECT_EQ(textOf(*clip), "ta");
  EXPECT_FALSE(clip->hasSelection());
}

TEST_F(Editing, NoClipboardMeansNoCopyAndNoPaste) {
  {
    auto gone = make("");
    clipboard = gone.get();
  }
  EXPECT_EQ(clipboard, nullptr);  // a destroyed clipboard editor is forgotten
  auto e = make("abc", 0);
  e->setSelect(0, 2, false);
  EXPECT_FALSE(e->clipCopy());
  // Cut must not delete the selected "ab" when there was no clipboard to copy it to.
  e->clipCut();
  e->clipPaste();
  EXPECT_EQ(textOf(*e), "abc");
}

TEST_F(Editing, DeletingLineBreaksRedrawsTheViewAndTypingOnlyTheLine) {
  auto e = make("a\r\nb\r\nc\r\nd", 0);
  e->setSelect(1, 7, false);
  // While locked, the editor collects its redraws in updateFlags, where they can be read; unlock
  // carries them out and clears the flags.
  e->lock();
  e->deleteSelect();
  EXPECT_EQ(e->updateFlags & (ufView | ufLine), ufView);
  e->unlock();
  // Two breaks went with the selection, leaving "a" and "d" on two lines.
  EXPECT_EQ(e->limit.y, 2);
  EXPECT_EQ(e->updateFlags, 0);

  e->lock();
  e->insertText("x", 1, false);
  EXPECT_EQ(e->updateFlags & (ufView | ufLine), ufLine);
  e->unlock();
}

TEST_F(Editing, ToggleInsModeFlipsOverwriteAndTheCursorShape) {
  auto e = make("");
  e->toggleInsMode();
  EXPECT_TRUE(e->overwrite);
  // The mode is held in overwrite and also in the view state, and the two must change together.
  EXPECT_TRUE(e->getState(sfCursorIns));
  e->toggleInsMode();
  EXPECT_FALSE(e->overwrite);
  EXPECT_FALSE(e->getState(sfCursorIns));
}

TEST_F(Editing, SetBufLenStartsOverFromTheTextAtTheBack) {
  auto e = make("ab\r\ncd", 4);
  e->insertText("x", 1, false);
  EXPECT_TRUE(e->modified);
  // setBufLen takes its text from the end of the buffer, with the gap in front, so the bytes must
  // be placed there before the call.
  std::memcpy(e->buffer + e->bufSize - 3, "q\rr", 3);
  e->setBufLen(3);
  EXPECT_EQ(textOf(*e), "q\rr");
  EXPECT_EQ(e->curPtr, 0);
  // A CR alone also counts as a line break, which makes two lines.
  EXPECT_EQ(e->limit.y, 2);
  EXPECT_FALSE(e->modified);
  EXPECT_EQ(e->delCount + e->insCount, 0);
  EXPECT_TRUE(invariantsHold(*e));
}

}  // namespace
