#pragma once
// The stream registration of the editor family. The types' numbers: 70 TEditor,
// 71 TMemo, 72 TFileEditor, 73 TIndicator, 74 TEditWindow. An indicator is stored as
// its view data alone: it shows line 1, column 1 and no mark once loaded, until its
// editor sets it.

#include "framework/streams.h"

extern TStreamRec rIndicator;

// Registers the editor types that have a stream form, after the framework's own
// registrations; it may be called more than once.
void registerEditors();
