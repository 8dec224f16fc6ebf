#include "editors/editorstreams.h"

#include "editors/indicator.h"

constinit TStreamRec rIndicator = streamRec<TIndicator, TView>(73);

void registerEditors() { registerType(rIndicator); }
