#pragma once
// TEditor: the text editor view. It owns one text, kept in a gap buffer whose gap always
// sits at the cursor, and edits it with a cursor, a selection, undo and the clipboard
// editor. A text and its undo store hold at most maxTextSize bytes together;
// a file editor's buffer grows with its text up to that, while a plain editor's and a
// memo's keep the size they were made with.
//
// Between any two operations it keeps these true:
//  1. bufSize == bufLen + gapLen.
//  2. Buffer offsets [0, curPtr) hold positions [0, curPtr); the gap follows; offsets
//     [curPtr + gapLen, bufSize) hold positions [curPtr, bufLen).
//  3. selStart <= selEnd <= bufLen and curPtr is selStart or selEnd, so the selected
//     bytes are contiguous in the buffer.
//  4. The cursor never stands between a CR and the LF after it.
//  5. The last delCount bytes of the gap are the text deleted since the cursor last
//     moved, in text order (the undo store), and the insCount characters before the
//     cursor were inserted since then; delCount <= gapLen, insCount <= curPtr.
//  6. curPos is the cursor's column (tabs expanded) and line (CRs before it).
//  7. limit.y is the number of CRs plus 1; limit.x is maxLineLength.
//  8. drawPtr is the start of line drawLine.
// A line ends at a CR; CR LF is one line break of two characters, and an LF alone is
// an ordinary character. Tabs stop every 8 columns.
//
// A text has an encoding, decided when it is loaded and never changed by an edit. In a
// UTF-8 text (every new text, the clipboard, a memo, a file whose bytes are UTF-8) a
// character is a grapheme cluster: a UTF-8 character with the marks that follow it, an
// emoji sequence, a flag, CR LF; a byte that is no part of a UTF-8 character is one of
// its own. Every step and every edit goes by whole characters, so the cursor, the
// selection's ends and the gap always stand between two (an edit that joins two, say a
// mark brought next to a letter, takes the cursor past the whole), and columns are
// display cells: a wide character takes two, a mark none. A code page 437 text (any
// other file) is one byte a character, as it always was.
//
// Every change of the text goes through insertBuffer. Screen work is collected in
// updateFlags and done once by the outermost unlock.
//
// Undo: the run of edits since the cursor last moved lives in the gap (invariant 5) and
// is what undo takes back first. An editor that keeps a history (keepHistory: a file
// editor does, a memo does not) turns each run, when it ends, into a step of its
// UndoHistory, so that undo goes on back through the earlier runs and redo brings them
// forward again; a group (beginUndoGroup) makes the runs of one command one step.
//
// Construction: a C++ constructor cannot reach a derived class's overrides, so an
// editor that overrides initBuffer constructs its TEditor part with the deferredBuffer
// form and calls createBuffer() from its own constructor; likewise one that overrides
// doneBuffer calls releaseBuffer() from its own destructor. The load constructors
// (editorstreams.h) follow the same rule.

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "editors/commands.h"
#include "editors/undohistory.h"
#include "framework/view.h"

class TScrollBar;
class TIndicator;

// A position in a text, and every length and buffer offset that goes with one.
using TextPos = uint32_t;
static_assert(std::is_same_v<TextPos, UndoPos>);

// The largest text with its undo store: 1 GiB.
inline constexpr TextPos maxTextSize = TextPos{1} << 30;

// The largest buffer of a memo (a dialog's record holds it), and the largest buffer
// size the stream forms store; PEditBuffer points to the first byte of a buffer.
inline constexpr TextPos maxBufSize = 65520;
using TEditBuffer = char[maxBufSize];
using PEditBuffer = char*;

// The columns over which an editor scrolls horizontally.
inline constexpr int maxLineLength = 256;

// The characters that make up words: digits, letters and the underscore. In a UTF-8
// text it holds for the characters below 128, and the letters and digits of every
// script are word characters too.
extern std::bitset<256> wordChars;

class TEditor;
// The clipboard editor, whose selected text is the clipboard's content; nullptr when
// there is none.
extern TEditor* clipboard;

