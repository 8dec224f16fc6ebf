// The editor family on streams: the exact forms, an edit window and a memo in a dialog
// coming back the same through memory and file streams, a file editor reloading its
// file as it may have changed since, and malformed or cut streams refused without a
// trace.
#include "editors/editorstreams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "buffers/buffers.h"
#include "editors/editors.h"
#include "framework/button.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/label.h"
#include "framework/scrollbar.h"
#include "platform/keycodes.h"
#include "support/editors/editor_support.h"
#include "support/framework/framework_fixture.h"
#include "support/platform/tempdir.h"

namespace {

namespace fs = std::filesystem;
using quilltest::DialogRecorder;
using quilltest::invariantsHold;
using quilltest::textOf;

std::string word(uint16_t w) { return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; }

void setWord(std::string& bytes, size_t at, uint16_t w) { bytes.replace(at, 2, word(w)); }

// The bytes store writes for a view, as put() writes them: the type number first.
std::string stored(const TView* p) {
  TMemoryStream s;
  s.put(p);
  EXPECT_EQ(s.status, stOk);
  return std::string(s.view());
}

// The size of the TView form: six words of geometry, two bytes, four words.
constexpr size_t viewForm = 22;
// Where an editor's own fields begin in what stored() gives, and its bufSize.
constexpr size_t editorFields = 2 + viewForm;
constexpr size_t bufSizeAt = editorFields + 6;

enum class Via { Memory, File };

class EditorStreams : public quilltest::EditorScreenTest {
 protected:
  void SetUp() override {
    EditorScreenTest::SetUp();
    registerDialogs();
    registerEditors();
    start();
  }

  // p stored and loaded again through a memory stream or a file.
  template <class T>
  std::unique_ptr<T> roundTrip(const TView* p, Via via) {
    if (via == Via::Memory) {
      TMemoryStream s;
      s.put(p);
      s.setPos(0);
      return checked(s, s.getAs<T>());
    }
    const std::string path = tmp / "view.stm";
    {
      TFileStream out(path, stCreate);
      out.put(p);
      out.close();
      EXPECT_EQ(out.status, stOk);
    }
    TFileStream in(path, stOpenRead);
    return checked(in, in.getAs<T>());
  }
  template <class T>
  static std::unique_ptr<T> checked(TStream& s, T* p) {
    EXPECT_EQ(s.status, stOk) << "errorInfo " << s.errorInfo;
    EXPECT_EQ(s.remaining(), 0u);
    return std::unique_ptr<T>(p);
  }

  // Loading bytes must fail with code, answer nil and keep no block of the buffer heap.
  void refused(std::string_view bytes, int code) {
    const uint16_t heapTop = bufHeapPtr;
    TMemoryStream s(bytes);
    TView* p = s.get();
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(s.status, code);
    delete p;
    EXPECT_EQ(bufHeapPtr, heapTop) << "a refused file editor kept its block";
  }

  // Every cell of the screen, character and colour.
  std::string screen() const {
    std::string cells;
    for (int y = 0; y < 25; ++y) {
      cells += row(y) + "\n";
      for (int x = 0; x < 80; ++x) cells += static_cast<char>(attr(x, y));
    }
    return cells;
  }
  // The screen with w alone on the desktop.
  std::string shown(TWindow* w) {
    desktop->insert(w);
    std::string cells = screen();
    desktop->remove(w);
    return cells;
  }

  // A file editor alone on the text of a file, with a selection.
  std::unique_ptr<TFileEditor> fileEditor(const std::string& path, TextPos start, TextPos end,
                                          bool curStart) {
    auto e = std::make_unique<TFileEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, path);
    e->setSelect(start, end, curStart);
    return e;
  }

  quilltest::TestBufferHeap heap;
  TempDir tmp;
  DialogRecorder dialogs{cmNo};  // drops the changes of any text still open at the end
};

