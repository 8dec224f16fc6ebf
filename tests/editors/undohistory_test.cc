// The undo history behind the live run: random edits of every kind, then undo and redo
// compared with the snapshots taken on the way; the runs' boundaries, groups, the
// bound, a save between edits and undos, a buffer that cannot grow, and the editors
// that keep no history.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "platform/keycodes.h"
#include "support/editors/editor_support.h"

namespace {

using quilltest::DialogRecorder;
using quilltest::invariantsHold;
using quilltest::loadMarked;
using quilltest::loadText;
using quilltest::markedText;
using quilltest::RoundingEditor;
using quilltest::textOf;

// What undo and redo are compared with: the text, the selection and the cursor.
struct State {
  std::string text;
  TextPos selStart = 0, selEnd = 0, cursor = 0;
  bool operator==(const State&) const = default;
};

// Starts e over with text (or a marked text), first giving its buffer room for it.
void fill(TEditor& e, std::string_view text) {
  e.setBufSize(static_cast<TextPos>(text.size()));
  loadText(e, text);
}
void fillMarked(TEditor& e, std::string_view marked) {
  e.setBufSize(static_cast<TextPos>(quilltest::parseMarked(marked).text.size()));
  loadMarked(e, marked);
}

State stateOf(const TEditor& e) { return {textOf(e), e.selStart, e.selEnd, e.curPtr}; }

std::ostream& operator<<(std::ostream& os, const State& s) {
  return os << "[" << s.selStart << "," << s.selEnd << ") cursor " << s.cursor << " \"" << s.text << "\"";
}

class UndoHistoryTest : public quilltest::EditorTest {
 protected:
  static void send(TEditor& e, TEvent ev) { e.handleEvent(ev); }
  static void key(TEditor& e, uint16_t code, uint8_t shift = 0) {
    TEvent ev;
    ev.what = evKeyDown;
    ev.keyCode = code;
    ev.shiftState = shift;
    send(e, ev);
  }
  static void type(TEditor& e, std::string_view s) {
    for (char c : s) key(e, c == '\r' ? kbEnter : platform::charKeyCode(static_cast<uint8_t>(c)));
  }
  static void command(TEditor& e, uint16_t command) {
    TEvent ev;
    ev.what = evCommand;
    ev.command = command;
    send(e, ev);
  }
  static void replaceAll(TEditor& e, std::string_view find, std::string_view by, uint16_t extra = 0) {
    findStr.assign(find);
    replaceStr.assign(by);
    editorFlags = efDoReplace | efReplaceAll | efCaseSensitive | extra;
    e.doSearchReplace();
  }
};

// Random steps of every kind on a random text, each after the cursor moved (so each is
// one step), with undo and redo in bursts between them and now and then a save: every
// undo gives the text before the step (a run's with what it deleted selected and the
// cursor behind that, a group's with the selection it had), every redo the snapshot
// after it, and the text is unmodified exactly where it was saved.
TEST_F(UndoHistoryTest, RandomStepsUndoneAndRedoneAgainstTheirSnapshots) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    quilltest::resetEditorsState();
    DialogRecorder dialogs;
    RoundingEditor e(TRect(0, 0, 30, 8));
    e.keepHistory();
    TEditor clip(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 4096);
    clip.canUndo = false;
    clipboard = &clip;

    std::mt19937 rng(seed);
    auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
    auto word = [&](size_t most) {
      std::string s;
      for (size_t i = 1 + pick(most); i > 0; --i) s += "ab c."[pick(5)];
      return s;
    };
    std::string text;
    for (size_t lines = pick(12); lines > 0; --lines) text += word(20) + "\r\n";
    fill(e, text);

    struct Step {
      State undone, after;
    };
    std::vector<Step> steps;
    size_t done = 0;
    long saved = 0;  // the step count at the last save, -1 once that text is gone
    bool liveRun = false;
    // A position between characters, never inside a line break.
    auto position = [&] {
      auto p = static_cast<TextPos>(pick(e.bufLen + 1));
      if (p > 0 && p < e.bufLen && e.bufChar(p - 1) == '\r') ++p;
      return p;
    };
    auto check = [&](const char* what) {
      SCOPED_TRACE(what);
      ASSERT_TRUE(invariantsHold(e));
      ASSERT_EQ(e.modified, static_cast<long>(done) != saved) << "done " << done << " saved " << saved;
      ASSERT_EQ(e.canUndoNow(), done > 0);
      ASSERT_EQ(e.canRedoNow(), done < steps.size());
    };