class TEditor : public TView {
 public:
  // A buffer of aBufSize bytes (at most maxTextSize).
  TEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
          TextPos aBufSize);
  ~TEditor() override;

  // --- Streams (editorstreams.h). A loaded editor has an empty text and stays locked
  // until it is first exposed.
  explicit TEditor(TStream& s);
  void store(TStream& s) const override;

  // --- Buffer life cycle (overridden by the file editor).
  virtual void initBuffer();
  virtual void doneBuffer();
  // Answers whether the buffer now holds at least newSize bytes. An override that
  // resizes keeps the text before the gap at the front and the last
  // bufLen - curPtr + delCount bytes at the back, then sets bufSize and gapLen.
  virtual bool setBufSize(TextPos newSize);
  bool valid(uint16_t command) override;

  // --- The text's encoding.
  enum class Encoding : uint8_t { Utf8, Cp437 };
  bool isUtf8() const { return encoding == Encoding::Utf8; }
  // Takes the encoding that loading gives the text it holds: UTF-8 when its bytes are,
  // code page 437 otherwise.
  void detectEncoding();

  // --- Reading the text (no side effects).
  char bufChar(TextPos p) const { return buffer[bufPtr(p)]; }
  TextPos bufPtr(TextPos p) const { return p < curPtr ? p : p + gapLen; }
  TextPos lineStart(TextPos p) const;
  TextPos lineEnd(TextPos p) const;
  TextPos nextChar(TextPos p) const;
  TextPos prevChar(TextPos p) const;
  TextPos nextLine(TextPos p) const { return nextChar(lineEnd(p)); }
  TextPos prevLine(TextPos p) const { return lineStart(prevChar(p)); }
  TextPos nextWord(TextPos p) const;
  TextPos prevWord(TextPos p) const;
  // Whether p stands between two characters (or at an end of the text).
  bool isCharStart(TextPos p) const;
  // Whether the character at p (p < bufLen) is a word character.
  bool isWordChar(TextPos p) const;
  // The column of target in the line that starts at p: display cells in a UTF-8 text.
  int charPos(TextPos p, TextPos target) const;
  // The position at column target of the line that starts at p, or the line's end; a
  // column inside a tab or a wide character gives the position before it.
  TextPos charPtr(TextPos p, int target) const;
  // The position count lines away from p (negative: up), in p's column if possible.
  TextPos lineMove(TextPos p, int count) const;

  // --- Cursor and selection.
  void setBufLen(TextPos length);
  void setSelect(TextPos newStart, TextPos newEnd, bool curStart);
  void setCurPtr(TextPos p, uint8_t selectMode);
  bool hasSelection() const { return selStart != selEnd; }
  void hideSelect();
  void startSelect();

  // --- Editing. Every change passes through insertBuffer: it replaces the selection
  // with length bytes at offset in the buffer that the pointer variable p designates
  // (read only when the bytes are copied, so a source that moves meanwhile is found).
  // False, with nothing changed, when the buffer cannot hold the result.
  bool insertBuffer(char* const& p, TextPos offset, TextPos length, bool allowUndo, bool selectText);
  bool insertText(const void* text, TextPos length, bool selectText);
  // UTF-8 text as this text's own: as it is into a UTF-8 text, into a code page 437 one
  // what has a form there; the characters without one are left out, and the user hears
  // the bell and is told (edNotInCodePage). False when nothing could go in.
  bool insertUtf8(std::string_view text, bool selectText);
  // The selection of editor, converted to this text's encoding as insertUtf8 does.
  virtual bool insertFrom(TEditor* editor);
  void deleteSelect();
  void deleteRange(TextPos startPtr, TextPos endPtr, bool delSelect);
  void newLine();
  // Takes back the live run as its selection's replacement (the deleted text back and
  // selected, the cursor at its end); with a history and no live run, the newest step
  // before it, and so on back.
  void undo();
  // Brings forward the step undone last, until a new edit drops the steps undone.
  void redo();
  bool canUndoNow() const { return delCount != 0 || insCount != 0 || (history && history->canUndo()); }
  bool canRedoNow() const { return history && history->canRedo(); }
  // Gives the editor a history of its runs behind the live one, within these bounds.
  void keepHistory(size_t maxSteps = UndoHistory::defaultMaxSteps,
                   size_t maxBytes = UndoHistory::defaultMaxBytes);
  const UndoHistory* undoHistory() const { return history.get(); }
  // The runs until endUndoGroup are one step of the history, undone and redone at once,
  // landing on the selection before and after them.
  void beginUndoGroup();
  void endUndoGroup();
  // The text as it stands is the one on disk: not modified, and undo or redo that
  // come back to it make it unmodified again.
  void textSaved();
  bool isClipboard() const { return clipboard == this; }
  // The selection into the clipboard editor and the terminal's clipboard (a copy too
  // large for the terminal's is reported with edClipboardTooLarge); clipCut then
  // deletes it.
  bool clipCopy();
  void clipCut();
  void clipPaste();
  void toggleInsMode();

  // --- Search and replace, with the texts and options shared by all editors.
  void find();
  void replace();
  // Searches for findStr as editorFlags say and, in replace mode, replaces; repeats
  // while replacing all.
  void doSearchReplace();
  // Looks for findText from the cursor to the end of the text, never before the cursor
  // and never wrapping; a match is selected with the cursor at its end.
  bool search(std::string_view findText, uint16_t opts);
  // Asks for a line number (edGoToLine) and moves there; an entry that is not a number
  // is reported (edNotALineNumber) and changes nothing.
  void goToLine();
  // The cursor to the start of a line, counted from 1 (past the last line: the last
  // one), brought into view as a match is.
  void moveToLine(int line);

  // --- Display.
  void draw() override;
  void drawLines(int y, int count, TextPos linePtr);
  // Lays out width cells of the line starting at linePtr: colors has the normal
  // attribute in its low byte and the selected one in its high byte.
  void formatLine(platform::Cell* drawBuf, TextPos linePtr, int width, uint16_t colors);
  TPalette& getPalette() const override;
  void update(uint8_t aFlags);
  void lock() { ++lockCount; }
  void unlock();
  void doUpdate();
  void scrollTo(int x, int y);
  void trackCursor(bool center);
  bool cursorVisible() const { return curPos.y >= delta.y && curPos.y < delta.y + size.y; }
  void changeBounds(const TRect& bounds) override;
  void setState(uint16_t aState, bool enable) override;

  // --- Keys, mouse and commands.
  void handleEvent(TEvent& event) override;
  virtual void convertEvent(TEvent& event);
  TextPos getMousePtr(TPoint mouse);
  virtual void updateCommands();
  void setCmdState(uint16_t command, bool enable);

  TScrollBar* hScrollBar = nullptr;
  TScrollBar* vScrollBar = nullptr;
  TIndicator* indicator = nullptr;
  PEditBuffer buffer = nullptr;
  TextPos bufSize = 0;
  TextPos bufLen = 0;
  TextPos gapLen = 0;
  TextPos selStart = 0;
  TextPos selEnd = 0;
  TextPos curPtr = 0;
  TPoint curPos{};
  TPoint delta{};
  TPoint limit{};
  int drawLine = 0;
  TextPos drawPtr = 0;
  TextPos delCount = 0;
  TextPos insCount = 0;
  bool isValid = false;
  bool canUndo = false;
  bool modified = false;
  bool selecting = false;
  bool overwrite = false;
  bool autoIndent = false;
  uint8_t lockCount = 0;
  uint8_t updateFlags = 0;
  int keyState = 0;
  Encoding encoding = Encoding::Utf8;

 protected:
  struct DeferredBuffer {};
  static constexpr DeferredBuffer deferredBuffer{};
  // Constructs without a buffer; the derived constructor then calls createBuffer().
  TEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
          TextPos aBufSize, DeferredBuffer);
  // Loads the editor's fields without a buffer; the derived constructor then calls
  // createBuffer().
  TEditor(TStream& s, DeferredBuffer);
  // Obtains the buffer through initBuffer and starts with an empty text; reports
  // edOutOfMemory and leaves the editor invalid when there is none.
  void createBuffer();
  // Releases the buffer through doneBuffer once and forgets it.
  void releaseBuffer();
  // setBufLen for a text whose line breaks (CRs) the caller counted as it placed it.
  void setBufLen(TextPos length, int lineBreaks);

 private:
  int lineToDraw = 0;  // the line of a pending ufLine

  // Where a scan may take a match: anywhere, or only as a whole word, with no word
  // character beside it; before is the byte just before the block (-1 when the block
  // starts the text).
  struct Place {
    bool wholeWord = false;
    int before = -1;
  };
  // The offset of the first match of pattern in the size bytes at block, or SIZE_MAX:
  // compared exactly (scan) or with the ASCII letters of both folded to upper case
  // (iScan). scan never finds an empty pattern; iScan finds it at the first offset
  // that fits the place.
  static size_t scan(const char* block, size_t size, std::string_view pattern, Place place);
  static size_t iScan(const char* block, size_t size, std::string_view pattern, Place place);
  // The scan of a UTF-8 text, the block being the text from the cursor on: matches
  // between whole characters only; without regard to case, every script's letters
  // folded; as whole words, by the word characters of every script. length is the
  // match's length in the text's bytes.
  size_t utf8Scan(const char* block, size_t count, std::string_view pattern, bool folded, bool wholeWord,
                  size_t& length) const;

  // replaceStr in place of the selected match, as this text's bytes; a replacement
  // with characters that have no form in a code page 437 text is refused (and told).
  bool insertReplacement();

  // The paths of handleEvent. Pasted text lands as it was: it never runs key commands
  // or ends a prefix's second key, a line break gets no indentation, and nothing is
  // typed over; answers whether ch was taken. In a code page 437 text the characters
  // of a paste that have no form there are told about once, when the paste ends.
  bool insertPasted(char32_t ch, bool pasteEnds);
  // Places the cursor at the mouse press (whole lines after a double click) and, while
  // the button is held, extends the selection to the mouse; a repeat outside the view
  // scrolls it a line or column that way.
  void dragCursor(TEvent& event, uint8_t selectMode);
  // Runs a command of the editor's command tables, keeping the cursor in view after an
  // editing command; false when the command is not the editor's.
  bool runCommand(uint16_t command, uint8_t selectMode, bool centerCursor);
  void checkScrollBar(const TEvent& event, TScrollBar* p, int& d);
  // The line break, with the leading blanks of the line before it when indent is set.
  void insertLineBreak(bool indent);
  void typeChar(char32_t ch, bool overType, bool centerCursor);
  // The character as bytes of this text, or nothing when it has no form in it.
  bool charBytes(char32_t ch, std::string& bytes) const;
  // In a code page 437 text, where a mark has no byte of its own: the byte of the
  // character that the one before the cursor composes to with it (e and U+0301 give
  // é), if that has a form there. Decomposed text then goes in as the clipboard's
  // conversion puts it.
  std::optional<uint8_t> composedBefore(char32_t mark) const;
  // Rings the bell and tells the user of characters left out of a code page 437 text;
  // tellPasteRefusals does so for those of the last paste, if any.
  void tellRefused(std::string_view first, size_t count);
  void tellPasteRefusals();
  // The contiguous bytes from p up to the gap or the end of the text: a character at p
  // lies whole in them.
  std::string_view bytesFrom(TextPos p) const {
    return p < curPtr ? std::string_view(buffer + p, curPtr - p)
                      : std::string_view(buffer + p + gapLen, bufLen - std::min(p, bufLen));
  }
  bool insertCore(char* const& p, TextPos offset, TextPos length, bool allowUndo, bool selectText,
                  bool mendLineBreak);
  // When an edit left the cursor inside a character (between a CR and the LF after it,
  // or in a UTF-8 text before a mark that now joins the character before it), moves it
  // past the rest of that character, keeping the undo run whole while it records
  // (recording) and there is room; a selected insertion's start goes back to the start
  // of the character it joined.
  bool mendSplitLineBreak(bool recording, bool selectText);

  // Characters of a paste refused so far, told about when the paste ends.
  std::string refusedFirst;
  size_t refusedCount = 0;
  // Makes the live run (if any) a step of the history and empties it.
  void commitRun();
  UndoSelection selection() const { return {selStart, selEnd, curPtr == selStart && selStart != selEnd}; }
  // Applies the next step to undo (or redo) and keeps the step that goes the other way;
  // nothing changes when the buffer cannot hold the text on the way.
  void applyStep(bool undoing);

  std::unique_ptr<UndoHistory> history;
  bool applyingStep = false;  // the edits being made are a step's, not new ones
};