TEST_F(EditorStreams, RegisterEditorsMakesTheFiveRecords) {
  registerEditors();  // a second time changes nothing
  struct Case {
    uint16_t number;
    const TStreamRec* rec;
    const std::type_info& type;
  } cases[] = {{70, &rEditor, typeid(TEditor)},
               {71, &rMemo, typeid(TMemo)},
               {72, &rFileEditor, typeid(TFileEditor)},
               {73, &rIndicator, typeid(TIndicator)},
               {74, &rEditWindow, typeid(TEditWindow)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(findStreamRec(c.number), c.rec);
    EXPECT_EQ(findStreamRec(c.type), c.rec);
  }
}

TEST_F(EditorStreams, TheFormsHoldExactlyTheirFieldsInOrder) {
  auto viewData = [](const TView& v) {
    TMemoryStream s;
    v.TView::store(s);
    return std::string(s.view());
  };
  const std::string noPeers(6, '\0');

  // A plain editor: no text; the mode is the cursor's shape in the view data.
  TEditor plain(TRect(1, 2, 30, 8), nullptr, nullptr, nullptr, 300);
  plain.canUndo = false;
  plain.toggleInsMode();
  EXPECT_EQ(stored(&plain), word(70) + viewData(plain) + noPeers + word(300) + '\0');
  auto editor = roundTrip<TEditor>(&plain, Via::Memory);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getBounds(), plain.getBounds());
  EXPECT_EQ(editor->bufSize, 300);
  EXPECT_FALSE(editor->canUndo);
  EXPECT_TRUE(editor->overwrite);
  EXPECT_EQ(editor->bufLen, 0);
  EXPECT_TRUE(editor->valid(cmValid));

  // A memo: its text contiguous, wherever the gap was.
  TMemo memo(TRect(2, 2, 30, 8), nullptr, nullptr, nullptr, 64);
  quilltest::loadText(memo, "abc\r\ndef", 3);
  EXPECT_EQ(stored(&memo), word(71) + viewData(memo) + noPeers + word(64) + '\x01' + word(8) + "abc\r\ndef");

  // A file editor: its name and selection, no text.
  const std::string path = tmp.write("form.txt", "abc\ndef\n");
  auto file = fileEditor(path, 1, 3, false);
  EXPECT_EQ(stored(file.get()), word(72) + viewData(*file) + noPeers + word(4096) + '\x01' +
                                    static_cast<char>(path.size()) + path + word(1) + word(3) + word(3));
  // A name longer than its length byte can count has no stored form, however long a
  // name the editor itself may hold.
  file->fileName = "/" + std::string(200, 'n') + "/" + std::string(100, 'n');
  TMemoryStream s;
  s.put(file.get());
  EXPECT_EQ(s.status, stBadData);

  // An edit window: the window's form, then its editor's index.
  TEditWindow w(TRect(0, 0, 60, 15), "", 2);
  TMemoryStream windowData;
  w.TWindow::store(windowData);
  EXPECT_EQ(stored(&w),
            word(74) + std::string(windowData.view()) + word(static_cast<uint16_t>(w.indexOf(w.editor))));
}

