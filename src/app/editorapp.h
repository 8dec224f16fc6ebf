#pragma once
// TEditorApp: Quill's application object, with its menu bar, status line and the
// handlers of the application's own commands.
//
// Construction gives the buffer heap every free paragraph of the general heap above
// heapSize, then starts the framework, disables the commands that need an active
// editor, installs doEditDialog as the editors' dialog hook, makes the hidden clipboard
// window and registers the stream types. Given files, it opens them (each in its own
// window, as File, Open would) and brings the first one's window to the front, active,
// with F6 going through the others in the order named; given none, it queues
// cmAboutBox, so that the
// start-up information box is the first event handled, ahead of any key already
// typed. A load error shows over the desktop as the file is opened. Destruction shuts
// the framework down (every window goes, and with it every block of the buffer heap)
// before the buffer heap itself is released.
//
// handleEvent lets the framework route every event first (menu bar, status line, the
// active window); the commands that come back unhandled and belong to the application
// are answered here and cleared. Anything else is left for the framework.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/application.h"

class TEditWindow;

// Paragraphs of free general heap that the buffer heap leaves for everything else.
inline constexpr uint16_t heapSize = 2048;

inline constexpr char outOfMemoryText[] = "Not enough memory for this operation.";

// The clipboard's window (its editor is the editors' clipboard), hidden until shown;
// nullptr when it could not be made.
extern TEditWindow* clipWindow;

class TEditorApp : public TApplication {
 public:
  explicit TEditorApp(const std::vector<std::string>& files = {});
  ~TEditorApp() override;

  void handleEvent(TEvent& event) override;
  // The terminal hung up or Quill was told to end: every modified text is written to a
  // rescue file beside its own (NAME.save), since nothing can be asked any more, and
  // where each went is said on the normal screen.
  void hangUp() override;
  void initMenuBar() override;
  void initStatusLine() override;
  void outOfMemory() override;
  // Switches between the 25-line and the 50-line screen; shadows get narrower in the
  // 50-line mode.
  virtual void video();

  // An edit window over the whole desktop for the file (an untitled one for an empty
  // name), in front of the others and, unless hidden, active; nullptr when it could not
  // be made or its file not loaded (the user has been told why). A file that a window
  // already shows gets no second one: that window comes to the front and is answered.
  TEditWindow* openEditor(std::string_view fileName, bool visible);
  // The edit window that shows the file a name leads to (compared by device and inode,
  // so a link, a relative and an absolute name are one file), or nullptr.
  TEditWindow* windowOf(std::string_view fileName);
  // File, Open: the file dialog ("Open file", history 100), then the chosen file.
  void fileOpen();
  // File, New: an untitled text.
  void fileNew();
  // File, Change dir: the change-directory dialog.
  void changeDir();
  // Edit, Show clipboard: the clipboard's window, in front.
  void showClip();
  // The desktop's tileable windows side by side, or stacked from its top left corner.
  void tile();
  void cascade();
  // The About box, run modally.
  void about();
  // The colour dialog on a copy of the application palette; OK puts the edited copy in
  // force and redraws everything, Cancel changes nothing.
  void colors();
  // The mouse dialog, with mouseReverse loaded into its check box and read back after
  // OK; the dialog sets the double-click speed itself.
  void mouse();
  // Stops the framework, runs the command interpreter on the normal screen, waits for
  // it and starts the framework again with everything redrawn. A missing or failing
  // interpreter is not reported.
  void dosShell();

  // The desk accessories: each call opens one more window, at the accessory's own
  // place, in front of the others.
  void calculator();
  void calendar();
  void puzzle();
  void asciiTab();
  // What the accessories hand on. The clipboard takes text as its new content, and the
  // terminal's clipboard a copy of it; a character goes into the editor of the
  // frontmost visible window that holds one (the clipboard window too, when it shows),
  // as typed. Nothing happens without a target.
  void copyToClipboard(std::string_view text);
  void typeIntoEditor(char c);
};

// The program a DOS shell runs: COMSPEC if set, else SHELL, else /bin/sh.
std::string commandInterpreter();

// The farewell on the normal screen after the framework has stopped: a line of its own
// below what the terminal shows (never over it), in the terminal's own colours, with
// the shell's prompt to follow on the next line; then two tones and a pause, which a
// key (Ctrl+C too) ends at once.
void bye();
