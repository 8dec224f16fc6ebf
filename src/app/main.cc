// Quill's program body. The application arrives with the application shell; until then
// the program only proves the build.
#include <cstdio>

int main() {
  std::puts("Quill 2.54");
  return 0;
}