// The forms keep their words: a cursor or selection past what a word holds is stored
// as the start (the text comes from the file, which reloads whole), a buffer over a
// word as 65520; positions a word holds are kept in a large text too.
TEST_F(EditorStreams, PositionsAndSizesBeyondAWordKeepTheForms) {
  std::string lines;
  for (int i = 0; lines.size() < 200000; ++i) lines += "line " + std::to_string(i) + "\n";
  const std::string path = tmp.write("large.txt", lines);
  const std::string tail = word(65520) + '\x01' + static_cast<char>(path.size()) + path;
  const struct {
    TextPos start, end;
    bool curStart;
    TextPos kept[3];  // selStart, selEnd, curPtr after loading
  } cases[] = {
      {100000, 100010, false, {0, 0, 0}},
      {10, 100000, true, {0, 0, 0}},
      {65530, 65535, false, {65530, 65535, 65535}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    auto e = fileEditor(path, c.start, c.end, c.curStart);
    ASSERT_GT(e->bufSize, 0xFFFFu);
    const std::string bytes = stored(e.get());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size() - 6), tail + word(static_cast<uint16_t>(c.kept[0])) +
                                                                word(static_cast<uint16_t>(c.kept[1])) +
                                                                word(static_cast<uint16_t>(c.kept[2])));
    TMemoryStream s(bytes);
    std::unique_ptr<TFileEditor> loaded(s.getAs<TFileEditor>());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(s.status, stOk);
    EXPECT_EQ(loaded->fileText(), lines);
    EXPECT_EQ(loaded->bufSize, e->bufSize);
    EXPECT_EQ((std::vector<TextPos>{loaded->selStart, loaded->selEnd, loaded->curPtr}),
              (std::vector<TextPos>{c.kept[0], c.kept[1], c.kept[2]}));
    EXPECT_TRUE(invariantsHold(*loaded));
  }

  TEditor plain(TRect(1, 2, 30, 8), nullptr, nullptr, nullptr, 200000);
  auto editor = roundTrip<TEditor>(&plain, Via::Memory);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->bufSize, maxBufSize);
}

TEST_F(EditorStreams, AnEditWindowComesBackWithItsFileSelectionAndPicture) {
  const std::string path = tmp.write("notes.txt", "first line\nsecond line\nthird line\n");
  for (Via via : {Via::Memory, Via::File}) {
    SCOPED_TRACE(via == Via::Memory ? "memory" : "file");
    auto w = std::make_unique<TEditWindow>(TRect(5, 2, 65, 18), path, 3);
    TFileEditor* e = w->editor;
    e->setSelect(12, 18, true);  // "second", the cursor at its start
    // Stored while it is the active window, its companions showing.
    desktop->insert(w.get());
    const std::string original = screen();
    EXPECT_NE(original.find(" " + path + " "), std::string::npos);
    EXPECT_NE(original.find(" 2:1 "), std::string::npos);
    auto copy = roundTrip<TEditWindow>(w.get(), via);
    desktop->remove(w.get());
    ASSERT_NE(copy, nullptr);
    TFileEditor* c = copy->editor;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(copy->getBounds(), w->getBounds());
    EXPECT_EQ(copy->number, 3);
    EXPECT_EQ(copy->options, w->options);
    EXPECT_EQ(copy->indexOf(c), w->indexOf(e));
    EXPECT_EQ(copy->indexOf(c->hScrollBar), w->indexOf(e->hScrollBar));
    EXPECT_EQ(copy->indexOf(c->vScrollBar), w->indexOf(e->vScrollBar));
    EXPECT_EQ(copy->indexOf(c->indicator), w->indexOf(e->indicator));
    EXPECT_EQ(c->indicator->getBounds(), e->indicator->getBounds());
    EXPECT_FALSE(c->hScrollBar->getState(sfVisible) || c->indicator->getState(sfVisible))
        << "the companions wait for the window to be active";
    EXPECT_EQ(c->fileName, path);
    EXPECT_EQ(textOf(*c), textOf(*e));
    EXPECT_EQ(c->lineEnds, TFileEditor::LineEnds::Unix);
    EXPECT_EQ((std::vector<TextPos>{c->selStart, c->selEnd, c->curPtr}), (std::vector<TextPos>{12, 18, 12}));
    EXPECT_EQ(c->bufSize, e->bufSize);
    EXPECT_FALSE(c->modified);
    EXPECT_TRUE(invariantsHold(*c));
    EXPECT_EQ(c->lockCount, 1) << "locked until first exposed";

    EXPECT_EQ(shown(copy.get()), original);
    EXPECT_EQ(c->lockCount, 0);

    // It edits and saves as a window that was just made.
    desktop->insert(copy.get());
    send(keyEvent('2'));
    EXPECT_EQ(text(7, 18, 1), "☼") << "the modified mark on the bottom line";
    send(commandEvent(cmSave));
    EXPECT_EQ(slurp(path), "first line\n2 line\nthird line\n");
    EXPECT_TRUE(dialogs.calls.empty());
    desktop->remove(copy.get());
    tmp.write("notes.txt", "first line\nsecond line\nthird line\n");
  }
}

