#pragma once
// The stream forms of the editor family and their registration. Each form is the
// inherited one followed by these fields (words 16-bit little-endian, a string a length
// byte and its characters):
//
//   70 TEditor      the TView form; hScrollBar, vScrollBar, indicator (peer references);
//                   bufSize (word, at most 65520: a larger buffer is stored as 65520);
//                   canUndo (byte). No text: a loaded editor is empty, and stays locked
//                   until it is first exposed.
//   71 TMemo        the TEditor form; bufLen (word, at most bufSize); the text,
//                   contiguous. It loads with the cursor at the start, nothing selected.
//   72 TFileEditor  the TEditor form; fileName (string: a full path of up to 255
//                   bytes, so an editor on a longer one has no stored form); selStart,
//                   selEnd, curPtr (words; all three 0 when the selection ends beyond
//                   what a word holds). The text is not stored: the file is loaded
//                   again as when the editor is made, and the stored bufSize is not
//                   used. The stored selection is taken only when it still fits the
//                   text: within it and not between a CR and its LF (the file may have
//                   changed since).
//   73 TIndicator   the TView form only: it shows line 1, column 1 and no mark once
//                   loaded, until its editor sets it.
//   74 TEditWindow  the TWindow form; editor (subview reference, never nil). Its
//                   companions show once the window is active, as after construction.
//
// A form that store cannot have written is refused with stBadData: a buffer size over
// 65520, a memo text longer than its buffer, a file editor's name that is longer than
// 255 bytes once made a full path (a relative one, taken in the current directory), its
// selection that ends before it starts or a cursor at neither of its ends, an edit
// window without its file editor. Storing a file editor whose name is too long for the
// form fails the same way.

#include "framework/streams.h"

extern TStreamRec rEditor, rMemo, rFileEditor, rIndicator, rEditWindow;

// Registers the editor types, and the framework's views that they build on; it may be
// called more than once.
void registerEditors();
