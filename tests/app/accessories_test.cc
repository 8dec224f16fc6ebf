// The desk accessories in Quill: opening them from the first menu, the window keys
// while one has the focus, their places through screen changes, and what they hand to
// the editors (a chart's character, the calculator's number).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessories/asciitab.h"
#include "accessories/calc.h"
#include "accessories/calendar.h"
#include "accessories/puzzle.h"
#include "app/accessorycmds.h"
#include "editors/editor.h"
#include "framework/window.h"
#include "support/app/app_fixture.h"
#include "support/editors/editor_support.h"

namespace {

using platform::MouseAction;

// A window holding an editor, as an edit window does.
class EditorWindow : public TWindow {
 public:
  explicit EditorWindow(const TRect& r) : TWindow(r, "Text", wnNoNumber) {
    TRect inside = getExtent();
    inside.grow(-1, -1);
    editor = new TEditor(inside, nullptr, nullptr, nullptr, 1024);
    insert(editor);
  }
  TEditor* editor;
};

struct Accessory {
  const char* name;
  uint16_t command;
  char menuLetter;  // its hot letter in the first menu
  TRect bounds;
  bool (*is)(TView*);
};

template <class T>
bool isA(TView* v) {
  return dynamic_cast<T*>(v) != nullptr;
}

const Accessory accessories[] = {
    {"calculator", cmCalculator, 'c', TRect(5, 3, 29, 18), &isA<TCalculator>},
    {"calendar", cmCalendar, 'l', TRect(1, 1, 23, 11), &isA<TCalendarWindow>},
    {"puzzle", cmPuzzle, 'p', TRect(1, 1, 21, 7), &isA<TPuzzleWindow>},
    {"chart", cmAsciiTab, 't', TRect(0, 0, 34, 12), &isA<TAsciiChart>},
};

class Accessories : public quilltest::AppTest {
 protected:
  int count(const Accessory& a) {
    int n = 0;
    desktop->forEach([&](TView* v) { n += a.is(v); });
    return n;
  }
  // Chooses the accessory in the first menu by keyboard.
  void choose(const Accessory& a) {
    host.pushKey(kbF10);
    host.pushKey(kbDown);
    host.pushKey(static_cast<uint16_t>(a.menuLetter));
  }
};

TEST_F(Accessories, EachMenuChoiceOpensOneMoreWindowInFront) {
  startApp();
  for (const Accessory& a : accessories) {
    choose(a);
    choose(a);
    at([&] {
      SCOPED_TRACE(a.name);
      EXPECT_EQ(count(a), 2);
      EXPECT_TRUE(a.is(desktop->first()));
      EXPECT_TRUE(desktop->first()->getState(sfActive));
      EXPECT_EQ(desktop->first()->getBounds(), a.bounds);
    });
  }
  runApp();
  EXPECT_EQ(recorder().unhandled, (std::vector<uint16_t>{}));
}

// The accessories take every key that reaches them; the status line's keys work all
// the same.
TEST_F(Accessories, F10F6AndAltF3WorkWhileAnAccessoryHasTheFocus) {
  startApp();
  auto* other = new TWindow(TRect(40, 12, 70, 20), "Other", 1);
  desktop->insert(other);
  for (const Accessory& a : accessories) {
    host.pushCall([&] { message(app.get(), evCommand, a.command, nullptr); });
    host.pushKey(kbF10);
    host.pushKey(kbDown);
    at([&] {
      SCOPED_TRACE(a.name);
      EXPECT_EQ(menuBox().size(), 8u);  // the first menu is open
    });
    host.pushKey(kbEsc);
    host.pushKey(kbEsc);
    host.pushKey(kbF6);
    at([&] {
      SCOPED_TRACE(a.name);
      EXPECT_TRUE(other->getState(sfActive));
    });
    host.pushKey(kbF6);
    host.pushKey(kbAltF3);
    at([&] {
      SCOPED_TRACE(a.name);
      EXPECT_EQ(count(a), 0);
      EXPECT_TRUE(other->getState(sfActive));
    });
  }
  runApp();
}

TEST_F(Accessories, KeepTheirPlacesThroughResizesAndThe25To50Switch) {
  startApp();
  for (const Accessory& a : accessories) message(app.get(), evCommand, a.command, nullptr);
  host.pushKey(kbAltV);
  host.pushResize(120, 40);
  host.pushKey(kbAltV);
  runApp();
  for (const Accessory& a : accessories) {
    SCOPED_TRACE(a.name);
    TView* w = desktop->firstThat(a.is);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getBounds(), a.bounds);
  }
}

TEST_F(Accessories, TheChartTypesIntoTheTopmostEditWindow) {
  startApp();
  auto* back = new EditorWindow(TRect(40, 2, 78, 12));
  desktop->insert(back);
  auto* hidden = new EditorWindow(TRect(40, 12, 78, 20));  // not shown: passed over
  desktop->insert(hidden);
  hidden->hide();
  message(app.get(), evCommand, cmAsciiTab, nullptr);
  host.pushKey('A');
  host.pushKey(kbEnter);
  at([&] {
    EXPECT_EQ(quilltest::textOf(*back->editor), "A");
    EXPECT_EQ(text(41, 4, 2), "A ");  // shown behind the chart
  });
  host.pushDoubleClick(1 + 0xE9 % 32, 2 + 0xE9 / 32);  // Θ
  runApp();
  EXPECT_EQ(quilltest::textOf(*back->editor), "AΘ");  // the character, in the UTF-8 text
  EXPECT_EQ(quilltest::textOf(*hidden->editor), "");
  EXPECT_TRUE(isA<TAsciiChart>(desktop->current));  // the chart keeps the focus
  back->editor->undo();
  EXPECT_EQ(quilltest::textOf(*back->editor), "");  // undone as typing is
}

TEST_F(Accessories, WithoutAnEditWindowTheChartTypesNowhere) {
  startApp();
  message(app.get(), evCommand, cmAsciiTab, nullptr);
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(recorder().unhandled, (std::vector<uint16_t>{}));
}

TEST_F(Accessories, CtrlInsCopiesTheCalculatorsNumberToTheClipboard) {
  startApp();
  auto* clipWindow = new EditorWindow(TRect(40, 2, 78, 12));
  desktop->insert(clipWindow);
  clipWindow->hide();
  clipboard = clipWindow->editor;
  quilltest::loadText(*clipboard, "old");
  clipboard->setSelect(0, 3, false);  // the clipboard's content is its selection
  message(app.get(), evCommand, cmCalculator, nullptr);
  host.pushText("7/0=");
  host.pushKey(kbCtrlIns);  // "Error" is not a number to copy
  at([&] { EXPECT_EQ(quilltest::textOf(*clipboard), "old"); });
  host.pushText("C3-5=");
  host.pushKey(kbCtrlIns);
  runApp();
  EXPECT_EQ(quilltest::textOf(*clipboard), "-2");
  EXPECT_EQ(clipboard->selStart, 0);
  EXPECT_EQ(clipboard->selEnd, 2);
}

TEST_F(Accessories, CtrlInsWithoutAClipboardDoesNothing) {
  startApp();
  message(app.get(), evCommand, cmCalculator, nullptr);
  host.pushText("7");
  host.pushKey(kbCtrlIns);
  runApp();
  EXPECT_EQ(recorder().unhandled, (std::vector<uint16_t>{}));
}

}  // namespace
