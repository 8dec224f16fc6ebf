// The editor's search and replace commands. They belong to the search and replace
// work that follows the editor core; until it arrives they do nothing, and the
// commands that reach them are simply consumed.
#include "editors/editor.h"

void TEditor::find() {}

void TEditor::replace() {}

void TEditor::doSearchReplace() {}
