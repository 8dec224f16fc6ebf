// quill-view FILE: a window over the whole desktop holding an editor with the file's
// text, its two scroll bars and its indicator on the frame where an edit window puts
// them. It is for measuring the editing path in a real terminal: the text is read
// once and never saved, and Alt+X quits. A file larger than the largest text shows
// its first bytes up to that size, up to the last line break among them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/editors.h"
#include "framework/application.h"
#include "framework/desktop.h"
#include "framework/scrollbar.h"
#include "framework/window.h"
#include "platform/files.h"
#include "platform/terminal.h"

namespace {

class ViewApp : public TApplication {
 public:
  ViewApp(const std::string& path, platform::File& file) {
    initProgram();
    TRect r = desktop->getExtent();
    auto* win = new TWindow(r, path, 1);
    win->options |= ofTileable;
    const int w = r.b.x - r.a.x, h = r.b.y - r.a.y;
    auto* hbar = new TScrollBar(TRect(18, h - 1, w - 2, h));
    auto* vbar = new TScrollBar(TRect(w - 1, 1, w, h - 1));
    auto* ind = new TIndicator(TRect(2, h - 1, 16, h));
    for (TView* v : {static_cast<TView*>(hbar), static_cast<TView*>(vbar), static_cast<TView*>(ind)}) {
      v->hide();
      win->insert(v);
    }
    TRect inner = win->getExtent();
    inner.grow(-1, -1);
    // The file, up to the largest text, and 4096 bytes more of room to type in.
    uint64_t bytes = 0;
    if (file.size(bytes) != platform::FileError::None) bytes = 0;
    constexpr TextPos room = 4096;
    const auto length = static_cast<TextPos>(std::min<uint64_t>(bytes, maxTextSize - room));
    editor = new TEditor(inner, hbar, vbar, ind, length + room);
    win->insert(editor);
    loaded = load(file, length, bytes > length);
    desktop->insert(win);
  }

  bool loaded = false;

 private:
  // The file's first length bytes go to the back of the buffer, where setBufLen takes
  // them; when that cuts the file, only its whole lines among them.
  bool load(platform::File& f, size_t length, bool cut) {
    if (!editor->buffer) return false;
    char* at = editor->buffer + (editor->bufSize - length);
    size_t got = 0;
    if (f.read(at, length, got) != platform::FileError::None || got != length) return false;
    size_t keep = length;
    if (cut) {
      // End on a whole line: the bytes up to the last CR LF (or LF) of those read.
      while (keep > 0 && at[keep - 1] != '\n') --keep;
      std::memmove(editor->buffer + (editor->bufSize - keep), at, keep);
    }
    editor->setBufLen(static_cast<TextPos>(keep));
    return true;
  }

  TEditor* editor = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quill-view FILE\n", stderr);
    return 2;
  }
  platform::File file;
  if (file.openRead(argv[1]) != platform::FileError::None) {
    std::fprintf(stderr, "quill-view: cannot open %s\n", argv[1]);
    return 1;
  }
  platform::TerminalPlatform terminal;
  if (!terminal.ok()) {
    std::fputs("quill-view: there is no terminal to run on\n", stderr);
    return 1;
  }
  platform::setHost(&terminal);
  bool loaded;
  {
    ViewApp app(argv[1], file);
    loaded = app.loaded;
    if (loaded) app.run();
  }
  platform::setHost(nullptr);
  if (!loaded) {
    std::fprintf(stderr, "quill-view: cannot read %s\n", argv[1]);
    return 1;
  }
  return 0;
}
