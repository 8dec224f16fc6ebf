#include "app/editorapp.h"

#include <memory>

#include "accessories/asciitab.h"
#include "accessories/calc.h"
#include "app/accessorycmds.h"
#include "app/editdialogs.h"
#include "app/filecmds.h"
#include "app/optioncmds.h"
#include "buffers/buffers.h"
#include "editors/editors.h"
#include "framework/button.h"
#include "framework/chdirdialog.h"
#include "framework/desktop.h"
#include "framework/dialog.h"
#include "framework/filedialog.h"
#include "framework/msgbox.h"
#include "framework/statictext.h"
#include "framework/streams.h"
#include "platform/files.h"
#include "platform/platform.h"

// Null before the application is built, after it is gone, and when the window could not be made.
TEditWindow* clipWindow = nullptr;

namespace {

// Character 3 centres the line in the box.
constexpr char startupText[] = "\x03Quill text editor, version 2.54";

// One line per row of the About box's text; carriage returns break them.
constexpr char aboutText[] =
    "\r"
    "QUILL - Quill\r"
    "Version 2.54 * Dated 09/11/93\r"
    "\r"
    "Written by the Quill authors\r"
    "\r"
    "A multi-window text editor with\r"
    "desk accessories, on a text-mode\r"
    "application framework of its own.\r"
    "\r"
    "Copyright (C) the Quill authors";

// History list of the names chosen in File, Open.
constexpr uint8_t hlOpenName = 100;

// A file name for a line of the report: its control characters (a line end, an escape)
// in caret form, as cat -v shows them, so that each name stays on its line and nothing
// in it reaches the terminal as a command.
std::string onOneLine(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += '^';
      out += static_cast<char>(b ^ 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

TEditorApp::TEditorApp(const std::vector<std::string>& files) {
  // The free paragraphs as a 16-bit count, as the buffer heap counts them.
  const auto freeParagraphs = static_cast<uint16_t>(generalHeapEnd - generalHeapTop);
  bufHeapSize = freeParagraphs > heapSize ? static_cast<uint16_t>(freeParagraphs - heapSize) : 0;
  initBuffers();

  initProgram();
  disableCommands({cmCut, cmCopy, cmPaste, cmUndo, cmRedo, cmClear, cmSave, cmSaveAs, cmFind, cmReplace,
                   cmSearchAgain, cmGoToLine});
  // Before the clipboard is made, so that its editor's lack of memory is reported.
  editorDialog = doEditDialog;
  clipboardLimitTold = false;
  clipWindow = openEditor("", false);
  if (clipWindow) {
    clipboard = clipWindow->editor;
    clipboard->canUndo = false;
  }
  registerObjects();
  registerViews();
  registerDialogs();
  registerEditors();

  if (files.empty()) {
    TEvent event;
    event.what = evCommand;
    event.command = cmAboutBox;
    putEvent(event);
    return;
  }
  // The user asked for the files: no start-up box. The first file's window comes to
  // the front, active, so that the first key goes into it; F6 then goes through the
  // others in the order named.
  TEditWindow* first = nullptr;
  for (const std::string& name : files) {
    TEditWindow* w = openEditor(name, true);
    if (!first) first = w;
  }
  if (first) first->select();
}

TEditorApp::~TEditorApp() {
  // The windows give their blocks back to the buffer heap as they go, so they go first.
  doneProgram();
  // The window went with the desktop, so the pointer must not outlive it.
  clipWindow = nullptr;
  editorDialog = defEditorDialog;
  doneBuffers();
}

void TEditorApp::handleEvent(TEvent& event) {
  TApplication::handleEvent(event);
  if (event.what != evCommand) return;
  switch (event.command) {
    case cmOpen: fileOpen(); break;
    case cmNew: fileNew(); break;
    case cmChangeDir: changeDir(); break;
    case cmDosShell: dosShell(); break;
    case cmShowClip: showClip(); break;
    case cmTile: tile(); break;
    case cmCascade: cascade(); break;
    case cmAbout: about(); break;
    case cmAboutBox: messageBox(startupText, mfInformation | mfOKButton); break;
    case cmVideoMode: video(); break;
    case cmColors: colors(); break;
    case cmMouse: mouse(); break;
    case cmCalculator: calculator(); break;
    case cmCalendar: calendar(); break;
    case cmPuzzle: puzzle(); break;
    case cmAsciiTab: asciiTab(); break;
    case cmCalcCopy:
      // The sender passes a pointer to a std::string. With none there is nothing to copy, but the
      // command still counts as handled.
      if (event.infoPtr) copyToClipboard(*static_cast<const std::string*>(event.infoPtr));
      break;
    case cmAsciiInsert: typeIntoEditor(static_cast<char>(event.infoLong)); break;
    // Leaves the event uncleared, since nothing here acted on it.
    default: return;
  }
  clearEvent(event);
}

void TEditorApp::hangUp() {
  std::string report;
  desktop->forEach([&report](TView* v) {
    auto* w = dynamic_cast<TEditWindow*>(v);
    if (!w || !w->editor->modified) return;
    const std::string& name = w->editor->fileName;
    const std::string kept = w->editor->saveRescueCopy();
    const std::string text = name.empty() ? "The untitled text" : "The changes to " + onOneLine(name);
    report += kept.empty() ? text + " could not be kept.\n"
                           : text + (name.empty() ? " is in " : " are in ") + onOneLine(kept) + ".\n";
  });
  // Where the texts went, on the normal screen, should a terminal still be there.
  if (report.empty()) return;
  suspend();
  printStr(report);
}

void TEditorApp::outOfMemory() { messageBox(outOfMemoryText, mfError | mfOKButton); }

TEditWindow* TEditorApp::windowOf(std::string_view fileName) {
  if (fileName.empty()) return nullptr;
  const std::string name = platform::fExpand(fileName);
  platform::FileStamp wanted;
  const bool exists = platform::fileStamp(name, wanted) == platform::FileError::None;
  // One file under two names (a link, a relative and an absolute path) is one file; a
  // name of no file yet is the same only as that name.
  auto same = [&](const std::string& other) {
    platform::FileStamp stamp;
    if (exists && platform::fileStamp(other, stamp) == platform::FileError::None)
      return stamp.device == wanted.device && stamp.inode == wanted.inode;
    return other == name;
  };
  return static_cast<TEditWindow*>(desktop->firstThat([&](TView* v) {
    auto* w = dynamic_cast<TEditWindow*>(v);
    return w && w != clipWindow && !w->editor->fileName.empty() && same(w->editor->fileName);
  }));
}

TEditWindow* TEditorApp::openEditor(std::string_view fileName, bool visible) {
  if (visible) {
    if (TEditWindow* open = windowOf(fileName)) {
      open->select();
      return open;
    }
  }
  auto* p = static_cast<TEditWindow*>(validView(new TEditWindow(desktop->getExtent(), fileName, wnNoNumber)));
  if (!p) return nullptr;
  if (!visible) p->hide();
  desktop->insert(p);
  return p;
}

void TEditorApp::fileOpen() {
  TFileDialogRec name;
  name.assign("*.*");
  // The record holds the chosen name only when the dialog was not cancelled; after a cancel it
  // still holds the "*.*" set above.
  if (execDialog(std::make_unique<TFileDialog>("*.*", "Open file", "~N~ame", fdOpenButton, hlOpenName),
                 &name) != cmCancel)
    openEditor(name.view(), true);
}

void TEditorApp::fileNew() { openEditor("", true); }

void TEditorApp::changeDir() { execDialog(std::make_unique<TChDirDialog>(cdNormal, 0), nullptr); }

void TEditorApp::showClip() {
  if (!clipWindow) return;
  clipWindow->select();
  clipWindow->show();
}

void TEditorApp::video() {
  // The exclusive or flips the font bit alone, so the same command switches there and back and the
  // rest of the mode is kept.
  const auto newMode = static_cast<uint16_t>(screenMode ^ smFont8x8);
  // Set before the mode changes, so that whatever is drawn in the new mode finds the right shadow
  // width.
  shadowSize.x = (newMode & smFont8x8) ? 1 : 2;
  setScreenMode(newMode);
}

void TEditorApp::tile() { desktop->tile(desktop->getExtent()); }

void TEditorApp::cascade() { desktop->cascade(desktop->getExtent()); }

void TEditorApp::about() {
  auto d = std::make_unique<TDialog>(TRect(0, 0, 44, 17), "About");
  d->options |= ofCentered;
  d->insert(new TStaticText(TRect(1, 1, 43, 13), aboutText));
  d->insert(new TButton(TRect(16, 14, 30, 16), "O~K", cmOK, bfDefault));
  // When validView refuses the dialog, box is null and nothing runs; otherwise box destroys it
  // once it is closed.
  if (const auto box = validView(std::move(d))) desktop->execView(box.get());
}

void TEditorApp::dosShell() {
  // The screen must be given up before the shell starts and taken back by resume after it ends.
  suspend();
  printStr("Type EXIT to return to Quill . . .");
  platform::host().runProgram(commandInterpreter());
  resume();
}

std::string commandInterpreter() {
  platform::Platform& host = platform::host();
  for (const char* name : {"COMSPEC", "SHELL"}) {
    auto value = host.getEnv(name);
    // A variable that is set but empty counts as missing, so the search goes on to the next name
    // and at last to /bin/sh.
    if (value && !value->empty()) return *value;
  }
  return "/bin/sh";
}

void bye() {
  platform::Platform& host = platform::host();
  host.consoleFreshLine();
  printStr("Thank You for Using Quill . . . \n");
  if (host.tone(500, 500) || host.tone(1000, 500)) return;
  host.delay(5000);
}
