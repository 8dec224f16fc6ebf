// Feeds bytes to TStream::get with every framework and editor type registered. The
// first byte chooses how: as they are, or as patches to a stored sample (a dialog with
// every control, a desktop with a window, a menu bar, a status line, an edit window on
// a sample file, a dialog with a memo and a plain editor), so that corruption also
// reaches deep into well-formed objects. Aborts when a loaded object does not store
// again, or when what it stores does not load back to the same bytes, when a loaded
// editor breaks what its buffer keeps true, or when a buffer-heap block outlives the
// file editor that took it; the sanitizers catch reads and writes outside any buffer
// and leaks of what a refused stream built. A loaded view is also drawn on a headless
// screen, so that no field a stream can set makes a view draw out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "buffers/buffers.h"
#include "editors/editors.h"
#include "framework/application.h"
#include "framework/button.h"
#include "framework/cluster.h"
#include "framework/desktop.h"
#include "framework/dialog.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "framework/listviewer.h"
#include "framework/menus.h"
#include "framework/scrollbar.h"
#include "framework/statictext.h"
#include "framework/statusline.h"
#include "framework/streams.h"
#include "platform/headless.h"
#include "platform/keycodes.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

class FuzzApp : public TApplication {
 public:
  FuzzApp() { initProgram(); }
};

std::string storeOf(const TView* p) {
  TMemoryStream s;
  s.put(p);
  check(s.status == stOk);
  return std::string(s.view());
}

std::string sampleDialog() {
  auto* d = new TDialog(TRect(0, 0, 60, 20), "Sample");
  d->standardScrollBar(sbVertical);
  d->insert(new TStaticText(TRect(2, 1, 30, 3),
                            "\x03"
                            "Centred text\rand more"));
  auto* input = new TInputLine(TRect(12, 4, 30, 5), 20);
  input->setText("hello");
  d->insert(input);
  d->insert(new THistory(TRect(30, 4, 33, 5), input, 3));
  d->insert(new TLabel(TRect(2, 4, 11, 5), "~N~ame", input));
  d->insert(new TCheckBoxes(TRect(2, 6, 20, 9), {"~A~", "~B~", "~C~"}));
  d->insert(new TRadioButtons(TRect(22, 6, 40, 8), {"~O~ne", "~T~wo"}));
  auto* bar = new TScrollBar(TRect(28, 10, 29, 15));
  d->insert(bar);
  auto* list = new TListBox(TRect(2, 10, 28, 15), 2, bar);
  list->newList({"apple", "banana", "cherry", "date", "elderberry", "fig", "grape"});
  d->insert(list);
  d->insert(new TButton(TRect(2, 16, 12, 18), "~O~K", cmOK, bfDefault));
  d->insert(new TParamText(TRect(32, 16, 58, 17)));
  std::string bytes = storeOf(d);
  delete d;
  return bytes;
}

std::string sampleDesktop() {
  TDesktop d(TRect(0, 1, 80, 24));
  auto* w = new TWindow(TRect(2, 2, 40, 12), "Window", 1);
  w->standardScrollBar(sbHorizontal);
  d.insert(w);
  return storeOf(&d);
}

std::string sampleMenuBar() {
  TMenuBar bar(
      TRect(0, 0, 80, 1),
      newMenu(newSubMenu(
          "~F~ile", 0,
          newMenu(newItem("~O~pen", "F3", kbF3, 100, 0,
                          newLine(newSubMenu("~M~ore", 0, newMenu(newItem("~D~eep", "", 0, 101, 0)))))),
          newItem("~H~elp", "", kbF1, cmHelp, 0))));
  return storeOf(&bar);
}

// The file the sample edit window shows: DOS line ends, so that a patched selection
// can fall between a CR and its LF.
const std::string& sampleFile() {
  // Never destroyed, so that it outlives the exit handler that removes the file.
  static const std::string& path = *[] {
    auto* p = new std::string((std::filesystem::temp_directory_path() / "quill-stream-fuzz.txt").string());
    std::ofstream(*p, std::ios::binary) << "first line\r\nsecond line\r\n\tthird\r\n\r\nlast";
    std::atexit([] { std::filesystem::remove(sampleFile()); });
    return p;
  }();
  return path;
}

