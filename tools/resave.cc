// quill-resave FILE...: opens each file as Quill's editor does and saves it unchanged,
// with its backup, through the same steps as F2. A file saved so is written back
// identical; the tool is for checking that by hand and for timing a save as a whole
// command. Errors go to standard error, and the exit status is 1 if any file failed.
#include <cstdio>
#include <string>

#include "buffers/buffers.h"
#include "editors/editors.h"
#include "platform/headless.h"

namespace {

uint16_t report(int dialog, void* info) {
  static const char* const what[] = {"cannot read", "cannot write", "cannot create"};
  if (dialog == edOutOfMemory) {
    std::fputs("quill-resave: not enough memory for the text\n", stderr);
  } else if (dialog >= edReadError && dialog <= edCreateError) {
    const auto& error = *static_cast<const TFileErrorInfo*>(info);
    const std::string name(error.fileName);
    const bool why = error.reason != platform::FileError::None;
    std::fprintf(stderr, "quill-resave: %s %s%s%s\n", what[dialog - edReadError], name.c_str(),
                 why ? ": " : "", why ? platform::fileErrorText(error.reason) : "");
  } else if (dialog == edFileChanged) {
    const std::string name = *static_cast<std::string*>(info);
    std::fprintf(stderr, "quill-resave: %s changed on disk meanwhile\n", name.c_str());
  }
  return cmCancel;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: quill-resave FILE...\n", stderr);
    return 2;
  }
  platform::HeadlessPlatform host;
  platform::setHost(&host);
  bufHeapSize = 63487;
  initBuffers();
  editorDialog = report;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    TFileEditor editor(TRect(0, 0, 78, 23), nullptr, nullptr, nullptr, argv[i]);
    if (!editor.valid(cmValid) || !editor.saveFile()) status = 1;
  }
  doneBuffers();
  platform::setHost(nullptr);
  return status;
}
