// The application's menu bar and status line.
#include "app/accessorycmds.h"
#include "app/editorapp.h"
#include "app/filecmds.h"
#include "app/optioncmds.h"
#include "editors/commands.h"
#include "framework/menus.h"
#include "framework/statusline.h"
#include "platform/keycodes.h"

// Each menu is a linked list written inside out: the last argument of newItem, newLine and
// newSubMenu is the rest of the list, so the nesting order is the display order. An item added or
// removed changes the number of closing parentheses at the end of its list.
void TEditorApp::initMenuBar() {
  TRect r = getExtent();
  // The bottom edge is exclusive, so on a 25-row screen b.y goes from 25 to 1 and the bar keeps
  // row 0 alone.
  r.b.y = r.a.y + 1;

  // clang-format off
  TMenu* system = newMenu(
      newItem("~A~bout", "", 0, cmAbout, hcNoContext,
      newLine(
      newItem("~P~uzzle", "", 0, cmPuzzle, hcNoContext,
      newItem("Ca~l~endar", "", 0, cmCalendar, hcNoContext,
      newItem("Ascii ~t~able", "", 0, cmAsciiTab, hcNoContext,
      newItem("~C~alculator", "", 0, cmCalculator, hcNoContext)))))));

  // Save and Save as stay grey until an editor enables them, as the constructor disables both
  // commands. Exit's cmQuit has no case in TEditorApp::handleEvent and is left to the framework.
  TMenu* file = newMenu(
      newItem("~O~pen...", "F3", kbF3, cmOpen, hcNoContext,
      newItem("~N~ew", "", 0, cmNew, hcNoContext,
      newItem("~S~ave", "F2", kbF2, cmSave, hcNoContext,
      newItem("S~a~ve as...", "", 0, cmSaveAs, hcNoContext,
      newLine(
      newItem("~C~hange dir...", "", 0, cmChangeDir, hcNoContext,
      newItem("~D~OS shell", "", 0, cmDosShell, hcNoContext,
      newItem("E~x~it", "Alt-X", kbAltX, cmQuit, hcNoContext)))))))));

  // Undo passes key code 0, so "Ctrl-U" is only a label here and this item binds no key, unlike
  // Redo with kbAltR. Show clipboard is the one command here that the constructor leaves enabled.
  TMenu* edit = newMenu(
      newItem("~U~ndo", "Ctrl-U", 0, cmUndo, hcNoContext,
      newItem("~R~edo", "Alt-R", kbAltR, cmRedo, hcNoContext,
      newLine(
      newItem("Cu~t~", "Shift-Del", kbShiftDel, cmCut, hcNoContext,
      newItem("~C~opy", "Ctrl-Ins", kbCtrlIns, cmCopy, hcNoContext,
      newItem("~P~aste", "Shift-Ins", kbShiftIns, cmPaste, hcNoContext,
      newItem("~S~how clipboard", "", 0, cmShowClip, hcNoContext,
      newLine(
      newItem("~C~lear", "Ctrl-Del", kbCtrlDel, cmClear, hcNoContext))))))))));

  // "Ctrl-Q G" is two keystrokes, which a single key code can't hold, so the item shows it and
  // passes 0.
  TMenu* search = newMenu(
      newItem("~F~ind...", "", 0, cmFind, hcNoContext,
      newItem("~R~eplace...", "", 0, cmReplace, hcNoContext,
      newItem("~S~earch again", "", 0, cmSearchAgain, hcNoContext,
      newItem("~G~o to line...", "Ctrl-Q G", 0, cmGoToLine, hcNoContext)))));

  // Only Tile and Cascade are answered by TEditorApp::handleEvent.
  TMenu* windows = newMenu(
      newItem("~S~ize/move", "Ctrl-F5", kbCtrlF5, cmResize, hcNoContext,
      newItem("~Z~oom", "F5", kbF5, cmZoom, hcNoContext,
      newItem("~T~ile", "", 0, cmTile, hcNoContext,
      newItem("C~a~scade", "", 0, cmCascade, hcNoContext,
      newItem("~N~ext", "F6", kbF6, cmNext, hcNoContext,
      newItem("~P~revious", "Shift-F6", kbShiftF6, cmPrev, hcNoContext,
      newItem("~C~lose", "Alt-F3", kbAltF3, cmClose, hcNoContext))))))));

  // These command numbers lie above 255, outside the range that can be disabled.
  TMenu* settings = newMenu(
      newItem("~M~ouse...", "", 0, cmMouse, hcNoContext,
      newLine(
      newItem("~C~olors...", "", 0, cmColors, hcNoContext,
      newLine(
      newItem("~V~GA 25/50 Mode", "Alt-V", kbAltV, cmVideoMode, hcNoContext))))));

  // The first title is character 240, which code page 437 draws as three bars.
  menuBar = new TMenuBar(
      r, newMenu(
             newSubMenu("~\xF0~", hcNoContext, system,
             newSubMenu("~F~ile", hcNoContext, file,
             newSubMenu("~E~dit", hcNoContext, edit,
             newSubMenu("~S~earch", hcNoContext, search,
             newSubMenu("~W~indows", hcNoContext, windows,
             newSubMenu("~O~ptions", hcNoContext, settings))))))));
  // clang-format on
}

// The one definition spans help contexts 0 to 0xFFFF, so the same keys show in every context.
void TEditorApp::initStatusLine() {
  TRect r = getExtent();
  // With 25 rows b.y is 25, so a.y becomes 24, the last row.
  r.a.y = r.b.y - 1;
  // The key without text binds Ctrl+F5 to the keyboard move and resize.
  // clang-format off
  statusLine = new TStatusLine(
      r, newStatusDef(0, 0xFFFF,
             newStatusKey("~F2~ Save", kbF2, cmSave,
             newStatusKey("~F3~ Open", kbF3, cmOpen,
             newStatusKey("~Alt-F3~ Close", kbAltF3, cmClose,
             newStatusKey("~F5~ Zoom", kbF5, cmZoom,
             newStatusKey("~F6~ Next", kbF6, cmNext,
             newStatusKey("~F10~ Menu", kbF10, cmMenu,
             newStatusKey("", kbCtrlF5, cmResize,
             newStatusKey("~Alt-X~ Exit", kbAltX, cmQuit))))))))));
  // clang-format on
}
