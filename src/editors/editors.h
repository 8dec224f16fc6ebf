#pragma once
// The editor family: the editor view, the file editor and its window, the memo, the
// editor commands and key maps, the position indicator and the dialog hook with the
// shared search options.

#include "editors/commands.h"
#include "editors/dialoghook.h"
#include "editors/editor.h"
#include "editors/editorstreams.h"
#include "editors/editwindow.h"
#include "editors/fileeditor.h"
#include "editors/indicator.h"
#include "editors/keymaps.h"
#include "editors/memo.h"
#include "editors/terminalclip.h"
