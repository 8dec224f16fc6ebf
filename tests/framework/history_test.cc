// History lists: the store's rules, texts remembered across runs of a find-shaped
// dialog only when it is accepted, and choosing an entry from the drop-down.
#include "framework/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/button.h"
#include "framework/cluster.h"
#include "framework/dialog.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using quilltest::click;
using A = std::vector<uint8_t>;

std::vector<std::string> entries(uint8_t id) {
  std::vector<std::string> out;
  for (int i = 0; i < historyCount(id); ++i) out.push_back(historyStr(id, i));
  return out;
}

class HistoryStore : public quilltest::ScreenTest {};

TEST_F(HistoryStore, NewestFirstNoDuplicatesNoEmptiesBounded) {
  start();
  historyAdd(10, "one");
  historyAdd(10, "two");
  historyAdd(10, "");
  historyAdd(11, "other list");
  historyAdd(10, "one");  // moves to the front
  EXPECT_EQ(entries(10), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(entries(11), (std::vector<std::string>{"other list"}));
  EXPECT_EQ(historyStr(10, 2), "");
  EXPECT_EQ(historyStr(10, -1), "");
  for (int i = 0; i < historyLimit + 5; ++i) historyAdd(100, "name" + std::to_string(i));
  ASSERT_EQ(historyCount(100), historyLimit);
  EXPECT_EQ(historyStr(100, 0), "name" + std::to_string(historyLimit + 4));
  EXPECT_EQ(historyStr(100, historyLimit - 1), "name5") << "the oldest fall off the end";
  // A new application starts with empty lists.
  start();
  EXPECT_EQ(historyCount(10), 0);
  EXPECT_EQ(historyCount(100), 0);
}

// The find dialog's shape, centred: on screen at (21, 6); its input line on row 9 from
// column 24 (text from 25), the history button at columns 53 to 55, the check boxes
// on rows 11 and 12, OK at columns 35 to 44 and Cancel at 47 to 56 of row 15.
class FindDialog : public quilltest::ScreenTest {
 protected:
  struct Rec {
    std::string find;
    uint16_t options = 0;
  };

  TDialog* make() {
    auto* d = new TDialog(TRect(0, 0, 38, 12), "Find");
    d->options |= ofCentered;
    line = new TInputLine(TRect(3, 3, 32, 4), 80);
    d->insert(line);
    d->insert(new TLabel(TRect(2, 2, 15, 3), "~T~ext to find", line));
    d->insert(new THistory(TRect(32, 3, 35, 4), line, 10));
    d->insert(new TCheckBoxes(TRect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"}));
    d->insert(new TButton(TRect(14, 9, 24, 11), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(26, 9, 36, 11), "Cancel", cmCancel, bfNormal));
    return d;
  }

  // Runs a new find dialog with rec as its data, as the application's dialogs run: the
  // record is read back unless the dialog was cancelled. The script must end it.
  uint16_t run(Rec& rec) {
    TDialog* d = make();
    dialog = d;
    EXPECT_EQ(d->dataSize(), 83u);
    std::vector<unsigned char> bytes(d->dataSize());
    bytes[0] = static_cast<unsigned char>(rec.find.size());
    std::memcpy(&bytes[1], rec.find.data(), rec.find.size());
    std::memcpy(&bytes[81], &rec.options, 2);
    d->setData(bytes.data());
    uint16_t result = runModal(d);
    if (result != cmCancel) {
      d->getData(bytes.data());
      rec.find.assign(reinterpret_cast<const char*>(&bytes[1]), bytes[0]);
      std::memcpy(&rec.options, &bytes[81], 2);
    }
    delete d;
    dialog = nullptr;
    line = nullptr;
    EXPECT_TRUE(host.scriptEmpty());
    return result;
  }
  // The drop-down while it is open.
  THistoryWindow* dropDown() const { return dynamic_cast<THistoryWindow*>(dialog->current); }

  TDialog* dialog = nullptr;
  TInputLine* line = nullptr;
};

TEST_F(FindDialog, RemembersTheTextsOfAcceptedRunsOnly) {
  start();
  Rec rec{"", 0x0104};
  host.pushText("alpha");
  host.pushKey(kbEnter);
  EXPECT_EQ(run(rec), cmOK);
  EXPECT_EQ(rec.find, "alpha");
  EXPECT_EQ(rec.options, 0x0104);
  EXPECT_EQ(entries(10), (std::vector<std::string>{"alpha"}));

  // The next run shows the text selected, so typing replaces it; OK by the mouse.
  host.pushCall([&] {
    EXPECT_EQ(text(24, 9, 8), " alpha  ");
    EXPECT_EQ(attr(25, 9), 0x2F);
    EXPECT_EQ(text(53, 9, 3), "▐↓▌");
    EXPECT_EQ(attrs(53, 9, 3), (A{0x72, 0x20, 0x72}));
  });
  host.pushText("beta");
  host.pushKey(kbAltC);
  click(host, 38, 15);
  EXPECT_EQ(run(rec), cmOK);
  EXPECT_EQ(rec.find, "beta");
  EXPECT_EQ(rec.options, 0x0105);
  EXPECT_EQ(entries(10), (std::vector<std::string>{"beta", "alpha"}));

  // Cancelled by the button or by Esc: neither the record nor the list changes.
  host.pushText("gamma");
  click(host, 50, 15);
  EXPECT_EQ(run(rec), cmCancel);
  host.pushText("delta");
  host.pushKey(kbEsc);
  EXPECT_EQ(run(rec), cmCancel);
  EXPECT_EQ(rec.find, "beta");
  EXPECT_EQ(entries(10), (std::vector<std::string>{"beta", "alpha"}));

  // An empty text is not remembered; an old one comes back to the front.
  host.pushKey(kbCtrlY);
  host.pushKey(kbEnter);
  EXPECT_EQ(run(rec), cmOK);
  EXPECT_EQ(rec.find, "");
  host.pushText("alpha");
  host.pushKey(kbEnter);
  run(rec);
  EXPECT_EQ(entries(10), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(FindDialog, ChoosingFromTheDropDownFillsTheLine) {
  start();
  historyAdd(10, "first");
  historyAdd(10, "second");
  historyAdd(10, "third");
  Rec rec{"typed", 0};
  // Down in the line opens the list below it, the newest entry focused.
  host.pushKey(kbDown);
  host.pushCall([&] {
    ASSERT_NE(dropDown(), nullptr);
    EXPECT_EQ(dropDown()->getBounds(), TRect(2, 4, 35, 9));
    EXPECT_EQ(text(24, 11, 8), " third  ");
    EXPECT_EQ(text(24, 12, 8), " second ");
    EXPECT_EQ(text(24, 13, 8), " first  ");
    EXPECT_EQ(attrs(24, 11, 2), (A{0x2F, 0x2F}));
    EXPECT_EQ(attr(24, 12), 0x1F);
  });
  host.pushKey(kbDown);
  host.pushKey(kbDown);
  host.pushKey(kbEnter);  // chooses "first"; the dialog stays open
  host.pushCall([&] {
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(line->data, "first");
    EXPECT_EQ(line->selEnd, 5) << "selected, so that typing replaces it";
    EXPECT_EQ(text(24, 9, 8), " first  ");
  });
  // The button opens it too; a double click chooses.
  click(host, 54, 9);
  host.pushDoubleClick(30, 12);
  host.pushCall([&] { EXPECT_EQ(line->data, "second"); });
  // Esc, and a click beside the list, close it and change nothing.
  click(host, 54, 9);
  host.pushKey(kbDown);
  host.pushKey(kbEsc);
  click(host, 54, 9);
  click(host, 22, 7);
  host.pushCall([&] {
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(line->data, "second");
  });
  host.pushKey(kbEnter);
  EXPECT_EQ(run(rec), cmOK);
  EXPECT_EQ(rec.find, "second");
  EXPECT_EQ(entries(10), (std::vector<std::string>{"second", "third", "first"}));
}

TEST_F(FindDialog, AnEmptyListOpensAndOnlyCloses) {
  start();
  Rec rec{"typed", 0};
  host.pushKey(kbDown);
  host.pushCall([&] {
    ASSERT_NE(dropDown(), nullptr);
    // Two rows inside even for one line, so that the scroll bar shows both arrows.
    EXPECT_EQ(dropDown()->getBounds(), TRect(2, 4, 35, 8));
    EXPECT_EQ(text(24, 11, 9), " <empty> ");
    EXPECT_EQ(text(55, 11, 1) + text(55, 12, 1), "▲▼");
  });
  host.pushKey(kbEnter);  // nothing to choose: the list stays open
  host.pushCall([&] { EXPECT_NE(dropDown(), nullptr); });
  host.pushKey(kbEsc);
  host.pushCall([&] { EXPECT_EQ(line->data, "typed"); });
  host.pushKey(kbEsc);
  EXPECT_EQ(run(rec), cmCancel);
}

TEST_F(FindDialog, TheListOpensAboveALineNearTheBottom) {
  start();
  for (const char* s : {"a", "b", "c", "d", "e"}) historyAdd(3, s);
  auto* d = new TDialog(TRect(0, 0, 30, 9), "Low");
  auto* low = new TInputLine(TRect(2, 6, 20, 7), 20);
  d->insert(low);
  d->insert(new THistory(TRect(20, 6, 23, 7), low, 3));
  dialog = d;
  host.pushKey(kbDown);
  host.pushCall([&] {
    ASSERT_NE(dropDown(), nullptr);
    // Room for five rows above (rows 1 to 5), one below: above, as tall as fits.
    EXPECT_EQ(dropDown()->getBounds(), TRect(1, 1, 23, 6));
  });
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  EXPECT_EQ(runModal(d), cmCancel);
  delete d;
}

}  // namespace