    int made = 0;
    for (int round = 0; round < 400; ++round) {
      if (pick(3) == 0) {
        for (size_t k = 1 + pick(6); k > 0; --k) {
          const State was = stateOf(e);
          if (pick(5) < 3) {
            if (pick(2))
              key(e, kbCtrlU);
            else
              command(e, cmUndo);
            if (done == 0) {
              ASSERT_EQ(stateOf(e), was);
            } else {
              ASSERT_EQ(stateOf(e), steps[--done].undone) << "undo to " << done;
            }
          } else {
            command(e, cmRedo);
            if (done == steps.size()) {
              ASSERT_EQ(stateOf(e), was);
            } else {
              ASSERT_EQ(stateOf(e), steps[done++].after) << "redo to " << done;
            }
          }
          liveRun = false;
          check("undo or redo");
        }
        if (pick(4) == 0) {
          e.textSaved();
          saved = static_cast<long>(done);
        }
        continue;
      }

      // A new step: the cursor moves (away and back, so that the run before ends), and
      // maybe a selection.
      const bool empty = e.bufLen == 0;
      if (!empty) {
        const TextPos p = position();
        e.setCurPtr(p == 0 ? e.bufLen : 0, 0);
        e.setCurPtr(p, 0);
        liveRun = false;
        if (pick(4) == 0) {
          // A copy on the way, for the pastes.
          const TextPos q = position();
          e.setSelect(std::min(p, q), std::max(p, q), pick(2));
          key(e, kbCtrlIns);
          e.setCurPtr(p, 0);
        }
      }
      size_t kind = empty ? 0 : pick(7);
      if (kind == 3 || kind == 4) {
        const TextPos q = position();
        const TextPos p = e.curPtr;
        if (p == q)
          kind = 0;
        else
          e.setSelect(std::min(p, q), std::max(p, q), pick(2));
      }
      const State before = stateOf(e);
      TextPos inserted = 0;
      bool changed = true, group = false;
      switch (kind) {
        case 0: {
          const std::string s = pick(4) ? word(6) : word(3) + "\r" + word(3);
          type(e, s);
          inserted = static_cast<TextPos>(s.size() + std::count(s.begin(), s.end(), '\r'));
          break;
        }
        case 1: {
          changed = e.curPtr > 0;
          for (size_t k = 1 + pick(5); k > 0; --k) key(e, kbBack);
          break;
        }
        case 2: {
          changed = e.curPtr < e.bufLen;
          for (size_t k = 1 + pick(5); k > 0; --k) key(e, kbDel);
          break;
        }
        case 3:  // a block: deleted or cut
          if (pick(2))
            key(e, kbCtrlDel);
          else
            key(e, kbShiftDel);
          break;
        case 4:
        case 5: {  // a paste, over the block or at the cursor
          inserted = clip.selEnd - clip.selStart;
          changed = inserted > 0 || e.hasSelection();
          key(e, kbShiftIns);
          break;
        }
        default: {  // a replace-all, asking or not, from the cursor on
          group = true;
          const std::string find = word(2), by = pick(3) ? word(3) : "";
          int replaced = 0;
          if (pick(2)) {
            dialogs.respond = [&](int dialog, void*) -> uint16_t {
              if (dialog != edReplacePrompt) return cmCancel;
              const size_t answer = pick(10);
              if (answer == 0) return cmCancel;
              if (answer < 3) return cmNo;
              ++replaced;
              return cmYes;
            };
            replaceAll(e, find, by, efPromptOnReplace);
            dialogs.respond = nullptr;
          } else {
            for (size_t at = before.text.find(find, before.cursor); at != std::string::npos;
                 at = before.text.find(find, at + find.size()))
              ++replaced;
            replaceAll(e, find, by);
          }
          changed = replaced > 0;
          break;
        }
      }
      const State after = stateOf(e);
      ASSERT_TRUE(invariantsHold(e));
      if (!changed) {
        ASSERT_EQ(after.text, before.text);
        check("no step");
        continue;
      }
      if (empty && liveRun) {
        // Nothing moved since the last step, which took the whole text: one run.
        Step& last = steps[done - 1];
        const auto n = static_cast<TextPos>(last.undone.text.size());
        last.undone = {last.undone.text, 0, n, n};
        last.after = after;
        if (saved == static_cast<long>(done)) saved = -1;
      } else {
        State undone = before;
        if (!group) {
          // A run is a replacement: at its start the deleted text gave way to the
          // inserted one, and undo selects what it gives back.
          const TextPos start = after.cursor - inserted;
          const auto deleted = static_cast<TextPos>(inserted + before.text.size() - after.text.size());
          undone = {before.text, start, start + deleted, start + deleted};
        }
        steps.resize(done);
        if (saved > static_cast<long>(done)) saved = -1;
        steps.push_back({undone, after});
        ++done;
        ++made;
      }
      liveRun = !group;
      check("step");
    }
    EXPECT_GT(made, 150);
  }
}

