#pragma once
// The status line: the bottom line with the keys that work everywhere.
//
// A TStatusDef lists the keys for a range of help contexts; the line shows the keys of
// the first definition whose range holds the focused view's help context, and follows
// it on every idle. A key shows its text with the "~" part highlighted, disabled when
// its command is; a key with empty text binds its key without showing. The program
// hands the line every typed key before any view sees it (TProgram::getEvent): a bound
// key whose command is enabled becomes that command, in place; any other key goes on
// unchanged. A click on a key's text issues the command on release. The line redraws
// when the command set changes.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/view.h"

struct TStatusItem {
  TStatusItem(std::string_view aText, uint16_t aKeyCode, uint16_t aCommand, TStatusItem* aNext = nullptr)
      : next(aNext), text(aText), keyCode(aKeyCode), command(aCommand) {}
  TStatusItem(const TStatusItem&) = delete;
  TStatusItem& operator=(const TStatusItem&) = delete;

  TStatusItem* next;
  std::string text;
  uint16_t keyCode;
  uint16_t command;
};

struct TStatusDef {
  TStatusDef(uint16_t aMin, uint16_t aMax, TStatusItem* someItems = nullptr, TStatusDef* aNext = nullptr)
      : next(aNext), min(aMin), max(aMax), items(someItems) {}
  ~TStatusDef();
  TStatusDef(const TStatusDef&) = delete;
  TStatusDef& operator=(const TStatusDef&) = delete;

  TStatusDef* next;
  uint16_t min;
  uint16_t max;
  TStatusItem* items;
};

TStatusItem* newStatusKey(std::string_view text, uint16_t keyCode, uint16_t command,
                          TStatusItem* next = nullptr);
TStatusDef* newStatusDef(uint16_t min, uint16_t max, TStatusItem* items, TStatusDef* next = nullptr);

class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, TStatusDef* aDefs);
  explicit TStatusLine(TStream& s);
  void store(TStream& s) const override;
  ~TStatusLine() override;

  void draw() override;
  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;
  // A hint shown after the keys for a help context; none by default.
  virtual std::string hint(uint16_t aHelpCtx);
  // Follows the focused view's help context.
  void update();

  TStatusItem* items = nullptr;
  TStatusDef* defs;

 private:
  void findItems();
  TStatusItem* itemAt(TPoint where);
  void drawSelect(TStatusItem* selected);
};
