// The edit window on the headless screen: where its parts lie on the frame, its title,
// closing it, the indicator while it is dragged; and the memo as a dialog control.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "editors/editors.h"
#include "framework/button.h"
#include "framework/dialog.h"
#include "framework/scrollbar.h"
#include "framework/streams.h"
#include "platform/keycodes.h"
#include "support/editors/editor_support.h"
#include "support/framework/framework_fixture.h"
#include "support/platform/tempdir.h"

namespace {

using platform::MouseAction;
using quilltest::DialogRecorder;
using quilltest::textOf;

// The tests put edit windows on a headless desktop through open(), drive them with send() or with
// events queued on the host and run by runApp(), then compare screen cells and editor state.
// Window coordinates become screen coordinates by adding one to the row, since the desktop begins
// at screen row 1. A second fixture further down does the same for a memo inside a dialog.
class EditWindowTest : public quilltest::EditorScreenTest {
 protected:
  // A window of the given bounds on the desktop (screen row 1 is its row 0).
  TEditWindow* open(const std::string& name, TRect bounds = TRect(0, 0, 80, 20)) {
    // Only the first call in a test starts the application, so later calls add their windows to
    // the same desktop.
    if (!app) start();
    auto* w = new TEditWindow(bounds, name, wnNoNumber);
    desktop->insert(w);
    return w;
  }
  quilltest::TestBufferHeap heap;
  TempDir tmp;
  DialogRecorder dialogs{cmNo};  // drops the changes of any text still open at the end
};

TEST_F(EditWindowTest, ScrollBarsIndicatorAndEditorLieOnTheFrame) {
  TEditWindow* w = open("");
  EXPECT_TRUE(w->options & ofTileable);
  // The bounds exclude their right and bottom edges, so row 19 is the last of the window's 20
  // rows. The bar starts at column 18 to leave columns 2 to 15 of that line to the indicator.
  EXPECT_EQ(w->editor->hScrollBar->getBounds(), TRect(18, 19, 78, 20));
  EXPECT_EQ(w->editor->vScrollBar->getBounds(), TRect(79, 1, 80, 19));
  EXPECT_EQ(w->editor->indicator->getBounds(), TRect(2, 19, 16, 20));
  EXPECT_EQ(w->editor->getBounds(), TRect(1, 1, 79, 19));
  // Window row 19 is screen row 20, and 14 cells are the indicator's whole width, from 2 up to 16.
  EXPECT_EQ(text(2, 20, 14), "═════ 1:1 ════");
  EXPECT_EQ(text(79, 2, 1), "▲");

  // Only the active window shows them.
  TEditWindow* other = open("", TRect(10, 5, 50, 15));
  EXPECT_FALSE(w->editor->indicator->getState(sfVisible) || w->editor->vScrollBar->getState(sfVisible));
  EXPECT_TRUE(other->editor->indicator->getState(sfVisible));
}

TEST_F(EditWindowTest, TheIndicatorFitsLineNumbersOfSevenDigitsAndMore) {
  TEditWindow* w = open("");
  // Locations count from zero and are shown from one, line before column: {79, 1234566} reads
  // 1234567:80. The colon stays in cell 7 up to five line digits and then moves right; with nine
  // digits and a three-digit column the text fills all 14 cells, mark included, with no spaces
  // left.
  const struct {
    TPoint location;
    bool modified;
    const char* shown;
  } cases[] = {
      {{0, 0}, false, "═════ 1:1 ════"},          {{0, 12344}, false, "═ 12345:1 ════"},
      {{79, 1234566}, false, "═ 1234567:80 ═"},   {{79, 1234566}, true, "☼ 1234567:80 ═"},
      {{255, 123456788}, true, "☼123456789:256"},
  };
  for (const auto& c : cases) {
    w->editor->indicator->setValue(c.location, c.modified);
    EXPECT_EQ(text(2, 20, 14), c.shown);
  }
}

TEST_F(EditWindowTest, TheTitleIsUntitledTheFileNameOrClipboard) {
  TEditWindow* untitled = open("");
  EXPECT_EQ(untitled->getTitle(80), "Untitled");
  TEditWindow* named = open(tmp / "notes.txt");
  EXPECT_EQ(named->getTitle(80), tmp / "notes.txt");
  EXPECT_NE(row(1).find(" " + tmp / "notes.txt" + " "), std::string::npos) << row(1);
  TEditWindow* clip = open("");
  // The window has no file name, so it is this global pointing at its editor that turns the title
  // from "Untitled" into "Clipboard".
  clipboard = clip->editor;
  EXPECT_EQ(clip->getTitle(80), "Clipboard");
}

TEST_F(EditWindowTest, ANameTooLongForTheFrameShowsItsEnd) {
  const std::string name = "/" + std::string(60, 'd') + "/project/notes.txt";
  TEditWindow* w = open(name, TRect(0, 0, 40, 10));
  const std::string top = row(1);
  // Three dots and the last 17 characters make up the 20 allowed. With a width of 2, as checked
  // below, there is no room for dots and only the end of the name is left.
  EXPECT_EQ(w->getTitle(20), "...project/notes.txt");
  EXPECT_NE(top.find(" ...d"), std::string::npos) << top;
  EXPECT_NE(top.find("/project/notes.txt "), std::string::npos) << top;
  EXPECT_EQ(w->getTitle(2), "xt");
}

TEST_F(EditWindowTest, ASavedAsTextShowsItsNewNameAtOnce) {
  TEditWindow* w = open("");
  quilltest::DialogRecorder named;
  const std::string chosen = tmp / "chosen.txt";
  std::string name = tmp / "no/such/dir/chosen.txt";
  // The name is captured by reference, so assigning to it later changes what the next Save as
  // dialog answers. The first path lies in a directory that does not exist, which makes that save
  // fail.
  named.respond = [&name](int dialog, void* info) -> uint16_t {
    if (dialog == edSaveAs) *static_cast<std::string*>(info) = name;
    return cmOK;
  };
  w->editor->insertText("x", 1, false);
  // A Save as that fails keeps the old name, and the title with it.
  send(commandEvent(cmSaveAs));
  EXPECT_NE(row(1).find(" Untitled "), std::string::npos) << row(1);
  EXPECT_TRUE(w->editor->modified);
  name = chosen;
  send(commandEvent(cmSaveAs));
  EXPECT_NE(row(1).find(" " + chosen + " "), std::string::npos) << row(1);
  EXPECT_FALSE(w->editor->modified);
}

TEST_F(EditWindowTest, AStoredIndicatorLoadsShowingTheStartAndNoMark) {
  registerObjects();
  registerEditors();
  TIndicator stored(TRect(2, 19, 16, 20));
  // A position and a mark other than the defaults, so that finding the defaults after loading
  // proves neither one travels with the stream.
  stored.setValue({9, 999}, true);
  TMemoryStream out;
  out.put(&stored);
  TMemoryStream in(out.view());
  std::unique_ptr<TIndicator> loaded(in.getAs<TIndicator>());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(in.status, stOk);
  EXPECT_EQ(loaded->getBounds(), stored.getBounds());
  EXPECT_EQ(loaded->location, TPoint(0, 0));
  EXPECT_FALSE(loaded->modified);
  EXPECT_EQ(loaded->growMode, stored.growMode);
}

TEST_F(EditWindowTest, ClosingTheClipboardOnlyHidesIt) {
  TEditWindow* clip = open("");
  clipboard = clip->editor;
  clip->editor->insertText("kept", 4, true);
  // The key goes through the event loop instead of a direct close(), so its binding is tested
  // along with the hiding.
  host.pushKey(kbAltF3);
  runApp();
  EXPECT_FALSE(clip->getState(sfVisible));
  // The window is still owned by the desktop, which is why clip and its editor can still be read
  // after the close.
  EXPECT_EQ(clip->owner, desktop);
  EXPECT_EQ(textOf(*clip->editor), "kept");
}

TEST_F(EditWindowTest, ClosingAModifiedTextAsksAndCancelKeepsIt) {
  TEditWindow* w = open(tmp.write("f.txt", "text"));
  w->editor->insertText("more ", 5, false);
  dialogs.answer = cmCancel;
  send(commandEvent(cmClose));
  ASSERT_EQ(dialogs.codes(), (std::vector<int>{edSaveModify}));
  EXPECT_EQ(desktop->current, w);

  // Behind another window, the text asked about comes to the front.
  open("", TRect(10, 5, 50, 15));
  // The recorder still answers cmCancel, so validation fails, and asking has made w the current
  // window again. The cmClose sent below therefore reaches w and not the window opened after it.
  EXPECT_FALSE(w->valid(cmQuit));
  EXPECT_EQ(desktop->current, w);

  dialogs.answer = cmNo;
  send(commandEvent(cmClose));
  int windows = 0;
  // The close destroys w, so the pointer must not be used from here on. Counting the edit windows
  // left shows that one of the two has gone; the cast passes over the desktop's other views.
  desktop->forEach([&windows](TView* v) { windows += dynamic_cast<TEditWindow*>(v) != nullptr; });
  EXPECT_EQ(windows, 1);
}

TEST_F(EditWindowTest, WhileDraggedTheIndicatorDrawsSingleLines) {
  open("", TRect(0, 0, 40, 10));
  const int bottom = 10;  // screen row of the window's bottom line
  // Screen row 1 is the window's top line, where a press starts a drag.
  host.pushMouse(MouseAction::Press, 20, 1);
  host.pushMouse(MouseAction::Move, 22, 2, platform::mbLeftButton);
  // The check is queued between the move and the release because the single lines exist only while
  // the drag is running. The indicator has gone from column 2 to 4 and from row 10 to 11.
  host.pushCall([&] { EXPECT_EQ(text(4, bottom + 1, 14), "───── 1:1 ────") << "moved two right, one down"; });
  host.pushMouse(MouseAction::Release, 22, 2, 0);
  runApp();
  EXPECT_EQ(text(4, bottom + 1, 14), "═════ 1:1 ════");
}

class MemoTest : public quilltest::EditorScreenTest {
 protected:
  void SetUp() override {
    EditorScreenTest::SetUp();
    start();
    dialog = new TDialog(TRect(0, 0, 40, 12), "Memo");
    // The memo has no scroll bars or indicator, and its 64-byte buffer fixes the record size the
    // tests below rely on.
    memo = new TMemo(TRect(2, 2, 30, 8), nullptr, nullptr, nullptr, 64);
    dialog->insert(memo);
    button = new TButton(TRect(2, 9, 12, 11), "O~K~", cmOK, bfDefault);
    dialog->insert(button);
    desktop->insert(dialog);
  }
  TDialog* dialog = nullptr;
  TMemo* memo = nullptr;
  TButton* button = nullptr;
};

TEST_F(MemoTest, ItsRecordIsTheLengthAndTheWholeText) {
  quilltest::loadText(*memo, "abc", 1);  // the gap between 'a' and 'b'
  // Two bytes of length and the full 64 of the buffer, however short the text is.
  EXPECT_EQ(memo->dataSize(), 66u);
  auto rec = std::make_unique<TMemoData>();
  // The filler makes every byte that getData writes, or leaves alone, visible in the checks below.
  std::memset(rec.get(), '?', sizeof(TMemoData));
  memo->getData(rec.get());
  EXPECT_EQ(rec->length, 3);
  EXPECT_EQ(std::string(rec->buffer, 3), "abc");
  // The 61 bytes after the three of text are cleared, so no filler remains within the buffer's 64.
  EXPECT_EQ(std::string(rec->buffer + 3, 61), std::string(61, '\0'));
  EXPECT_EQ(rec->buffer[64], '?') << "nothing past bufSize is written";

  std::memcpy(rec->buffer, "new text", 8);
  rec->length = 8;
  memo->setData(rec.get());
  EXPECT_EQ(textOf(*memo), "new text");
  EXPECT_EQ(memo->curPtr, 0);
  EXPECT_FALSE(memo->modified);
  // A record longer than the buffer gives what fits, never more.
  rec->length = 1000;
  memo->setData(rec.get());
  EXPECT_EQ(memo->bufLen, 64);
}

TEST_F(MemoTest, TabMovesTheFocusAndTheTextTakesTheColoursOfTheDialog) {
  quilltest::loadText(*memo, "abc");
  EXPECT_EQ(dialog->current, memo);
  // Screen row 4 is the memo's second line, which is empty here, so the cell shows the plain text
  // colour.
  EXPECT_EQ(host.attrAt(3, 4), 0x30);  // black on cyan
  send(keyEvent(kbTab));
  EXPECT_EQ(dialog->current, button);
  // Tab has moved the focus without being typed into the text.
  EXPECT_EQ(textOf(*memo), "abc");
  send(keyEvent(kbShiftTab));
  EXPECT_EQ(dialog->current, memo);
  send(keyEvent('x'));
  // The cursor is still at the start after the focus has gone away and come back, so the letter
  // lands before "abc".
  EXPECT_EQ(textOf(*memo), "xabc");
}

}  // namespace