// The run the first undo takes back is the one the one-level undo takes; the runs
// before it follow, one undo each; a selection change that leaves the cursor in place
// does not end a run, a move does, and a new text forgets them all.
TEST_F(UndoHistoryTest, RunsEndWhereTheCursorMoves) {
  RoundingEditor e(TRect(0, 0, 40, 8));
  e.keepHistory();
  fillMarked(e, "hello|");
  key(e, kbBack);
  key(e, kbBack);
  key(e, kbBack);
  type(e, "p");
  key(e, kbLeft);
  type(e, "x");
  key(e, kbCtrlK);
  key(e, 'h');  // Ctrl+K H: the run goes on
  type(e, "y");
  EXPECT_EQ(markedText(e), "hexy|p");
  key(e, kbCtrlU);
  EXPECT_EQ(markedText(e), "he|p");
  key(e, kbCtrlU);
  EXPECT_EQ(markedText(e), "he[llo]|");
  key(e, kbCtrlU);
  EXPECT_EQ(markedText(e), "he[llo]|");
  EXPECT_FALSE(e.canUndoNow());
  command(e, cmRedo);
  EXPECT_EQ(markedText(e), "hep|");
  command(e, cmRedo);
  EXPECT_EQ(markedText(e), "hexy|p");
  EXPECT_FALSE(e.canRedoNow());

  // A new edit drops what was undone.
  key(e, kbCtrlU);
  type(e, "z");
  EXPECT_EQ(markedText(e), "hez|p");
  EXPECT_FALSE(e.canRedoNow());
  fill(e, "new");
  EXPECT_FALSE(e.canUndoNow());
  key(e, kbCtrlU);
  EXPECT_EQ(textOf(e), "new");
}

// A run whose deleted text fills the gap, split by a line break that has to be mended,
// ends there instead of being dropped: undo still takes it back.
TEST_F(UndoHistoryTest, ARunEndedByAMendedLineBreakIsKept) {
  TEditor e(TRect(0, 0, 40, 8), nullptr, nullptr, nullptr, 3);
  e.keepHistory();
  fillMarked(e, "\r|x\n");
  e.setCurPtr(1, 0);
  key(e, kbDel);  // the CR now meets the LF: the cursor goes behind it
  EXPECT_EQ(markedText(e), "\r\n|");
  key(e, kbCtrlU);
  EXPECT_EQ(textOf(e), "\rx\n");
  EXPECT_TRUE(invariantsHold(e));
}

// A replace-all is one step, asked or not: undo gives back the text with the
// selection and cursor it had before, redo the text and selection after it, also when
// the last question was cancelled with a match selected.
TEST_F(UndoHistoryTest, AReplaceAllIsOneStep) {
  RoundingEditor e(TRect(0, 0, 40, 8));
  e.keepHistory();
  fillMarked(e, "x [cat]| cat\r\ncat cat cats");
  replaceAll(e, "cat", "dog");
  EXPECT_EQ(markedText(e), "x cat dog\r\ndog dog dog|s");
  key(e, kbCtrlU);
  EXPECT_EQ(markedText(e), "x [cat]| cat\r\ncat cat cats");
  command(e, cmRedo);
  EXPECT_EQ(markedText(e), "x cat dog\r\ndog dog dog|s");

  DialogRecorder dialogs;
  int asked = 0;
  dialogs.respond = [&](int, void*) -> uint16_t {
    ++asked;
    return asked == 2 ? cmNo : asked < 4 ? cmYes : cmCancel;
  };
  e.setCurPtr(0, 0);
  replaceAll(e, "dog", "cat", efPromptOnReplace);
  EXPECT_EQ(markedText(e), "x cat cat\r\ndog cat [dog]|s");
  key(e, kbCtrlU);
  EXPECT_EQ(markedText(e), "|x cat dog\r\ndog dog dogs");
  command(e, cmRedo);
  EXPECT_EQ(markedText(e), "x cat cat\r\ndog cat [dog]|s");
  key(e, kbCtrlU);
  key(e, kbCtrlU);
  EXPECT_EQ(markedText(e), "x [cat]| cat\r\ncat cat cats");
}

