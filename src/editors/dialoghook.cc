/*
 * Defines the editors' shared state, usable before the application installs its hook.
 */
#include "editors/dialoghook.h"

#include "framework/commands.h"

uint16_t defEditorDialog(int, void*) { return cmCancel; }

TEditorDialog editorDialog = defEditorDialog;
uint16_t editorFlags = efPromptOnReplace | efBackupFiles;
TSearchStr findStr;
TSearchStr replaceStr;