TEST_F(EditorStreams, ALoadedWindowTitlesItselfAndActsAsTheClipboard) {
  auto untitled = std::make_unique<TEditWindow>(TRect(0, 0, 60, 15), "", wnNoNumber);
  untitled->editor->canUndo = false;
  auto copy = roundTrip<TEditWindow>(untitled.get(), Via::Memory);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getTitle(80), "Untitled");
  EXPECT_FALSE(copy->editor->canUndo);

  // Made the clipboard, it takes copies, shows its own title and only hides on close.
  TEditWindow* clip = copy.release();
  desktop->insert(clip);
  clipboard = clip->editor;
  EXPECT_EQ(clip->getTitle(80), "Clipboard");
  auto* other = new TEditWindow(TRect(2, 2, 50, 12), "", 1);
  desktop->insert(other);
  other->editor->insertText("copied", 6, true);
  send(keyEvent(kbCtrlIns));
  EXPECT_EQ(textOf(*clipboard), "copied");
  clip->close();
  EXPECT_EQ(clip->owner, desktop);
  EXPECT_FALSE(clip->getState(sfVisible));
}

TEST_F(EditorStreams, AMemoInADialogComesBackWithItsText) {
  for (Via via : {Via::Memory, Via::File}) {
    SCOPED_TRACE(via == Via::Memory ? "memory" : "file");
    auto d = std::make_unique<TDialog>(TRect(10, 3, 50, 16), "Notes");
    auto* memo = new TMemo(TRect(2, 3, 30, 9), nullptr, nullptr, nullptr, 64);
    d->insert(memo);
    d->insert(new TLabel(TRect(2, 2, 10, 3), "~N~otes", memo));
    d->insert(new TButton(TRect(2, 10, 12, 12), "O~K~", cmOK, bfDefault));
    quilltest::loadText(*memo, "abc\r\ndef", 6);
    const std::string original = shown(d.get());
    EXPECT_NE(original.find("abc"), std::string::npos);

    auto copy = roundTrip<TDialog>(d.get(), via);
    ASSERT_NE(copy, nullptr);
    auto* m = dynamic_cast<TMemo*>(copy->at(d->indexOf(memo)));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(textOf(*m), "abc\r\ndef");
    EXPECT_EQ((std::vector<TextPos>{m->selStart, m->selEnd, m->curPtr}), (std::vector<TextPos>{0, 0, 0}))
        << "the cursor at the start, nothing selected";
    EXPECT_EQ(m->bufSize, 64);
    EXPECT_FALSE(m->modified);
    EXPECT_TRUE(invariantsHold(*m));
    auto* label = dynamic_cast<TLabel*>(copy->at(d->indexOf(memo) + 1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->link, m);
    std::string a(memo->dataSize(), '\0'), b(m->dataSize(), '?');
    memo->getData(a.data());
    m->getData(b.data());
    EXPECT_EQ(b, a) << "the same data record";
    EXPECT_EQ(shown(copy.get()), original);
  }

  // With no memory for its buffer, a memo passes over its text and stays empty; what
  // follows it on the stream still loads.
  TMemo memo(TRect(0, 0, 30, 8), nullptr, nullptr, nullptr, 64);
  quilltest::loadText(memo, "lost text");
  TView after(TRect(1, 2, 3, 4));
  TMemoryStream s;
  s.put(&memo);
  s.put(&after);
  s.setPos(0);
  host.setLowMemory(true);
  dialogs.calls.clear();
  std::unique_ptr<TMemo> m(s.getAs<TMemo>());
  host.setLowMemory(false);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(dialogs.codes(), std::vector<int>{edOutOfMemory});
  EXPECT_FALSE(m->valid(cmValid));
  EXPECT_EQ(m->bufLen, 0);
  std::unique_ptr<TView> next(s.get());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->getBounds(), after.getBounds());
  EXPECT_EQ(s.status, stOk);
}