// Undoing a replace-all of many matches in a larger text gives it back byte for byte.
TEST_F(UndoHistoryTest, AReplaceAllOfManyMatchesComesBackWhole) {
  quilltest::TestBufferHeap heap;
  TFileEditor e(TRect(0, 0, 40, 8), nullptr, nullptr, nullptr, "");
  std::string text;
  for (int i = 0; text.size() < 2000000; ++i) text += "line " + std::to_string(i) + " has a cat\r\n";
  fill(e, text);
  replaceAll(e, "a", "AAA");
  replaceAll(e, "cAAAt", "");  // shrinks the text below its size at the start
  EXPECT_EQ(textOf(e).find("cat"), std::string::npos);
  key(e, kbCtrlU);
  key(e, kbCtrlU);
  EXPECT_EQ(textOf(e), text);
  EXPECT_EQ(e.curPtr, 0u);
  command(e, cmRedo);
  command(e, cmRedo);
  EXPECT_EQ(textOf(e).find('a'), std::string::npos);
  EXPECT_TRUE(invariantsHold(e));
}

// The oldest runs drop out past 1000 steps, or past the bytes allowed; the newest step
// stays whole however large it is.
TEST_F(UndoHistoryTest, TheHistoryIsBounded) {
  RoundingEditor e(TRect(0, 0, 40, 8));
  e.keepHistory();
  fill(e, "");
  for (int i = 0; i < 1005; ++i) {
    type(e, "a");
    key(e, kbLeft);
  }
  EXPECT_EQ(e.undoHistory()->steps(), 1000u);
  for (int i = 0; i < 1000; ++i) command(e, cmUndo);
  EXPECT_EQ(textOf(e), "aaaaa");
  EXPECT_FALSE(e.canUndoNow());
  for (int i = 0; i < 1000; ++i) command(e, cmRedo);
  EXPECT_EQ(textOf(e), std::string(1005, 'a'));

  // Four steps that keep 300 deleted bytes each fit in 2000 bytes; one that keeps 5000
  // is kept alone.
  RoundingEditor f(TRect(0, 0, 40, 8));
  f.keepHistory(1000, 2000);
  const std::string big(5000, 'c');
  fill(f, big + std::string(1200, 'b'));
  for (int i = 0; i < 4; ++i) {
    f.setSelect(f.bufLen - 300, f.bufLen, false);
    key(f, kbCtrlDel);
    key(f, kbCtrlPgUp);
  }
  EXPECT_EQ(f.undoHistory()->steps(), 4u);
  EXPECT_LE(f.undoHistory()->bytes(), 2000u);
  f.setSelect(0, f.bufLen, false);
  key(f, kbCtrlDel);
  command(f, cmUndo);
  EXPECT_EQ(textOf(f), big);
  EXPECT_FALSE(f.canUndoNow());
  command(f, cmRedo);
  EXPECT_EQ(textOf(f), "");
}

// A step the buffer cannot take is refused with the memory message and stays, to be
// undone once the buffer can grow.
TEST_F(UndoHistoryTest, AStepThatDoesNotFitStays) {
  DialogRecorder dialogs;
  RoundingEditor e(TRect(0, 0, 40, 8));
  e.keepHistory();
  const std::string text = std::string(5000, 'z') + "y";
  fill(e, text);
  e.setSelect(0, 5000, false);
  key(e, kbCtrlDel);
  key(e, kbRight);  // the buffer shrinks to what is left
  e.failGrowth = true;
  key(e, kbCtrlU);
  EXPECT_EQ(dialogs.count(edOutOfMemory), 1);
  EXPECT_EQ(textOf(e), "y");
  EXPECT_TRUE(e.canUndoNow());
  e.failGrowth = false;
  key(e, kbCtrlU);
  EXPECT_EQ(textOf(e), text);
  EXPECT_TRUE(invariantsHold(e));
}

// The clipboard records nothing; a memo keeps the one level of undo alone.
TEST_F(UndoHistoryTest, TheClipboardAndTheMemoKeepNoHistory) {
  quilltest::TestBufferHeap heap;
  TFileEditor clip(TRect(0, 0, 40, 8), nullptr, nullptr, nullptr, "");
  clip.canUndo = false;
  clipboard = &clip;
  type(clip, "abc");
  key(clip, kbLeft);
  type(clip, "d");
  key(clip, kbCtrlU);
  EXPECT_EQ(textOf(clip), "abdc");
  EXPECT_FALSE(clip.canUndoNow());
  EXPECT_FALSE(clip.canRedoNow());

  TMemo memo(TRect(0, 0, 40, 8), nullptr, nullptr, nullptr, 100);
  EXPECT_EQ(memo.undoHistory(), nullptr);
  type(memo, "abc");
  key(memo, kbLeft);
  type(memo, "d");
  key(memo, kbCtrlU);
  EXPECT_EQ(textOf(memo), "abc");
  key(memo, kbCtrlU);
  command(memo, cmRedo);
  EXPECT_EQ(textOf(memo), "abc");
}

}  // namespace
