#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/keycodes.h"
#include "support/platform/pty.h"
#include "support/platform/tempdir.h"
#include "support/platform/terminal_model.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using quilltest::PseudoTerminal;
using Env = std::map<std::string, std::string>;

EnvLookup lookup(Env env) {
  return [env](const std::string& name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

// Counts the writes and keeps each one.
class CountingSink : public OutputSink {
 public:
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  size_t bytes() const {
    size_t n = 0;
    for (const auto& w : writes) n += w.size();
    return n;
  }
  std::string all() const {
    std::string s;
    for (const auto& w : writes) s += w;
    return s;
  }
  std::vector<std::string> writes;
};

TEST(TerminalTraits, ColoursAndKindFromTheEnvironment) {
  const struct {
    Env env;
    bool color, trueColor, linuxConsole, backgroundErase;
    int escDelay;
  } cases[] = {
      {{{"TERM", "xterm-256color"}}, true, false, false, true, 25},
      {{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}, true, true, false, true, 25},
      {{{"TERM", "xterm-kitty"}, {"COLORTERM", "24bit"}}, true, true, false, true, 25},
      {{{"TERM", "xterm"}, {"COLORTERM", "TrueColor"}}, true, false, false, true, 25},
      {{{"TERM", "xterm"}, {"COLORTERM", "truecolor"}, {"NO_COLOR", "1"}}, false, false, false, true, 25},
      {{{"TERM", "xterm"}, {"NO_COLOR", ""}}, true, false, false, true, 25},  // empty: not set
      {{{"TERM", "dumb"}}, false, false, false, true, 25},
      {{{"TERM", "vt100"}}, false, false, false, true, 25},
      {{{"TERM", "xterm-mono"}}, false, false, false, true, 25},
      {{{"TERM", "linux"}}, true, false, true, true, 25},
      {{{"TERM", "screen-256color"}}, true, false, false, false, 25},
      {{{"TERM", "screen"}, {"TMUX", "/sock,1,0"}}, true, false, false, true, 25},
      {{{"TERM", "xterm"}, {"QUILL_ESCDELAY", "100"}}, true, false, false, true, 100},
      {{{"TERM", "xterm"}, {"QUILL_ESCDELAY", "0"}}, true, false, false, true, 0},
      {{{"TERM", "xterm"}, {"QUILL_ESCDELAY", "soon"}}, true, false, false, true, 25},
      {{{"TERM", "xterm"}, {"QUILL_ESCDELAY", "-5"}}, true, false, false, true, 25},
  };
  for (const auto& c : cases) {
    TerminalTraits t = terminalTraits(lookup(c.env));
    std::string where = c.env.begin()->second + " " + std::to_string(c.env.size());
    EXPECT_EQ(t.caps.color, c.color) << where;
    EXPECT_EQ(t.caps.trueColor, c.trueColor) << where;
    EXPECT_EQ(t.linuxConsole, c.linuxConsole) << where;
    EXPECT_EQ(t.backgroundErase, c.backgroundErase) << where;
    EXPECT_EQ(t.escDelayMs, c.escDelay) << where;
  }
}

TEST(TerminalSize, TheTerminalsOwnElseLinesAndColumnsElse80By25) {
  const struct {
    int cols, rows;
    Env env;
    int wantCols, wantRows;
  } cases[] = {
      {132, 43, {{"COLUMNS", "90"}, {"LINES", "30"}}, 132, 43},
      {0, 0, {{"COLUMNS", "90"}, {"LINES", "30"}}, 90, 30},
      {0, 0, {}, 80, 25},
      {0, 0, {{"COLUMNS", "wide"}, {"LINES", "-3"}}, 80, 25},
      {100, 0, {{"LINES", "40"}}, 100, 40},
      // No larger than the largest screen drawn, however large the terminal says it is.
      {65535, 65535, {}, 1024, 1024},
      {0, 0, {{"COLUMNS", "5000"}, {"LINES", "99999"}}, 1024, 1024},
      {1025, 1024, {}, 1024, 1024},
  };
  for (const auto& c : cases) {
    ScreenSize s = chooseScreenSize(c.cols, c.rows, lookup(c.env));
    EXPECT_EQ(s.cols, c.wantCols) << c.cols << "x" << c.rows;
    EXPECT_EQ(s.rows, c.wantRows) << c.cols << "x" << c.rows;
  }
}

// A terminal platform on a pseudo-terminal, its output counted by a sink.
struct OnPty {
  explicit OnPty(Env env = {{"TERM", "xterm-256color"}}, bool signals = false, int cols = 40, int rows = 10)
      : pty(cols, rows), term(TerminalOptions{pty.terminalFd(), &sink, lookup(std::move(env)), signals}) {}
  PseudoTerminal pty;
  CountingSink sink;
  TerminalPlatform term;
};

TEST(TerminalPlatform, ResumeEntersRawFullScreenModeAndSuspendRestoresIt) {
  OnPty t;
  ASSERT_TRUE(t.pty.ok());
  ASSERT_TRUE(t.term.ok());
  const PseudoTerminal::Modes before = t.pty.modes();
  ASSERT_TRUE(before.canonical && before.echo && before.signals);
  EXPECT_TRUE(t.term.suspended());
  EXPECT_EQ(t.term.screen().width(), 40);
  EXPECT_EQ(t.term.screen().height(), 10);

  t.term.resume();
  EXPECT_FALSE(t.term.suspended());
  PseudoTerminal::Modes raw = t.pty.modes();
  EXPECT_FALSE(raw.canonical);
  EXPECT_FALSE(raw.echo);
  EXPECT_FALSE(raw.signals);      // Ctrl+C, Ctrl+Z, Ctrl+\ arrive as keys
  EXPECT_FALSE(raw.extensions);   // and Ctrl+V
  EXPECT_FALSE(raw.flowControl);  // and Ctrl+S, Ctrl+Q
  EXPECT_FALSE(raw.crToNl);
  EXPECT_FALSE(raw.outputProcessing);
  EXPECT_TRUE(raw.eightBit);
  EXPECT_EQ(raw.minBytes, 1);
  EXPECT_EQ(raw.timeTenths, 0);
  ASSERT_EQ(t.sink.writes.size(), 1u);
  EXPECT_EQ(escaped(t.sink.writes[0]),
            "\\e[?1049h\\e[?25l\\e[?7l\\e[?1000h\\e[?1002h\\e[?1006h\\e[?2004h"
            "\\e[?1036$p\\e[?1036h\\e[?u\\e[c\\e[0m\\e[H\\e[2J");

  t.term.suspend();
  EXPECT_TRUE(t.term.suspended());
  ASSERT_EQ(t.sink.writes.size(), 2u);
  EXPECT_EQ(escaped(t.sink.writes[1]),
            "\\e[?2004l\\e[?1006l\\e[?1002l\\e[?1000l\\e[?1036l\\e[0m\\e[r\\e[?7h\\e[0 q\\e[?25h"
            "\\e[?1049l");
  PseudoTerminal::Modes after = t.pty.modes();
  EXPECT_TRUE(after.canonical && after.echo && after.signals && after.extensions);
  EXPECT_EQ(after.flowControl, before.flowControl);
  EXPECT_EQ(after.outputProcessing, before.outputProcessing);
  t.term.suspend();  // twice is once
  EXPECT_EQ(t.sink.writes.size(), 2u);
}

TEST(TerminalPlatform, OneWritePerFrameAndNoneForAFrameWithoutChange) {
  OnPty t;
  t.term.resume();
  t.sink.writes.clear();
  FrameEncoder reference;
  ScreenBuffer& s = t.term.screen();
  s.at(3, 2) = makeCell('A', 0x1E);
  s.cursor = {4, 2, true, CursorShape::Underline};

  t.term.flush();
  ASSERT_EQ(t.sink.writes.size(), 1u);
  EXPECT_EQ(t.sink.writes[0], reference.encode(s));  // the whole first frame, in one write
  t.term.flush();
  t.term.flush();
  EXPECT_EQ(t.sink.writes.size(), 1u);
  EXPECT_EQ(t.sink.bytes(), t.sink.writes[0].size());

  for (int x = 0; x < 40; ++x) s.at(x, 5) = makeCell('x', 0x70);
  t.term.flush();
  ASSERT_EQ(t.sink.writes.size(), 2u);
  EXPECT_EQ(t.sink.writes[1], reference.encode(s));

  // After a suspension the terminal shows something else: the next frame is whole.
  t.term.suspend();
  t.term.resume();
  t.sink.writes.clear();
  t.term.flush();
  ASSERT_EQ(t.sink.writes.size(), 1u);
  reference.invalidate();
  EXPECT_EQ(t.sink.writes[0], reference.encode(s));
  // While suspended nothing is drawn.
  t.term.suspend();
  s.at(0, 0) = makeCell('z', 0x07);
  size_t before = t.sink.writes.size();
  t.term.flush();
  EXPECT_EQ(t.sink.writes.size(), before);
}

TEST(TerminalPlatform, FramesReachTheTerminalWhenNoSinkIsGiven) {
  PseudoTerminal pty(20, 4);
  TerminalPlatform term(TerminalOptions{pty.terminalFd(), nullptr, lookup({{"TERM", "xterm"}}), false});
  term.resume();
  EXPECT_TRUE(pty.receive().starts_with("\x1b[?1049h"));
  term.screen().at(0, 0) = makeCell('Q', 0x07);
  term.flush();
  EXPECT_EQ(escaped(pty.receive()), "\\e[?25l\\e[H\\e[0;37;40mQ" + std::string(19, ' ') + "\\r\\n" +
                                        std::string(20, ' ') + "\\r\\n" + std::string(20, ' ') + "\\r\\n" +
                                        std::string(20, ' '));
  term.suspend();
  EXPECT_TRUE(pty.receive().ends_with("\x1b[?1049l"));
}

TEST(TerminalPlatform, KeysArriveAndTheTerminalsRepliesDoNot) {
  OnPty t;
  t.term.resume();
  t.sink.writes.clear();
  // Ctrl+S and Ctrl+Q pass the line discipline; a kitty answer and DA1 are the
  // platform's own business.
  t.pty.send(
      "\x13\x11"
      "a\x1b[?0u\x1b[?62;22c"
      "b");
  std::vector<uint16_t> keys;
  InputEvent e;
  while (t.term.waitInput(e, 200)) keys.push_back(e.keyCode);
  EXPECT_EQ(keys, (std::vector<uint16_t>{kbCtrlS, kbCtrlQ, 0x1E61, 0x3062}));
  // kitty's protocol answered: its disambiguation level is pushed, popped on leaving.
  ASSERT_EQ(t.sink.writes.size(), 1u);
  EXPECT_EQ(escaped(t.sink.writes[0]), "\\e[>1u");
  EXPECT_TRUE(t.term.leaveSequence().starts_with("\x1b[<u\x1b[?2004l"));
  // The answer is remembered: the next resume pushes it straight away.
  t.term.suspend();
  EXPECT_TRUE(escaped(t.term.enterSequence()).ends_with("\\e[?1036h\\e[>1u\\e[0m\\e[H\\e[2J"));
}

TEST(TerminalPlatform, WithoutTheKittyProtocolModifyOtherKeysIsAskedFor) {
  OnPty t;
  t.term.resume();
  t.sink.writes.clear();
  t.pty.send("\x1b[?1;2c");
  InputEvent e;
  EXPECT_FALSE(t.term.waitInput(e, 100));
  ASSERT_EQ(t.sink.writes.size(), 1u);
  EXPECT_EQ(escaped(t.sink.writes[0]), "\\e[>4;1m");
  EXPECT_TRUE(t.term.leaveSequence().starts_with("\x1b[>4m\x1b[?2004l"));
  // A late or repeated DA1 changes nothing.
  t.pty.send("\x1b[?1;2c");
  EXPECT_FALSE(t.term.waitInput(e, 100));
  EXPECT_EQ(t.sink.writes.size(), 1u);
}

TEST(TerminalPlatform, AltSendsEscIsGivenBackAsItWas) {
  const struct {
    const char* report;
    bool resets;
  } cases[] = {
      {"\x1b[?1036;1$y", false},  // set before: stays set
      {"\x1b[?1036;3$y", false},  // permanently set
      {"\x1b[?1036;2$y", true},   // reset before: reset again
      {"\x1b[?1036;0$y", true},   // unknown mode: resetting is harmless
  };
  for (const auto& c : cases) {
    OnPty t;
    t.term.resume();
    t.pty.send(c.report);
    InputEvent e;
    EXPECT_FALSE(t.term.waitInput(e, 100));
    EXPECT_EQ(t.term.leaveSequence().find("\x1b[?1036l") != std::string::npos, c.resets) << escaped(c.report);
  }
}

TEST(TerminalPlatform, ALoneEscWaitsForTheRestOfASequence) {
  OnPty t({{"TERM", "xterm"}, {"QUILL_ESCDELAY", "3000"}});
  t.term.resume();
  InputEvent e;
  t.pty.send("\x1b");
  EXPECT_FALSE(t.term.waitInput(e, 0));  // could still be the start of a sequence
  t.pty.send("[A");
  ASSERT_TRUE(t.term.waitInput(e, 1000));
  EXPECT_EQ(e.keyCode, kbUp);

  OnPty quick({{"TERM", "xterm"}, {"QUILL_ESCDELAY", "1"}});
  quick.term.resume();
  quick.pty.send("\x1b");
  ASSERT_TRUE(quick.term.waitInput(e, 2000));
  EXPECT_EQ(e.keyCode, kbEsc);
  EXPECT_FALSE(quick.term.waitInput(e, 20));  // and then nothing more
}

TEST(TerminalPlatform, APasteStartWithoutAnEndEndsWhenTheInputPauses) {
  OnPty t({{"TERM", "xterm"}, {"QUILL_ESCDELAY", "1"}});
  t.term.resume();
  InputEvent e;
  t.pty.send("\x1b[200~ab");
  EXPECT_FALSE(t.term.waitInput(e, 100)) << "a paste outlasts the Esc delay";
  ASSERT_TRUE(t.term.waitInput(e, 3000));
  EXPECT_EQ(e, InputEvent::paste("ab"));
  t.pty.send("\x1b[A");
  ASSERT_TRUE(t.term.waitInput(e, 1000));
  EXPECT_EQ(e, InputEvent::key(kbUp));
}

TEST(TerminalPlatform, AResizeReachesTheScreenBeforeItsEvent) {
  OnPty t({{"TERM", "xterm"}}, true, 40, 10);
  t.term.resume();
  t.term.flush();
  t.sink.writes.clear();
  t.pty.resize(60, 20, true);
  InputEvent e;
  ASSERT_TRUE(t.term.waitInput(e, 2000));
  EXPECT_EQ(e.kind, InputEvent::Kind::Resize);
  EXPECT_EQ(e.width, 60);
  EXPECT_EQ(e.height, 20);
  EXPECT_EQ(t.term.screen().width(), 60);
  EXPECT_EQ(t.term.screen().height(), 20);
  t.term.flush();  // the whole new screen
  ASSERT_EQ(t.sink.writes.size(), 1u);
  FrameEncoder fresh;
  EXPECT_EQ(t.sink.writes[0], fresh.encode(t.term.screen()));

  // A size request is sent, and the screen keeps the size the terminal really has.
  t.sink.writes.clear();
  t.term.requestSize(80, 50);
  ASSERT_EQ(t.sink.writes.size(), 1u);
  EXPECT_EQ(escaped(t.sink.writes[0]), "\\e[8;50;80t");
  EXPECT_EQ(t.term.screen().height(), 20);
}

TEST(TerminalPlatform, AHugeTerminalGetsTheLargestScreenAndNoMore) {
  OnPty t({{"TERM", "xterm"}}, true, 65535, 65535);
  EXPECT_EQ(t.term.screen().width(), maxScreenSide);
  EXPECT_EQ(t.term.screen().height(), maxScreenSide);
  t.term.resume();
  InputEvent e;
  for (auto [cols, rows, want] :
       {std::tuple{100, 40, InputEvent::resize(100, 40)},
        std::tuple{3000, 65535, InputEvent::resize(maxScreenSide, maxScreenSide)}}) {
    t.pty.resize(cols, rows, true);
    ASSERT_TRUE(t.term.waitInput(e, 2000));
    EXPECT_EQ(e, want);
  }
}

TEST(TerminalPlatform, TheConsoleBellAndTimeouts) {
  OnPty t;
  t.term.consoleGoto(3, 2);
  t.term.consoleAttr(0x9E);
  t.term.consoleWrite("a\xC4\n");
  t.term.bell();
  t.term.tone(440, 0);
  std::vector<std::string> want = {"\x1b[2;3H", "\x1b[0;93;44;5m", "a─\r\n", "\a", "\a"};
  EXPECT_EQ(t.sink.writes, want);
  OnPty mono({{"TERM", "xterm"}, {"NO_COLOR", "1"}});
  mono.term.consoleAttr(0x70);
  EXPECT_EQ(escaped(mono.sink.all()), "\\e[0;7m");

  t.term.resume();
  InputEvent e;
  EXPECT_FALSE(t.term.waitInput(e, 30));
  EXPECT_FALSE(t.term.waitInput(e, 0));
}

TEST(TerminalPlatform, AConsoleColourIsResetWhenTheTerminalIsLetGo) {
  PseudoTerminal pty(40, 10);
  CountingSink sink;
  {
    TerminalPlatform term(TerminalOptions{pty.terminalFd(), &sink, lookup({{"TERM", "xterm"}}), false});
    term.consoleAttr(0x8E);
    term.consoleWrite("bye\n");
  }
  ASSERT_FALSE(sink.writes.empty());
  EXPECT_EQ(sink.writes.back(), "\x1b[0m");

  // Left in full-screen mode, or never coloured: nothing more than the leave sequence.
  sink.writes.clear();
  {
    TerminalPlatform term(TerminalOptions{pty.terminalFd(), &sink, lookup({{"TERM", "xterm"}}), false});
    term.consoleAttr(0x8E);
    term.resume();
  }
  ASSERT_FALSE(sink.writes.empty());
  EXPECT_NE(sink.writes.back(), "\x1b[0m");
  EXPECT_NE(sink.writes.back().find("\x1b[?1049l"), std::string::npos);
}

// Death tests of the fatal signals make no core file.
void noCoreFile() {
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// Ctrl+C during the farewell pause: full-screen mode is left already, but the console
// is still in the farewell's colour. The interrupt cuts the pause short, and the end it
// asks for gives the colour back.
TEST(TerminalPlatformDeathTest, AnInterruptDuringTheFarewellGivesTheConsoleColourBack) {
  PseudoTerminal pty(40, 10);
  ASSERT_TRUE(pty.ok());
  EXPECT_EXIT(
      {
        TerminalPlatform term(TerminalOptions{pty.terminalFd(), nullptr, lookup({{"TERM", "xterm"}}), true});
        term.resume();
        term.suspend();
        term.consoleAttr(0x8E);
        term.consoleWrite("bye");
        std::raise(SIGINT);
        term.delay(60000);
        if (!term.ending()) std::_Exit(3);
        term.endProgram();
      },
      testing::KilledBySignal(SIGINT), "");
  std::string out = pty.receive();
  const size_t colour = out.rfind("\x1b[0;93;40;5m");
  ASSERT_NE(colour, std::string::npos) << escaped(out);
  EXPECT_EQ(escaped(out.substr(colour)), "\\e[0;93;40;5mbye\\e[0m");
}

// Every ending signal only notes that the program is to end: the next wait for input
// answers a hang-up, and endProgram then gives the terminal back and ends the process
// by that signal. Endings after it, a continue and a stop change nothing meanwhile.
TEST(TerminalPlatformDeathTest, EveryEndingSignalComesAsOneHangUpAndEndsTheProgramAsItAsks) {
  TempDir tmp;
  const std::string reached = tmp / "reached";
  for (int sig :
       {SIGHUP, SIGTERM, SIGINT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR}) {
    SCOPED_TRACE(strsignal(sig));
    PseudoTerminal pty(40, 10);
    ASSERT_TRUE(pty.ok());
    EXPECT_EXIT(
        {
          TerminalPlatform term(
              TerminalOptions{pty.terminalFd(), nullptr, lookup({{"TERM", "xterm"}}), true});
          term.resume();
          std::raise(sig);
          for (int more : {SIGHUP, SIGCONT, SIGTERM, SIGTSTP, SIGINT, SIGHUP}) std::raise(more);
          InputEvent e;
          for (int i = 0; i < 2; ++i)
            if (!term.waitInput(e, 1000) || e.kind != InputEvent::Kind::HangUp) std::_Exit(3);
          std::ofstream(reached) << "kept";  // what the program keeps before it ends
          term.endProgram();
        },
        testing::KilledBySignal(sig), "");
    EXPECT_EQ(slurp(reached), "kept") << "ended before it could keep anything";
    fs::remove(reached);
    const std::string out = pty.receive();
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << escaped(out);
    EXPECT_EQ(out.find("\x1b[?1049l"), out.rfind("\x1b[?1049l")) << "left once, and not entered again";
  }
}

// A SIGPIPE that a write of the process itself raised (to a pipe without a reader) is
// no ending: the write's own error says what happened.
TEST(TerminalPlatform, ASigpipeFromAWriteOfItsOwnIsNoEnding) {
  PseudoTerminal pty(40, 10);
  TerminalPlatform term(TerminalOptions{pty.terminalFd(), nullptr, lookup({{"TERM", "xterm"}}), true});
  ASSERT_TRUE(term.handlesSignals());
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  EXPECT_EQ(::write(ends[1], "x", 1), -1);
  ::close(ends[1]);
  InputEvent e;
  EXPECT_FALSE(term.waitInput(e, 0));
  EXPECT_FALSE(term.ending());
}

// The terminal going away (its input ends, writes to it fail) is one ending like the
// signals: a hang-up, then the end by SIGHUP, with the SIGHUP and SIGCONT a real
// hang-up brings changing nothing.
TEST(TerminalPlatformDeathTest, TheTerminalGoneIsAHangUpAndEndsByItsSignal) {
  TempDir tmp;
  EXPECT_EXIT(
      {
        // Made here, so that no other process holds the terminal open.
        PseudoTerminal pty(40, 10);
        TerminalPlatform term(TerminalOptions{pty.terminalFd(), nullptr, lookup({{"TERM", "xterm"}}), true});
        term.resume();
        pty.hangUp();
        InputEvent e;
        if (!term.waitInput(e, 1000) || e.kind != InputEvent::Kind::HangUp) std::_Exit(3);
        std::raise(SIGHUP);
        std::raise(SIGCONT);
        term.screen().at(0, 0) = makeCell('x', 0x07);
        term.flush();
        term.consoleWrite("where the texts went");
        if (!term.waitInput(e, 1000) || e.kind != InputEvent::Kind::HangUp) std::_Exit(4);
        std::ofstream(tmp / "reached") << "kept";
        term.endProgram();
      },
      testing::KilledBySignal(SIGHUP), "");
  EXPECT_EQ(slurp(tmp / "reached"), "kept") << "ended before it could keep anything";
}

// An ending while another program runs does not wait for it: runProgram answers at
// once, and endProgram passes the ending on to the program before it ends this one.
TEST(TerminalPlatformDeathTest, AnEndingCutsTheWaitForAProgramShortAndEndsItToo) {
  TempDir tmp;
  const std::string script =
      tmp.write("shell", "#!/bin/sh\necho $$ > " + tmp / "pid" + "\nkill -TERM $PPID\nexec sleep 60\n");
  fs::permissions(script, fs::perms::owner_all);
  PseudoTerminal pty(40, 10);
  ASSERT_TRUE(pty.ok());
  EXPECT_EXIT(
      {
        TerminalPlatform term(TerminalOptions{pty.terminalFd(), nullptr, lookup({{"TERM", "xterm"}}), true});
        if (term.runProgram(script) != -1 || !term.ending()) std::_Exit(3);
        term.endProgram();
      },
      testing::KilledBySignal(SIGTERM), "");
  const pid_t program = std::stoi(slurp(tmp / "pid"));
  auto ended = [program] {
    const std::string stat = slurp("/proc/" + std::to_string(program) + "/stat");
    return stat.empty() || stat.find(") Z ") != std::string::npos;
  };
  for (int i = 0; i < 100 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(ended()) << "the program it started was left running";
}

// Two terminals at once, as a program on two terminals has them: each gives back the
// modes it found, whatever the other does meanwhile.
TEST(TerminalPlatform, TwoTerminalsEachGiveBackTheModesTheyFound) {
  OnPty quiet, plain;
  quiet.pty.setEcho(false);
  quiet.term.resume();
  plain.term.resume();
  EXPECT_FALSE(quiet.pty.modes().canonical);
  EXPECT_FALSE(plain.pty.modes().canonical);
  quiet.term.suspend();
  EXPECT_TRUE(quiet.pty.modes().canonical);
  EXPECT_FALSE(quiet.pty.modes().echo);
  EXPECT_FALSE(plain.pty.modes().canonical) << "the other terminal is still in full-screen mode";
  plain.sink.writes.clear();
  plain.term.screen().at(0, 0) = makeCell('x', 0x07);
  plain.term.flush();
  EXPECT_EQ(plain.sink.writes.size(), 1u);
  plain.term.suspend();
  EXPECT_TRUE(plain.pty.modes().canonical);
  EXPECT_TRUE(plain.pty.modes().echo);
}

// The signal handlers belong to one terminal: a second that asks for them is refused
// and works without them, and they are free again once the owner is gone.
TEST(TerminalPlatform, OneTerminalOwnsTheSignals) {
  auto owner = std::make_unique<OnPty>(Env{{"TERM", "xterm"}}, true);
  OnPty second({{"TERM", "xterm"}}, true);
  EXPECT_TRUE(owner->term.handlesSignals());
  EXPECT_FALSE(second.term.handlesSignals());
  second.term.resume();
  second.term.suspend();
  EXPECT_TRUE(second.pty.modes().canonical);

  // A size change reaches the owner.
  owner->term.resume();
  owner->pty.resize(50, 12, true);
  InputEvent e;
  ASSERT_TRUE(owner->term.waitInput(e, 2000));
  EXPECT_EQ(e, InputEvent::resize(50, 12));

  owner.reset();
  OnPty next({{"TERM", "xterm"}}, true);
  EXPECT_TRUE(next.term.handlesSignals());
  EXPECT_FALSE(OnPty({{"TERM", "xterm"}}, false).term.handlesSignals());
}

// A fatal signal restores the terminal that owns the signals, with the modes it found,
// though another terminal entered and left full-screen mode in between.
TEST(TerminalPlatformDeathTest, AFatalSignalRestoresTheOwnerWhateverAnotherTerminalDid) {
  PseudoTerminal pty(40, 10);
  ASSERT_TRUE(pty.ok());
  pty.setEcho(false);
  EXPECT_EXIT(
      {
        noCoreFile();
        TerminalPlatform owner(TerminalOptions{pty.terminalFd(), nullptr, lookup({{"TERM", "xterm"}}), true});
        owner.resume();
        OnPty other;
        other.term.resume();
        other.term.suspend();
        std::raise(SIGQUIT);
      },
      testing::KilledBySignal(SIGQUIT), "");
  EXPECT_NE(pty.receive().find("\x1b[?1049l"), std::string::npos);
  const PseudoTerminal::Modes after = pty.modes();
  EXPECT_TRUE(after.canonical && after.signals);
  EXPECT_FALSE(after.echo) << "the owner's own modes came back";
}

TEST(TerminalPlatform, RunsProgramsAndAnswersTheirStatus) {
  OnPty t;
  EXPECT_EQ(t.term.runProgram("true"), 0);
  EXPECT_EQ(t.term.runProgram("false"), 1);
  EXPECT_EQ(t.term.runProgram("/no/such/program"), -1);
}

TEST(TerminalPlatform, ClockAndEnvironment) {
  OnPty t({{"TERM", "xterm"}, {"QUILL_TEST_VALUE", "42"}});
  uint32_t before = t.term.ticks();
  t.term.delay(120);
  EXPECT_GE(t.term.ticks() - before, 2u);  // 18.2 ticks a second
  Date d = t.term.today();
  EXPECT_GE(d.year, 2024);
  EXPECT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
  TimeOfDay tod = t.term.timeOfDay();
  EXPECT_TRUE(tod.hour < 24 && tod.minute < 60 && tod.second < 61 && tod.hundredths < 100);
  EXPECT_EQ(t.term.getEnv("QUILL_TEST_VALUE"), "42");
  EXPECT_EQ(t.term.getEnv("QUILL_NOT_SET"), std::nullopt);
  EXPECT_FALSE(t.term.lowMemory());
}

// The farewell's pause: on the plain console a key ends the wait at once, Ctrl+C too,
// with the terminal reading keys unechoed meanwhile, and what was typed is taken, so
// that it never reaches the shell.
TEST(TerminalPlatform, OnThePlainConsoleAKeyEndsTheWaitAndIsTaken) {
  using std::chrono::steady_clock;
  OnPty t;
  const PseudoTerminal::Modes before = t.pty.modes();
  auto start = steady_clock::now();
  EXPECT_FALSE(t.term.delay(80));
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(80));

  for (const char* key : {"x", "\x03", "\x1b[A"}) {
    SCOPED_TRACE(escaped(key));
    PseudoTerminal::Modes during{};
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      during = t.pty.modes();
      t.pty.send(key);
    });
    start = steady_clock::now();
    EXPECT_TRUE(t.term.delay(5000));
    typist.join();
    EXPECT_LT(steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_FALSE(during.canonical || during.echo || during.signals);
    const PseudoTerminal::Modes after = t.pty.modes();
    EXPECT_TRUE(after.canonical == before.canonical && after.echo == before.echo &&
                after.signals == before.signals);
  }
  // Nothing of the keys is left for whoever reads the terminal next.
  t.term.resume();
  InputEvent e;
  EXPECT_FALSE(t.term.waitInput(e, 50));
  // In full-screen mode a key is the program's: the wait leaves it.
  t.pty.send("k");
  EXPECT_FALSE(t.term.delay(50));
  ASSERT_TRUE(t.term.waitInput(e, 1000));
  EXPECT_EQ(e.keyCode & 0xFF, 'k');
}

// The console's fresh line, on a model of the terminal: a line's width of blanks and a
// carriage return leave the cursor where it is at the start of an empty line, and take
// it to the next line after text.
TEST(TerminalPlatform, TheConsolesFreshLineNeverWritesOverText) {
  OnPty t;
  t.term.consoleFreshLine();
  ASSERT_EQ(t.sink.writes.size(), 1u);
  EXPECT_EQ(t.sink.writes[0], std::string(40, ' ') + "\r");
  for (const char* before : {"", "$ quill\r\n", "$ no line end"}) {
    SCOPED_TRACE(escaped(before));
    TerminalModel model(40, 5);
    model.feed(before);
    const int row = model.cursorY + (model.cursorX > 0 ? 1 : 0);
    model.feed(t.sink.writes[0]);
    model.feed("bye");
    EXPECT_EQ(model.cursorY, row);
    EXPECT_EQ(model.rowText(row).substr(0, 3), "bye");
    if (row > 0) {
      EXPECT_EQ(model.rowText(0).substr(0, 7), std::string(before).substr(0, 7));
    }
  }
}

TEST(TerminalPlatform, TheClipboardGoesToTheTerminalOnlyWhileItIsHeld) {
  OnPty t;
  t.term.setClipboard("not now");  // the terminal is the shell's
  EXPECT_TRUE(t.sink.writes.empty());
  t.term.resume();
  t.sink.writes.clear();
  t.term.setClipboard("caf\xC3\xA9");
  EXPECT_EQ(t.sink.writes, (std::vector<std::string>{"\x1b]52;c;Y2Fmw6k=\x1b\\"}));
  t.term.suspend();
  t.sink.writes.clear();
  t.term.setClipboard("not now");
  EXPECT_TRUE(t.sink.writes.empty());
  // The Linux console knows no OSC 52 and would show it.
  OnPty console(Env{{"TERM", "linux"}});
  console.term.resume();
  console.sink.writes.clear();
  console.term.setClipboard("text");
  EXPECT_TRUE(console.sink.writes.empty());
}

TEST(TerminalPlatform, TheLinuxConsoleIsClearedOnLeavingAndNeverProbed) {
  OnPty t(Env{{"TERM", "linux"}});
  t.term.resume();
  EXPECT_EQ(escaped(t.sink.writes.at(0)),
            "\\e[?25l\\e[?7l\\e[?1000h\\e[?1002h\\e[?1006h\\e[?2004h\\e[0m\\e[H\\e[2J");
  t.term.suspend();
  EXPECT_EQ(escaped(t.sink.writes.at(1)),
            "\\e[?2004l\\e[?1006l\\e[?1002l\\e[?1000l\\e[0m\\e[r\\e[?7h\\e[?0c\\e[?25h\\e[H\\e[2J");
}

}  // namespace
}  // namespace platform
