// Find, replace and search again: where the scans find a pattern (exactly, with ASCII
// letters folded, as a whole word), how the dialogs' records and the shared options
// travel, the replace prompt's answers, replace-all and its faults, a model of
// replace-all on random texts, and the search on the headless screen.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editors/editors.h"
#include "framework/commands.h"
#include "framework/window.h"
#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "support/editors/editor_support.h"
#include "support/framework/framework_fixture.h"

namespace {

using quilltest::invariantsHold;
using quilltest::loadText;
using quilltest::RoundingEditor;
using quilltest::textOf;

constexpr uint16_t efFindShows = efCaseSensitive | efWholeWordsOnly;
constexpr uint16_t efReplaceShows = efFindShows | efPromptOnReplace | efReplaceAll;

// The cell a replace prompt's info value carries.
TPoint promptCell(void* info) {
  const auto v = reinterpret_cast<uintptr_t>(info);
  return {static_cast<int>(v & 0xFFFF), static_cast<int>((v >> 16) & 0xFFFF)};
}

// Plays the user, installed as the editor dialog hook: the find and replace dialogs
// take the texts and the option bits they show from here and hand every other bit
// back as it came; each replace prompt gets the next scripted answer (cmCancel, and a
// failure, once they are used up); every call is recorded with the selection the
// editor had at that moment.
class ScriptedUser {
 public:
  explicit ScriptedUser(const TEditor* e) : editor(e), saved_(editorDialog) {
    active = this;
    editorDialog = [](int dialog, void* info) { return active->answer(dialog, info); };
  }
  ~ScriptedUser() {
    editorDialog = saved_;
    active = nullptr;
  }
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  int count(int dialog) const {
    int n = 0;
    for (const Call& c : calls) n += c.dialog == dialog;
    return n;
  }

  struct Call {
    int dialog;
    void* info;
    TextPos selStart, selEnd, curPtr;
  };

  const TEditor* editor;
  std::string find, replace;
  uint16_t options = 0;                      // the values of the bits the dialog shows
  uint16_t dialogAnswer = cmOK;              // how the find and replace dialogs are closed
  std::deque<uint16_t> prompts;              // the answers to the replace prompts, in order
  std::function<void(void* info)> atPrompt;  // a check while a prompt is up
  std::vector<Call> calls;
  // The records as the editor filled them; they are packed, so their options are
  // copied before a comparison takes a reference.
  TFindDialogRec findSeen{};
  TReplaceDialogRec replaceSeen{};

 private:
  uint16_t answer(int dialog, void* info) {
    calls.push_back({dialog, info, editor->selStart, editor->selEnd, editor->curPtr});
    switch (dialog) {
      case edFind: {
        auto* rec = static_cast<TFindDialogRec*>(info);
        findSeen = *rec;
        rec->find.assign(find);
        rec->options = static_cast<uint16_t>((rec->options & ~efFindShows) | (options & efFindShows));
        return dialogAnswer;
      }
      case edReplace: {
        auto* rec = static_cast<TReplaceDialogRec*>(info);
        replaceSeen = *rec;
        rec->find.assign(find);
        rec->replace.assign(replace);
        rec->options = static_cast<uint16_t>((rec->options & ~efReplaceShows) | (options & efReplaceShows));
        return dialogAnswer;
      }
      case edReplacePrompt: {
        if (atPrompt) atPrompt(info);
        if (prompts.empty()) {
          ADD_FAILURE() << "an unscripted replace prompt";
          return cmCancel;
        }
        const uint16_t a = prompts.front();
        prompts.pop_front();
        return a;
      }
      default: return cmOK;
    }
  }

  static inline ScriptedUser* active = nullptr;
  TEditorDialog saved_;
};

// Position p of t, or the one after it when p would split a line break.
uint16_t outsideLineBreak(const std::string& t, size_t p) {
  if (p > 0 && p < t.size() && t[p - 1] == '\r' && t[p] == '\n') ++p;
  return static_cast<uint16_t>(p);
}

std::string selected(const TEditor& e) { return textOf(e).substr(e.selStart, e.selEnd - e.selStart); }

// --- A plain model of the search: the text as a string, searched from a position.

uint8_t upcase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : static_cast<uint8_t>(c);
}
bool isWord(const std::string& t, size_t i) { return wordChars[static_cast<uint8_t>(t[i])]; }