std::string sampleEditWindow() {
  TEditWindow w(TRect(0, 0, 60, 15), sampleFile(), 2);
  w.editor->setSelect(3, 14, false);
  return storeOf(&w);
}

std::string sampleMemoDialog() {
  TDialog d(TRect(0, 0, 50, 16), "Memo");
  auto* memo = new TMemo(TRect(2, 2, 30, 8), nullptr, nullptr, nullptr, 128);
  d.insert(memo);
  const char text[] = "memo\r\ntext\tand more";
  memo->insertText(text, sizeof text - 1, false);
  d.insert(new TLabel(TRect(2, 1, 10, 2), "~M~emo", memo));
  auto* bar = new TScrollBar(TRect(48, 9, 49, 14));
  d.insert(bar);
  d.insert(new TEditor(TRect(2, 9, 40, 14), nullptr, bar, nullptr, 200));
  return storeOf(&d);
}

// What every editor keeps true of its buffer (editor.h), for each editor in v.
void checkEditors(TView* v) {
  if (auto* g = dynamic_cast<TGroup*>(v)) g->forEach(checkEditors);
  auto* e = dynamic_cast<TEditor*>(v);
  if (!e) return;
  // A file editor's buffer holds its file, which may be any size up to the largest text.
  check(uint64_t{e->bufLen} + e->delCount <= maxTextSize && e->bufLen + e->gapLen == e->bufSize);
  check(dynamic_cast<TFileEditor*>(e) || e->bufSize <= maxBufSize);
  check(e->selStart <= e->selEnd && e->selEnd <= e->bufLen);
  check(e->curPtr == e->selStart || e->curPtr == e->selEnd);
  check(e->curPtr == 0 || e->nextChar(e->curPtr - 1) == e->curPtr);
  check(e->bufLen == 0 || e->buffer);
}

std::string sampleStatusLine() {
  TStatusLine line(
      TRect(0, 24, 80, 25),
      newStatusDef(0, 10, newStatusKey("~Alt-X~ Exit", kbAltX, cmQuit, newStatusKey("", kbF10, cmMenu)),
                   newStatusDef(11, 0xFFFF, newStatusKey("~F1~ Help", kbF1, cmHelp))));
  return storeOf(&line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::HeadlessPlatform host(80, 25);
  static std::vector<std::string> samples = [] {
    platform::setHost(&host);
    registerDialogs();
    registerMenus();
    registerEditors();
    bufHeapSize = 16384;  // room for several texts of the largest size
    initBuffers();
    new FuzzApp();
    return std::vector<std::string>{sampleDialog(),     sampleDesktop(),    sampleMenuBar(),
                                    sampleStatusLine(), sampleEditWindow(), sampleMemoDialog()};
  }();
  if (size < 1) return 0;

  // 0: the bytes after the first as they are. 1 to 6: a sample, cut to the length in
  // the next two bytes (when not 0), then patched by each following group of three
  // bytes: an offset word and the byte to put there.
  std::string bytes;
  uint8_t mode = data[0] % (samples.size() + 1);
  if (mode == 0) {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    bytes = samples[mode - 1];
    size_t at = 1;
    if (size >= 3) {
      size_t cut = data[1] | data[2] << 8;
      if (cut != 0 && cut < bytes.size()) bytes.resize(cut);
      at = 3;
    }
    for (; at + 3 <= size && !bytes.empty(); at += 3)
      bytes[(data[at] | data[at + 1] << 8) % bytes.size()] = static_cast<char>(data[at + 2]);
  }

  const uint16_t heapTop = bufHeapPtr;
  TMemoryStream s(bytes);
  TView* p = s.get();
  if (!p) {
    check(bufHeapPtr == heapTop);
    return 0;
  }
  check(s.status == stOk && s.getPos() <= bytes.size());
  checkEditors(p);

  std::string once = storeOf(p);
  TMemoryStream again(once);
  TView* q = again.get();
  check(q && again.status == stOk && again.remaining() == 0);
  check(storeOf(q) == once);
  delete q;

  desktop->insert(p);
  p->drawView();
  checkEditors(p);
  delete p;
  check(bufHeapPtr == heapTop);
  return 0;
}