TEST_F(EditorStreams, AFileEditorReloadsItsFileAsItIsNow) {
  // Stored with "two" selected (positions 5 to 8 of "one\r\ntwo\r\n..."), the cursor at
  // its end; then the file changes.
  const std::string original = "one\ntwo\nthree\n";
  // clang-format off
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;
    std::string text;  // as the buffer holds it
    TextPos bufSize;
    bool keepsSelection;
    std::vector<int> dialogs;
  } cases[] = {
      {"unchanged", [](const std::string&) {}, "one\r\ntwo\r\nthree\r\n", 4096, true, {}},
      {"grown", [](const std::string& p) { std::ofstream(p, std::ios::app) << "four\n"; },
       "one\r\ntwo\r\nthree\r\nfour\r\n", 4096, true, {}},
      {"shrunk below the selection's end", [](const std::string& p) { std::ofstream(p) << "one\n"; }, "one\r\n",
       4096, false, {}},
      {"the end now between a CR and its LF", [](const std::string& p) { std::ofstream(p) << "onetwoX\nmore"; },
       "onetwoX\r\nmore", 4096, false, {}},
      {"a DOS file, the end between CR and LF", [](const std::string& p) { std::ofstream(p) << "abcdefg\r\n"; },
       "abcdefg\r\n", 4096, false, {}},
      {"removed", [](const std::string& p) { fs::remove(p); }, "", 0, false, {}},
      {"over the largest text", [](const std::string& p) { fs::resize_file(p, uint64_t{maxTextSize} + 1); }, "",
       0, false, {edTooLarge}},
      {"a directory now", [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       "", 0, false, {edReadError}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tmp.write("f.txt", original);
    std::string bytes = stored(fileEditor(path, 5, 8, false).get());
    c.change(path);
    dialogs.calls.clear();
    TMemoryStream s(bytes);
    std::unique_ptr<TFileEditor> e(s.getAs<TFileEditor>());
    ASSERT_NE(e, nullptr) << "a file that changed is no fault of the stream";
    EXPECT_EQ(s.status, stOk);
    EXPECT_EQ(dialogs.codes(), c.dialogs);
    EXPECT_EQ(e->valid(cmValid), c.dialogs.empty());
    EXPECT_EQ(e->fileName, path);
    EXPECT_EQ(textOf(*e), c.text);
    EXPECT_EQ(e->bufSize, c.bufSize) << "the block follows the text as it is now";
    const std::vector<TextPos> selection{e->selStart, e->selEnd, e->curPtr};
    EXPECT_EQ(selection,
              c.keepsSelection ? std::vector<TextPos>({5, 8, 8}) : std::vector<TextPos>({0, 0, 0}));
    EXPECT_TRUE(invariantsHold(*e));
    fs::remove_all(path);
  }

  // The name goes through the same expansion: a relative name that grows past what the
  // form can hold once the current directory is put before it is bad data, since
  // store could not write it again, and no file is touched. An editor stored untitled
  // loads empty.
  auto untitled = fileEditor("", 0, 0, false);
  for (const std::string& relative : {std::string(255, 'n'), std::string(254, 'n')}) {
    untitled->fileName = relative;
    dialogs.calls.clear();
    TMemoryStream grown(stored(untitled.get()));
    EXPECT_EQ(grown.getAs<TFileEditor>(), nullptr);
    EXPECT_EQ(grown.status, stBadData);
    EXPECT_TRUE(dialogs.calls.empty());
  }
  untitled->fileName.clear();
  dialogs.calls.clear();
  std::unique_ptr<TFileEditor> e(TMemoryStream(stored(untitled.get())).getAs<TFileEditor>());
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->valid(cmValid));
  EXPECT_EQ(e->fileName, "");
  EXPECT_EQ(e->bufLen, 0);
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(EditorStreams, FormsThatStoreCannotWriteAreRefused) {
  TEditor plain(TRect(0, 0, 30, 8), nullptr, nullptr, nullptr, 100);
  TMemo memo(TRect(0, 0, 30, 8), nullptr, nullptr, nullptr, 64);
  quilltest::loadText(memo, "abc");
  const std::string path = tmp.write("f.txt", "one\ntwo\n");
  auto file = fileEditor(path, 2, 4, true);
  const size_t memoLength = bufSizeAt + 3;
  const size_t fileSelection = bufSizeAt + 3 + 1 + path.size();
  struct Case {
    const char* what;
    const TView* view;
    size_t at;
    uint16_t value;
    int status;
  } cases[] = {
      {"an editor's buffer over 65520", &plain, bufSizeAt, 65521, stBadData},
      {"a memo's buffer over 65520", &memo, bufSizeAt, 0xFFFF, stBadData},
      {"a memo text longer than its buffer", &memo, memoLength, 65, stBadData},
      {"a memo text longer than the stream", &memo, memoLength, 64, stReadError},
      {"a file editor's buffer over 65520", file.get(), bufSizeAt, 65521, stBadData},
      {"a selection that ends before it starts", file.get(), fileSelection, 5, stBadData},
      {"a cursor at neither end of the selection", file.get(), fileSelection + 4, 3, stBadData},
      {"a peer reference from an editor stored alone", file.get(), editorFields, 1, stBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = stored(c.view);
    std::unique_ptr<TView> good(TMemoryStream(bytes).get());
    EXPECT_NE(good, nullptr) << "the form as stored loads";
    setWord(bytes, c.at, c.value);
    refused(bytes, c.status);
  }

  // An edit window's editor reference: nil, or a view that is not a file editor.
  TEditWindow w(TRect(0, 0, 60, 15), path, 1);
  const std::string bytes = stored(&w);
  for (TView* target :
       std::initializer_list<TView*>{nullptr, w.frame, w.editor->indicator, w.editor->vScrollBar}) {
    SCOPED_TRACE(target ? typeid(*target).name() : "nil");
    std::string bad = bytes;
    setWord(bad, bad.size() - 2, static_cast<uint16_t>(w.indexOf(target)));
    refused(bad, stBadData);
  }
  // The editor's companion references are checked for their types as well. The editor
  // is the window's front view, the first one stored.
  const size_t editorAt = 2 + viewForm + 2;
  ASSERT_EQ(bytes.substr(editorAt, 2), word(72));
  std::string bad = bytes;
  setWord(bad, editorAt + 2 + viewForm, static_cast<uint16_t>(w.indexOf(w.editor->indicator)));
  refused(bad, stBadData);
}

TEST_F(EditorStreams, EveryCutIsRefused) {
  auto w = std::make_unique<TEditWindow>(TRect(0, 0, 60, 15), tmp.write("f.txt", "some text\n"), 1);
  w->editor->setSelect(2, 4, false);
  auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 12), "Memo");
  auto* memo = new TMemo(TRect(2, 2, 30, 8), nullptr, nullptr, nullptr, 64);
  quilltest::loadText(*memo, "memo text");
  d->insert(memo);
  for (const TView* p : std::initializer_list<const TView*>{w.get(), d.get()}) {
    const std::string good = stored(p);
    for (size_t cut = 0; cut < good.size(); ++cut) {
      SCOPED_TRACE(cut);
      refused(good.substr(0, cut), stReadError);
    }
  }
  // A file editor cut short touches no file: this one would report its file unreadable.
  const std::string path = tmp.write("g.txt", "text\n");
  const std::string good = stored(fileEditor(path, 0, 0, false).get());
  fs::remove(path);
  fs::create_directory(path);
  for (size_t cut = 0; cut < good.size(); ++cut) refused(good.substr(0, cut), stReadError);
  EXPECT_TRUE(dialogs.calls.empty());
}

}  // namespace
