/*
 * Drives a program inside a private tmux server by building shell command lines and reading back
 * what they print. Every call to the server goes through Tmux::tmux, which adds the socket name
 * chosen in the constructor, and then through runShell, which returns output and exit status
 * together. Input methods turn keys, text or bytes into send-keys; the reading methods ask for the
 * pane's text or a format. Waiting is done by polling those reads. The constructor must have left
 * ok_ true before the rest is of use.
 */
#include "tmux.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

std::string quillBinary(const std::string& name) {
  std::string dir = QUILL_BINARY_DIR;
  return name == "quill" ? dir + "/src/app/quill" : dir + "/tools/" + name;
}

// Single quotes keep the shell from touching anything but a single quote itself, which is written
// by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string shellQuote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

CommandResult runShell(const std::string& command) {
  CommandResult result;
  // The status comes back as the output's last line, which spares decoding a wait status.
  std::string wrapped = "{ " + command + "; } 2>&1; printf '\\n%d\\n' $?";
  FILE* pipe = ::popen(wrapped.c_str(), "r");
  // The defaults then stand: status -1 and no output.
  if (!pipe) return result;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  ::pclose(pipe);
  while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
  // A command printing "hi\n" gives "hi\n\n0\n". With the end trimmed, the last newline stands
  // before "0"; the erase leaves "hi\n" and the final pop leaves "hi". Only one newline of the
  // command's own is dropped, so blank lines at its end survive.
  size_t last = result.output.rfind('\n');
  std::string status = result.output.substr(last == std::string::npos ? 0 : last + 1);
  result.status = status.empty() ? -1 : std::stoi(status);
  result.output.erase(last == std::string::npos ? 0 : last);
  if (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
  return result;
}

Tmux::Tmux(int cols, int rows, const std::string& command) {
  // Several at once (journeys tried in threads) must never share a name.
  static std::mutex rngLock;
  static std::mt19937_64 rng{
      std::random_device{}() ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  uint64_t id;
  {
    // The engine is shared by all threads and is not safe to call concurrently, so the draw is
    // locked.
    std::lock_guard<std::mutex> lock(rngLock);
    id = rng();
  }
  char name[48];
  std::snprintf(name, sizeof name, "quill-e2e-%016llx", static_cast<unsigned long long>(id));
  socket_ = name;
  CommandResult version = runShell("tmux -V");
  if (version.status != 0) {
    error_ = "tmux is needed for the end-to-end tests and could not be run: " + version.output;
    return;
  }
  // remain-on-exit is set before the program starts, so even a quick exit stays readable.
  CommandResult start =
      tmux("start-server \\; set-option -g remain-on-exit on \\; new-session -d -s main -x " +
           std::to_string(cols) + " -y " + std::to_string(rows) + " " + shellQuote(command));
  if (start.status != 0) {
    error_ = "tmux did not start: " + start.output;
    return;
  }
  ok_ = true;
  socketPath_ = format("#{socket_path}");
}

Tmux::~Tmux() {
  if (!ok_) return;
  tmux("kill-server");
  // tmux leaves its socket file behind.
  if (socketPath_.find(socket_) != std::string::npos) {
    // The path was asked for while the server still ran. It must contain this server's name before
    // anything is removed, and the error code keeps remove from throwing in a destructor.
    std::error_code ignored;
    std::filesystem::remove(socketPath_, ignored);
  }
}

CommandResult Tmux::tmux(const std::string& args) const {
  // The arguments go to the shell as they are, so callers quote them; the empty configuration
  // keeps the user's own settings out.
  return runShell("tmux -L " + socket_ + " -f /dev/null " + args);
}

void Tmux::sendKeys(const std::vector<std::string>& keys) {
  std::string args = "send-keys -t main";
  for (const auto& k : keys) args += " " + shellQuote(k);
  tmux(args);
}

void Tmux::sendText(const std::string& text) { tmux("send-keys -t main -l " + shellQuote(text)); }

void Tmux::sendBytes(std::string_view bytes) {
  std::string args = "send-keys -t main -H";
  char hex[4];
  for (char c : bytes) {
    // Without the cast, a byte such as 0xe2 could be a negative char and print as ffffffe2.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    args += " ";
    args += hex;
  }
  tmux(args);
}

void Tmux::click(int x, int y) {
  // Mouse reports count cells from 1, so click(0, 0) sends "1;1".
  std::string at = std::to_string(x + 1) + ";" + std::to_string(y + 1);
  sendBytes("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
}

std::string Tmux::capture(bool escapes) const {
  // Puts back the newline runShell took off, which lines() needs to find the last row.
  return tmux(std::string("capture-pane -p -t main") + (escapes ? " -e" : "")).output + "\n";
}

std::vector<std::string> Tmux::lines() const {
  std::vector<std::string> out;
  std::string text = capture();
  size_t start = 0, nl;
  while ((nl = text.find('\n', start)) != std::string::npos) {
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

bool Tmux::waitUntil(const std::function<bool()>& condition, int timeoutMs) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the deadline, so the condition is tried at least once, even with a timeout of
    // 0.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Tmux::waitFor(const std::string& text, int timeoutMs) const {
  return waitUntil([&] { return capture().find(text) != std::string::npos; }, timeoutMs);
}

std::string Tmux::format(const std::string& fmt) const {
  // Unquoted, the leading # would start a shell comment.
  return tmux("display-message -p -t main " + shellQuote(fmt)).output;
}

int Tmux::panePid() const {
  std::string pid = format("#{pane_pid}");
  return pid.empty() ? -1 : std::stoi(pid);
}

int Tmux::shellJobPid() const {
  CommandResult r = runShell("pgrep -P " + std::to_string(panePid()));
  // With several children, stoi stops at the first newline and so takes the first pid listed.
  return r.status == 0 && !r.output.empty() ? std::stoi(r.output) : -1;
}

namespace {
std::optional<int> number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(text);
}
}  // namespace

// tmux 3.3a can miss the SIGCHLD of a pane's program and show the pane dead with
// neither status nor signal; the program then waits unreaped. Any other child of the
// server that ends makes tmux reap them both, so a run-shell brings the status in.
std::string Tmux::deadFormat(const std::string& fmt) const {
  // An empty answer becomes nullopt in number(), so deadStatus() can be polled while the program
  // runs.
  if (!paneDead()) return "";
  if (format("#{pane_dead_status}#{pane_dead_signal}").empty()) tmux("run-shell true");
  return format(fmt);
}

std::optional<int> Tmux::deadStatus() const { return number(deadFormat("#{pane_dead_status}")); }

std::optional<int> Tmux::deadSignal() const { return number(deadFormat("#{pane_dead_signal}")); }

void Tmux::resize(int cols, int rows) {
  tmux("resize-window -t main -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}