// The range the editor selects for the first match of pattern at or after from.
std::optional<std::pair<size_t, size_t>> modelSearch(const std::string& t, const std::string& pattern,
                                                     uint16_t opts, size_t from) {
  const bool exact = opts & efCaseSensitive;
  if (exact && pattern.empty()) return std::nullopt;
  for (size_t i = from; i + pattern.size() <= t.size(); ++i) {
    bool same = true;
    for (size_t k = 0; k < pattern.size() && same; ++k)
      same = exact ? t[i + k] == pattern[k] : upcase(t[i + k]) == upcase(pattern[k]);
    if (!same) continue;
    size_t end = i + pattern.size();
    if ((opts & efWholeWordsOnly) && ((i > 0 && isWord(t, i - 1)) || (end < t.size() && isWord(t, end))))
      continue;
    if (end > 0 && end < t.size() && t[end - 1] == '\r' && t[end] == '\n') ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

class Search : public quilltest::EditorTest {
 protected:
  std::unique_ptr<TEditor> make(std::string_view text, uint16_t cursor = 0, uint16_t size = 4096) {
    auto e = std::make_unique<TEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, size);
    loadText(*e, text, cursor);
    return e;
  }
};

// --- Where the scans find a pattern.

TEST_F(Search, FindsTheFirstMatchFromTheCursorOn) {
  constexpr uint16_t cs = efCaseSensitive, ww = efWholeWordsOnly;
  struct Case {
    const char* name;
    std::string text;
    std::string pattern;
    uint16_t opts;
    uint16_t cursor;
    int start;     // -1: not found
    int end = -1;  // -1: start plus the pattern's length
  };
  const Case cases[] = {
      {"ab after a failed candidate", "aab and more", "ab", cs, 0, 1},
      {"ab after a failed candidate, folded", "aab and more", "ab", 0, 0, 1},
      {"ab is not in axb", "axb", "ab", cs, 0, -1},
      {"aab in aaab", "aaab", "aab", cs, 0, 1},
      {"aab in aaab, folded", "AAAB", "aab", 0, 0, 1},
      {"Find in FIND, folded", "FIND", "Find", 0, 0, 0},
      {"Find in find, folded", "the find", "Find", 0, 0, 4},
      {"Find is not FIND exactly", "FIND", "Find", cs, 0, -1},
      {"accented letters are not folded", "\x84", "\x8E", 0, 0, -1},
      {"nor the other way", "\x8E", "\x84", 0, 0, -1},
      {"an accented letter matches itself", "x\x84y", "\x84", 0, 0, 1},
      {"@ and ` differ only in bit 5", "`", "@", 0, 0, -1},
      {"[ and { likewise", "a{", "A[", 0, 0, -1},
      {"bytes above 127 likewise", "\xE4", "\xC4", 0, 0, -1},
      {"punctuation between folded letters", "X[Y@", "x[y@", 0, 0, 0},
      {"a pattern longer than the rest", "abc", "abc", cs, 1, -1},
      {"the match at the text's end", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxend", "end", cs, 0, 34},
      {"at the cursor", "ab ab", "ab", cs, 0, 0},
      {"one past the cursor's match", "ab ab", "ab", cs, 1, 3},
      {"never before the cursor, never wrapping", "ab ab", "ab", cs, 4, -1},
      {"cat in a cat.", "a cat.", "cat", ww, 0, 2},
      {"cat as the whole text", "cat", "cat", ww, 0, 0},
      {"cat at the end", "the cat", "cat", ww, 0, 4},
      {"not in cats", "cats", "cat", ww, 0, -1},
      {"not in _cat", "_cat", "cat", ww, 0, -1},
      {"not after a digit", "9cat", "cat", ww, 0, -1},
      {"in x-cat", "x-cat", "cat", ww, 0, 2},
      {"past the rejected ones", "cats concat cat_ cat", "cat", ww, 0, 17},
      {"folded and whole", "a CAT.", "cat", ww, 0, 2},
      {"a line break is no word character", "cat\r\ncat", "cat", ww | cs, 1, 5},
      {"only the neighbours count", "a cat", " cat", ww, 0, -1},
      {"only the neighbours count, accepted", "a  cat", " cat", ww, 0, 2},
      {"an empty text is never found exactly", "abc", "", cs, 1, -1},
      {"an empty text is found at the cursor when folded", "abc", "", 0, 2, 2},
      {"an empty whole word between words is nowhere", "ab cd", "", ww, 1, -1},
      {"an empty whole word between blanks", "ab  cd", "", ww, 0, 3},
      {"a match ending in a CR takes its LF", "ab\r\ncd", "b\r", cs, 0, 1, 4},
      {"a match starting at an LF", "ab\r\ncd", "\ncd", cs, 0, 3},
  };
  for (const Case& c : cases) {
    auto e = make(c.text, c.cursor);
    const bool found = e->search(c.pattern, c.opts);
    EXPECT_EQ(found, c.start >= 0) << c.name;
    if (c.start >= 0) {
      EXPECT_EQ(e->selStart, c.start) << c.name;
      EXPECT_EQ(e->selEnd, c.end >= 0 ? c.end : c.start + static_cast<int>(c.pattern.size())) << c.name;
    } else {
      EXPECT_EQ(e->selStart, c.cursor) << c.name;
      EXPECT_EQ(e->selEnd, c.cursor) << c.name;
    }
    EXPECT_EQ(e->curPtr, e->selEnd) << c.name;
    EXPECT_EQ(textOf(*e), c.text) << c.name;
    EXPECT_TRUE(invariantsHold(*e)) << c.name;
  }
}

TEST_F(Search, AgreesWithThePlainModelOnRandomTexts) {
  // A small alphabet with both cases, word and non-word characters, line breaks, and
  // bytes that only bit 5 tells apart; texts long enough for whole blocks of candidates.
  const std::string alphabet = "aAb_ -\r\n@`\x84\x8E\xC4\xE4";
  std::mt19937 rng(10);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 3000; ++round) {
    std::string t;
    for (size_t n = pick(120); n > 0; --n) t += alphabet[pick(pick(2) ? 4 : alphabet.size())];
    std::string pattern;
    if (!t.empty() && pick(2)) {
      const size_t at = pick(t.size());
      pattern = t.substr(at, 1 + pick(std::min<size_t>(24, t.size() - at)));
    } else {
      for (size_t n = pick(5); n > 0; --n) pattern += alphabet[pick(4)];
    }
    if (pattern.size() > 1 && pick(2)) pattern[pick(pattern.size())] ^= 0x20;
    const auto cursor = outsideLineBreak(t, pick(t.size() + 1));
    auto e = make(t, cursor);
    const auto opts = static_cast<uint16_t>(pick(4));
    const auto expected = modelSearch(t, pattern, opts, cursor);
    // The find text is UTF-8; into a code page 437 text it goes as the code page's
    // characters.
    const bool found = e->search(e->isUtf8() ? pattern : platform::cp437TextToUtf8(pattern), opts);
    ASSERT_EQ(found, expected.has_value()) << round;
    if (found) {
      ASSERT_EQ(e->selStart, expected->first) << round;
      ASSERT_EQ(e->selEnd, expected->second) << round;
    }
    ASSERT_EQ(e->curPtr, found ? e->selEnd : cursor) << round;
    ASSERT_TRUE(invariantsHold(*e)) << round;
  }
}

TEST_F(Search, WholeWordsFollowTheWordCharacters) {
  // Long enough that the match lies inside the scans' blocks of candidates.
  const std::string pad(70, ' ');
  const std::string t = pad + "x-cat" + pad + "xcatx" + pad;
  auto wholeCat = [&] {
    auto e = make(t, 0);
    return e->search("cat", efWholeWordsOnly) ? static_cast<int>(e->selStart) : -1;
  };
  EXPECT_EQ(wholeCat(), 72);
  wordChars.set('-');
  EXPECT_EQ(wholeCat(), -1);
  wordChars.reset('x');
  EXPECT_EQ(wholeCat(), 146);
}

TEST_F(Search, ReachesTheLastByteOfTheLargestText) {
  std::string t(maxBufSize, 'x');
  t.replace(maxBufSize - 80, 80, std::string(79, 'y') + "z");
  auto e = make(t, 0, maxBufSize);
  EXPECT_TRUE(e->search("z", efCaseSensitive));
  EXPECT_EQ(e->selStart, maxBufSize - 1);
  e->setCurPtr(0, 0);
  EXPECT_TRUE(e->search(std::string(79, 'Y') + "Z", 0));
  EXPECT_EQ(e->selStart, maxBufSize - 80);
  EXPECT_EQ(e->selEnd, maxBufSize);
  e->setCurPtr(0, 0);
  EXPECT_FALSE(e->search("xz", efCaseSensitive));
  EXPECT_FALSE(e->search(t + "x", 0));
}

// --- The dialogs, the shared texts and options.

TEST_F(Search, WithTheDefaultHookFindAndReplaceChangeNothing) {
  ASSERT_EQ(editorDialog, &defEditorDialog);
  findStr.assign("one");
  replaceStr.assign("1");
  editorFlags = efReplaceAll | efBackupFiles;
  auto e = make("one one", 2);
  e->find();
  e->replace();
  EXPECT_EQ(findStr.view(), "one");
  EXPECT_EQ(replaceStr.view(), "1");
  EXPECT_EQ(editorFlags, efReplaceAll | efBackupFiles);
  EXPECT_EQ(textOf(*e), "one one");
  EXPECT_EQ(e->selStart, 2);
  EXPECT_EQ(e->selEnd, 2);
}

TEST_F(Search, TheDialogsStartFromTheSharedStateAndCancelKeepsIt) {
  findStr.assign("old");
  replaceStr.assign("older");
  editorFlags = efCaseSensitive | efBackupFiles;
  auto e = make("old new", 0);
  ScriptedUser user(e.get());
  user.find = "new";
  user.replace = "x";
  user.options = efWholeWordsOnly;
  user.dialogAnswer = cmCancel;
  e->find();
  EXPECT_EQ(user.findSeen.find.view(), "old");
  EXPECT_EQ(uint16_t{user.findSeen.options}, efCaseSensitive | efBackupFiles);
  e->replace();
  EXPECT_EQ(user.replaceSeen.find.view(), "old");
  EXPECT_EQ(user.replaceSeen.replace.view(), "older");
  EXPECT_EQ(uint16_t{user.replaceSeen.options}, efCaseSensitive | efBackupFiles);
  EXPECT_EQ(findStr.view(), "old");
  EXPECT_EQ(replaceStr.view(), "older");
  EXPECT_EQ(editorFlags, efCaseSensitive | efBackupFiles);
  EXPECT_EQ(user.calls.size(), 2u);
  EXPECT_FALSE(e->hasSelection());
}

TEST_F(Search, TheDialogsHandBackEveryBitTheyDoNotShow) {
  auto e = make("a cat, a Cat, cats", 0);
  ScriptedUser user(e.get());
  const uint16_t unknown = 0x8000;
  editorFlags = efBackupFiles | efPromptOnReplace | efReplaceAll | efDoReplace | unknown;
  user.find = "cat";
  user.options = efWholeWordsOnly;
  e->find();
  EXPECT_EQ(findStr.view(), "cat");
  EXPECT_EQ(editorFlags, efBackupFiles | efPromptOnReplace | efReplaceAll | efWholeWordsOnly | unknown);
  // A find stops at its first match, however the replace bits stand.
  EXPECT_EQ(e->selStart, 2);
  EXPECT_EQ(e->selEnd, 5);
  EXPECT_EQ(user.count(edReplacePrompt), 0);

  // The replace dialog shows the prompt and replace-all bits: they go as it says.
  user.replace = "dog";
  user.options = efCaseSensitive;
  e->replace();
  EXPECT_EQ(editorFlags, efBackupFiles | efDoReplace | efCaseSensitive | unknown);
  EXPECT_EQ(replaceStr.view(), "dog");
  EXPECT_EQ(textOf(*e), "a cat, a Cat, dogs");
  EXPECT_EQ(user.count(edReplacePrompt), 0);
}

TEST_F(Search, SearchAgainFindsTheNextMatchAndStopsAtTheEnd) {
  auto e = make("ab xab ab", 0);
  ScriptedUser user(e.get());
  user.find = "ab";
  e->find();
  EXPECT_EQ(e->selStart, 0);
  EXPECT_EQ(e->curPtr, 2);
  e->doSearchReplace();
  EXPECT_EQ(e->selStart, 4);
  e->doSearchReplace();
  EXPECT_EQ(e->selStart, 7);
  EXPECT_EQ(user.count(edSearchFailed), 0);
  e->doSearchReplace();
  EXPECT_EQ(user.count(edSearchFailed), 1);
  EXPECT_EQ(user.calls.back().info, nullptr);
  EXPECT_EQ(e->selStart, 7);  // the last match stays selected
  EXPECT_EQ(e->selEnd, 9);
}

// --- Replacing.

TEST_F(Search, TheReplacePromptsAnswersDecideEachMatch) {
  constexpr uint16_t prompt = efPromptOnReplace, all = efReplaceAll;
  struct Case {
    const char* name;
    uint16_t options;
    std::vector<uint16_t> answers;
    std::string after;
    uint16_t selStart, selEnd;
  };
  const std::string before = "one two One two one";
  const Case cases[] = {
      {"yes, no, yes", prompt | all, {cmYes, cmNo, cmYes}, "1 two One two 1", 15, 15},
      {"no, then cancel keeps the match selected", prompt | all, {cmNo, cmCancel}, before, 8, 11},
      {"yes, then cancel", prompt | all, {cmYes, cmCancel}, "1 two One two one", 6, 9},
      {"any other answer skips", prompt | all, {cmOK, cmYes, cmNo}, "one two 1 two one", 14, 17},
      {"one replacement asked for: yes", prompt, {cmYes}, "1 two One two one", 1, 1},
      {"one replacement asked for: no", prompt, {cmNo}, before, 0, 3},
      {"one replacement without asking", 0, {}, "1 two One two one", 1, 1},
      {"all without asking", all, {}, "1 two 1 two 1", 13, 13},
  };
  for (const Case& c : cases) {
    quilltest::resetEditorsState();
    auto e = make(before, 0);
    ScriptedUser user(e.get());
    user.find = "one";
    user.replace = "1";
    user.options = c.options;
    user.prompts.assign(c.answers.begin(), c.answers.end());
    // Each prompt comes with its match selected and the cursor at the match's end.
    user.atPrompt = [&](void*) {
      EXPECT_EQ(upcase(selected(*e)[0]), 'O') << c.name;
      EXPECT_EQ(selected(*e).size(), 3u) << c.name;
      EXPECT_EQ(e->curPtr, e->selEnd) << c.name;
    };
    e->replace();
    EXPECT_EQ(textOf(*e), c.after) << c.name;
    EXPECT_EQ(e->selStart, c.selStart) << c.name;
    EXPECT_EQ(e->selEnd, c.selEnd) << c.name;
    EXPECT_TRUE(user.prompts.empty()) << c.name;
    EXPECT_EQ(user.count(edSearchFailed), 0) << c.name;
    EXPECT_TRUE(invariantsHold(*e)) << c.name;
  }
}

TEST_F(Search, OnlyAReplaceAllEndsSilentlyWhenNothingMatches) {
  struct Case {
    const char* name;
    bool replace;
    uint16_t options;
    int messages;
  };
  const Case cases[] = {
      {"find", false, 0, 1},
      {"one replacement", true, 0, 1},
      {"one replacement, asked", true, efPromptOnReplace, 1},
      {"replace all", true, efReplaceAll, 0},
      {"replace all, asked", true, efReplaceAll | efPromptOnReplace, 0},
  };
  for (const Case& c : cases) {
    quilltest::resetEditorsState();
    auto e = make("nothing here", 3);
    ScriptedUser user(e.get());
    user.find = "zebra";
    user.replace = "horse";
    user.options = c.options;
    c.replace ? e->replace() : e->find();
    EXPECT_EQ(user.count(edSearchFailed), c.messages) << c.name;
    EXPECT_EQ(user.count(edReplacePrompt), 0) << c.name;
    EXPECT_EQ(textOf(*e), "nothing here") << c.name;
    EXPECT_EQ(e->curPtr, 3) << c.name;
    EXPECT_FALSE(e->hasSelection()) << c.name;
  }
}

TEST_F(Search, AFindAfterAReplaceAllStopsAtItsFirstMatch) {
  auto e = make("cat cat cat cat", 0);
  ScriptedUser user(e.get());
  user.find = "cat";
  user.replace = "dog";
  user.options = efPromptOnReplace | efReplaceAll;
  user.prompts = {cmYes, cmCancel};
  e->replace();
  EXPECT_EQ(textOf(*e), "dog cat cat cat");
  EXPECT_EQ(editorFlags & (efDoReplace | efReplaceAll | efPromptOnReplace),
            efDoReplace | efReplaceAll | efPromptOnReplace);

  user.options = 0;
  e->find();
  EXPECT_EQ(editorFlags & (efDoReplace | efReplaceAll | efPromptOnReplace), efReplaceAll | efPromptOnReplace);
  EXPECT_EQ(e->selStart, 8);  // the cancelled match at 4 ends at the cursor
  EXPECT_EQ(e->selEnd, 11);
  e->doSearchReplace();  // search again repeats the find
  EXPECT_EQ(e->selStart, 12);
  EXPECT_EQ(textOf(*e), "dog cat cat cat");
  EXPECT_EQ(user.count(edReplacePrompt), 2);
}

TEST_F(Search, AnEmptySearchTextReplacesNothing) {
  // Folded, the empty text matches at the cursor without moving it: a replace-all
  // would never end.
  for (uint16_t options : {uint16_t(efReplaceAll), uint16_t(efReplaceAll | efPromptOnReplace), uint16_t(0),
                           uint16_t(efReplaceAll | efCaseSensitive)}) {
    quilltest::resetEditorsState();
    auto e = make("abc", 1);
    ScriptedUser user(e.get());
    user.replace = "x";
    user.options = options;
    e->replace();
    EXPECT_EQ(textOf(*e), "abc") << options;
    EXPECT_EQ(user.count(edSearchFailed), 1) << options;
    EXPECT_EQ(user.count(edReplacePrompt), 0) << options;
    e->doSearchReplace();  // and again
    EXPECT_EQ(user.count(edSearchFailed), 2) << options;
    EXPECT_EQ(textOf(*e), "abc") << options;
  }
}

TEST_F(Search, AReplaceAllEndsWhateverTheReplacementHolds) {
  struct Case {
    const char* name;
    std::string before, find, replace;
    uint16_t options;
    std::string after;
  };
  const Case cases[] = {
      {"the replacement holds the pattern", "aaa", "a", "aa", 0, "aaaaaa"},
      {"folded, growing", "aAa", "A", "aa", 0, "aaaaaa"},
      {"shrinking to nothing", "aabb", "ab", "", 0, "ab"},
      {"adjacent matches", "ababab", "ab", "ba", efCaseSensitive, "bababa"},
      {"whole words see the text as replaced", "cat cat-cat", "cat", "c", efWholeWordsOnly, "c c-c"},
      {"a replacement ending in CR before an LF", "a\na\n", "a", "b\r", 0, "b\r\nb\r\n"},
      {"a line break's CR taking its LF", "x\r\nx\r\n", "x\r", "y", 0, "yy"},
  };
  for (const Case& c : cases) {
    quilltest::resetEditorsState();
    auto e = make(c.before, 0);
    ScriptedUser user(e.get());
    user.find = c.find;
    user.replace = c.replace;
    user.options = c.options | efReplaceAll;
    e->replace();
    EXPECT_EQ(textOf(*e), c.after) << c.name;
    EXPECT_EQ(user.calls.size(), 1u) << c.name;  // the dialog, and nothing else
    EXPECT_TRUE(invariantsHold(*e)) << c.name;
  }
}

TEST_F(Search, AReplacementThatDoesNotFitEndsTheReplaceAllOnce) {
  // Twelve bytes of room: the second replacement fills them with its undo store, the
  // third does not fit.
  for (uint16_t prompt : {uint16_t(0), uint16_t(efPromptOnReplace)}) {
    quilltest::resetEditorsState();
    auto e = make("a.a.a.a", 0, 12);
    ScriptedUser user(e.get());
    user.find = "a";
    user.replace = "bbb";
    user.options = efReplaceAll | prompt;
    if (prompt) user.prompts = {cmYes, cmYes, cmYes, cmYes};
    e->replace();
    EXPECT_EQ(textOf(*e), "bbb.bbb.a.a") << prompt;
    EXPECT_EQ(user.count(edOutOfMemory), 1) << prompt;
    EXPECT_EQ(user.count(edSearchFailed), 0) << prompt;
    EXPECT_EQ(user.prompts.size(), prompt ? 1u : 0u) << "no prompt after the failure";
    EXPECT_EQ(e->selStart, 8) << prompt;  // the match that did not fit stays selected
    EXPECT_EQ(e->selEnd, 9) << prompt;
    EXPECT_TRUE(invariantsHold(*e)) << prompt;
    // The search moved the cursor since the last replacement, so nothing is left to
    // undo; undo keeps the text as it is.
    e->undo();
    EXPECT_EQ(textOf(*e), "bbb.bbb.a.a") << prompt;
    EXPECT_TRUE(invariantsHold(*e)) << prompt;
  }
}

TEST_F(Search, AReplaceAllInABufferThatCannotGrowKeepsWhatItReplaced) {
  std::string before;
  for (int i = 0; i < 1500; ++i) before += "a ";
  RoundingEditor e(TRect(0, 0, 40, 10), 4096);
  loadText(e, before);
  e.failGrowth = true;
  ScriptedUser user(&e);
  user.find = "a";
  user.replace = "bb";
  user.options = efReplaceAll | efCaseSensitive;
  e.replace();
  EXPECT_EQ(user.count(edOutOfMemory), 1);
  const std::string after = textOf(e);
  const size_t replaced = e.selStart / 3;
  EXPECT_GT(replaced, 0u);
  std::string expected;
  for (size_t i = 0; i < 1500; ++i) expected += i < replaced ? "bb " : "a ";
  EXPECT_EQ(after, expected);
  EXPECT_EQ(selected(e), "a");
  EXPECT_GT(after.size() + 2, e.bufSize);  // it ended because the buffer was full
  EXPECT_TRUE(invariantsHold(e));
}

TEST_F(Search, UndoAfterAReplaceTakesBackTheReplacement) {
  auto e = make("one two one", 0);
  ScriptedUser user(e.get());
  user.find = "two";
  user.replace = "2";
  user.options = 0;
  e->replace();
  EXPECT_EQ(textOf(*e), "one 2 one");
  e->undo();
  EXPECT_EQ(textOf(*e), "one two one");
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(Search, TheClipboardIsSearchedAndReplacedLikeAnyEditor) {
  auto e = make("clip clip", 0);
  e->canUndo = false;
  clipboard = e.get();
  ScriptedUser user(e.get());
  user.find = "clip";
  user.replace = "c";
  user.options = efReplaceAll;
  e->replace();
  EXPECT_EQ(textOf(*e), "c c");
  EXPECT_FALSE(e->modified);
  EXPECT_TRUE(invariantsHold(*e));
}

// Replace-all on random texts with random answers to the prompts, against the plain
// model: the text, the selection, the prompts asked and the messages shown.
TEST_F(Search, ReplaceAllAgreesWithThePlainModel) {
  const std::string alphabet = "aAb_ -\r\n";
  const uint16_t answers[] = {cmYes, cmYes, cmYes, cmNo, cmOK, cmCancel};
  std::mt19937 rng(20);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto word = [&](size_t most) {
    std::string s;
    for (size_t n = pick(most + 1); n > 0; --n) s += alphabet[pick(alphabet.size())];
    return s;
  };
  for (int round = 0; round < 1500; ++round) {
    quilltest::resetEditorsState();
    std::string t = word(80);
    std::string find = word(3);
    if (find.empty()) find = "a";
    const std::string repl = word(3);
    const auto options = static_cast<uint16_t>(pick(16));
    std::deque<uint16_t> script;
    for (int i = 0; i < 40; ++i) script.push_back(answers[pick(6)]);

    std::unique_ptr<TEditor> e;
    if (pick(2)) {
      // A buffer that follows the text, and moves, at every replacement.
      e = std::make_unique<RoundingEditor>(TRect(0, 0, 40, 10), static_cast<uint16_t>(t.size()));
    } else {
      e = std::make_unique<TEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 1024);
    }
    loadText(*e, t, outsideLineBreak(t, pick(t.size() + 1)));
    size_t cur = e->curPtr, selS = cur, selE = cur;
    ScriptedUser user(e.get());
    user.find = find;
    user.replace = repl;
    user.options = options;
    user.prompts = script;
    e->replace();

    // The model.
    const bool all = options & efReplaceAll, prompt = options & efPromptOnReplace;
    int prompts = 0, failed = 0;
    uint16_t answer;
    do {
      answer = cmCancel;
      const auto m = modelSearch(t, find, options, cur);
      if (!m) {
        failed += !all;
        continue;
      }
      selS = m->first;
      selE = cur = m->second;
      answer = cmYes;
      if (prompt) {
        ++prompts;
        answer = script.front();
        script.pop_front();
      }
      if (answer == cmYes) {
        t = t.substr(0, selS) + repl + t.substr(selE);
        cur = selS + repl.size();
        if (cur > 0 && cur < t.size() && t[cur - 1] == '\r' && t[cur] == '\n') ++cur;
        selS = selE = cur;
      }
    } while (answer != cmCancel && all);

    ASSERT_EQ(textOf(*e), t) << round;
    ASSERT_EQ(e->selStart, selS) << round;
    ASSERT_EQ(e->selEnd, selE) << round;
    ASSERT_EQ(user.count(edReplacePrompt), prompts) << round;
    ASSERT_EQ(user.count(edSearchFailed), failed) << round;
    ASSERT_TRUE(invariantsHold(*e)) << round;
  }
}

// --- On the screen.

// Counts its full redraws.
class CountingEditor : public TEditor {
 public:
  using TEditor::TEditor;
  void draw() override {
    ++draws;
    TEditor::draw();
  }
  int draws = 0;
};

class SearchScreen : public quilltest::EditorScreenTest {
 protected:
  // A 40x12 window at the desktop's top left with an editor in its interior: editor
  // cell (x, y) is screen cell (x + 1, y + 2).
  void open(std::string_view text) {
    start();
    auto* win = new TWindow(TRect(0, 0, 40, 12), "Edit", 1);
    TRect r = win->getExtent();
    r.grow(-1, -1);
    editor = new CountingEditor(r, nullptr, nullptr, nullptr, 8192);
    win->insert(editor);
    loadText(*editor, text);
    desktop->insert(win);
  }
  CountingEditor* editor = nullptr;
};

TEST_F(SearchScreen, ThePromptGetsTheCursorsCellWithTheMatchShownSelected) {
  // Line 60 holds a match at column 50, far below the 10-row view and right of its 38
  // columns; line 3 holds one in view.
  std::string t;
  for (int i = 0; i < 100; ++i) {
    std::string line = "line " + std::to_string(i);
    if (i == 3) line += " target";
    if (i == 60) line += std::string(50 - line.size(), '.') + "target";
    t += line + "\r\n";
  }
  open(t);
  ScriptedUser user(editor);
  user.find = "target";
  user.replace = "hit";
  user.options = efPromptOnReplace | efReplaceAll;
  user.prompts = {cmNo, cmNo};
  std::vector<TPoint> cells, deltas;
  user.atPrompt = [&](void* info) {
    const TPoint cell = promptCell(info);
    cells.push_back(cell);
    deltas.push_back(editor->delta);
    editor->resetCursor();  // the terminal's cursor, as the next frame places it
    EXPECT_EQ(host.cursor().x, cell.x);
    EXPECT_EQ(host.cursor().y, cell.y);
    EXPECT_TRUE(host.cursor().visible);
    // The six cells before the cursor show the match, selected.
    EXPECT_EQ(text(cell.x - 6, cell.y, 6), "target");
    for (int x = cell.x - 6; x < cell.x; ++x) EXPECT_EQ(attr(x, cell.y), 0x71) << x;  // blue on gray
    EXPECT_EQ(attr(cell.x, cell.y), 0x1E);                                            // yellow on blue
  };
  editor->replace();
  ASSERT_EQ(cells.size(), 2u);
  // In view: nothing scrolls; the cursor stands after "line 3 target".
  EXPECT_EQ(deltas[0], (TPoint{0, 0}));
  EXPECT_EQ(cells[0], (TPoint{1 + 13, 2 + 3}));
  // Off screen: the match's line comes to the middle row, and the view scrolls right
  // until the cursor stands in its last column.
  EXPECT_EQ(deltas[1], (TPoint{56 - 38 + 1, 60 - 5}));
  EXPECT_EQ(cells[1], (TPoint{1 + 37, 2 + 5}));
}

TEST_F(SearchScreen, KeysAndCommandsReachFindReplaceAndSearchAgain) {
  open("one one one one");
  ScriptedUser user(editor);
  user.find = "one";
  user.replace = "1";
  user.options = efPromptOnReplace;
  user.prompts = {cmYes, cmYes};
  host.pushKey(kbCtrlQ);
  host.pushKey(platform::charKeyCode('f'));
  host.pushCall([&] { EXPECT_EQ(editor->selStart, 0); });
  host.pushKey(kbCtrlL);
  host.pushCall([&] { EXPECT_EQ(editor->selStart, 4); });
  host.pushKey(kbCtrlQ);
  host.pushKey(kbCtrlA);
  host.pushCall([&] { EXPECT_EQ(textOf(*editor), "one one 1 one"); });
  host.pushKey(kbCtrlL);  // search again repeats the replace
  runApp();
  EXPECT_EQ(textOf(*editor), "one one 1 1");
  std::vector<int> dialogs;
  for (const auto& c : user.calls) dialogs.push_back(c.dialog);
  EXPECT_EQ(dialogs, (std::vector<int>{edFind, edReplace, edReplacePrompt, edReplacePrompt}));

  // The Search menu's commands, routed to the focused editor.
  user.calls.clear();
  editor->setCurPtr(0, 0);
  user.options = 0;
  send(commandEvent(cmFind));
  EXPECT_EQ(editor->selStart, 0);
  send(commandEvent(cmSearchAgain));
  EXPECT_EQ(editor->selStart, 4);
  user.options = efReplaceAll;
  editor->setCurPtr(4, 0);
  send(commandEvent(cmReplace));
  EXPECT_EQ(textOf(*editor), "one 1 1 1");
  ASSERT_EQ(user.calls.size(), 2u);
  EXPECT_EQ(user.calls[0].dialog, edFind);
  EXPECT_EQ(user.calls[1].dialog, edReplace);
}

TEST_F(SearchScreen, AReplaceAllWithoutPromptsRedrawsOnce) {
  std::string t;
  for (int i = 0; i < 100; ++i) t += "word word\r\n";
  open(t);
  ScriptedUser user(editor);
  user.find = "word";
  user.replace = "w";
  user.options = efReplaceAll;
  editor->draws = 0;
  editor->replace();
  EXPECT_EQ(editor->draws, 1);
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "w w\r\n";
  EXPECT_EQ(textOf(*editor), expected);
  for (int y = 0; y < editor->size.y - 1; ++y) EXPECT_EQ(text(1, y + 2, 4), "w w ") << y;
}

}  // namespace
