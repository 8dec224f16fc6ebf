#pragma once
// The end-to-end tests' terminal: a private tmux server with one session, driven like a
// person at a terminal would drive it, and read back as text and colours.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A built program, found through the build directory.
std::string quillBinary(const std::string& name);  // "quill", "quill-screen"...

// Runs a shell command and answers its output (stdout and stderr) and exit status.
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult runShell(const std::string& command);
std::string shellQuote(std::string_view text);

// Tmux starts its own server (`tmux -L <unique name> -f /dev/null`; several may run at
// once, from threads of their own), with a session of
// the given size running the command, and kills that server, and only it, when it goes.
// Panes stay after their program ends (remain-on-exit), so its exit can be read. When
// tmux cannot be started, ok() is false and error() says why: the test must fail then.
class Tmux {
 public:
  Tmux(int cols, int rows, const std::string& command);
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // Keys by tmux's names ("F3", "S-F6", "C-Left", "M-x", "Enter", "BSpace").
  void sendKeys(const std::vector<std::string>& keys);
  // Text typed literally.
  void sendText(const std::string& text);
  // Raw bytes, as the terminal would send them (mouse reports, odd sequences).
  void sendBytes(std::string_view bytes);
  // An SGR mouse press and release of the left button at a cell (0-based).
  void click(int x, int y);

  // The pane as text, one line per row ('\n' after each); with escapes, with tmux's
  // SGR sequences for colours and attributes.
  std::string capture(bool escapes = false) const;
  std::vector<std::string> lines() const;

  // Polls until the text shows (or the condition holds); false after the timeout.
  bool waitFor(const std::string& text, int timeoutMs = 5000) const;
  bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) const;

  // A tmux format of the pane ("#{cursor_x}").
  std::string format(const std::string& fmt) const;
  bool alternateOn() const { return format("#{alternate_on}") == "1"; }
  int panePid() const;
  // The program that the pane's shell runs in the foreground or the background, or -1.
  int shellJobPid() const;
  bool paneDead() const { return format("#{pane_dead}") == "1"; }
  std::optional<int> deadStatus() const;  // exit status once the program has ended
  std::optional<int> deadSignal() const;  // the signal that ended it

  void resize(int cols, int rows);
  // A tmux command against this server ("list-panes -a").
  CommandResult tmux(const std::string& args) const;

 private:
  std::string deadFormat(const std::string& fmt) const;

  std::string socket_;
  std::string socketPath_;
  bool ok_ = false;
  std::string error_;
};
