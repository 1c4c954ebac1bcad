// The built program's command line as a script meets it: a fresh process
// with no display and no Qt platform, its two streams, its exit status, the
// locale's decimal separator, and Ctrl+C; an argument it does not know; and
// Qt's own options, which open the windows, or without a display end in one
// line. What it prints is compared with the command line run in this
// process, which the other tests check.

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/qt_options.h"
#include "platform/numerics/number_text.h"
#include "texts/texts.h"

namespace {

using Args = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

struct Outcome {
  int status = -1;  // the exit status; -1 when a signal ended the process
  std::string out, err;
  double msAfterSignal = 0;
};

// How the program is started, and what it is sent.
struct Launch {
  std::string program = DIFFUSION_PROGRAM;
  std::string locale = "C.UTF-8";
  std::vector<std::string> environment;  // beside this process's, for Qt
  int signal = 0;                        // none when 0
  int signalAfterMs = 0;                 // after the program catches it
};

// The environment of this process without a display or a Qt platform, in
// the locale `locale`.
std::vector<std::string> Environment(const std::string& locale) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" ||
        name == "LC_ALL" || name == "LC_NUMERIC" || name == "LANG" || name == "LANGUAGE") {
      continue;
    }
    env.push_back(entry);
  }
  env.push_back("LC_ALL=" + locale);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Whether the process has its handler of `signal` in place.
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// Starts the program with `args`, its standard output and error on the
// read ends `out` and `err`; 0 when it could not be started.
pid_t Start(const Args& args, const Launch& launch, int& out, int& err) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0) return 0;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return 0;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&files, errPipe[1], STDERR_FILENO);
  for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
    posix_spawn_file_actions_addclose(&files, fd);
  std::vector<std::string> argv{launch.program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = Environment(launch.locale);
  env.insert(env.end(), launch.environment.begin(), launch.environment.end());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &files, nullptr, Pointers(argv).data(),
                                  Pointers(env).data());
  posix_spawn_file_actions_destroy(&files);
  close(outPipe[1]);
  close(errPipe[1]);
  out = outPipe[0];
  err = errPipe[0];
  if (spawned == 0) return pid;
  close(out);
  close(err);
  return 0;
}

// Reads both streams until the program has closed them, or the deadline.
void ReadStreams(int out, int err, Outcome& o, Clock::time_point deadline) {
  pollfd fds[] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* texts[] = {&o.out, &o.err};
  for (int open = 2; open > 0 && Clock::now() < deadline;) {
    if (poll(fds, 2, 100) < 0 && errno != EINTR) break;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[k]->append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      close(fds[k].fd);
      fds[k].fd = -1;
      --open;
    }
  }
  for (const pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
}

// Runs the program with `args` as `launch` says. Bounded: 60 s.
Outcome Launched(const Args& args, const Launch& launch) {
  Outcome o;
  int out = -1, err = -1;
  const pid_t pid = Start(args, launch, out, err);
  if (pid == 0) return o;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  Clock::time_point signalled{};
  if (launch.signal != 0) {
    while (!Catches(pid, launch.signal) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(launch.signalAfterMs));
    signalled = Clock::now();
    kill(pid, launch.signal);
  }
  ReadStreams(out, err, o, deadline);
  if (Clock::now() >= deadline) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (launch.signal != 0)
    o.msAfterSignal = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
  if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
  return o;
}

// Runs the program with `args`; with `interruptAfterMs`, sends SIGINT that
// long after the program is ready for it.
Outcome RunProgram(const Args& args, const std::string& locale = "C.UTF-8",
                   int interruptAfterMs = -1) {
  Launch launch;
  launch.locale = locale;
  if (interruptAfterMs >= 0) {
    launch.signal = SIGINT;
    launch.signalAfterMs = interruptAfterMs;
  }
  return Launched(args, launch);
}

Outcome RunHere(const Args& args, char separator) {
  number_text::SetDecimalSeparator(separator);
  std::ostringstream out, err;
  Outcome o;
  o.status = app::RunCommandLine(args, out, err, [] { return false; });
  number_text::SetDecimalSeparator('.');
  o.out = out.str();
  o.err = err.str();
  return o;
}

std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += " '" + a + "'";
  return text;
}

// Success, the errors of a field and of the computation, a usage error, and
// help and version: each stream as in this process, and the exit status,
// with no display to be had.
TEST(Program, StreamsAndExitStatusWithoutADisplay) {
  const struct {
    Args args;
    int status;
  } cases[] = {
      {{"--help"}, app::ExitDone},
      {{"--version"}, app::ExitDone},
      {{"--compute", "L=1", "b=1", "D=1", "x=0.5", "t=0.1"}, app::ExitDone},
      {{"--compute", "--finite", "L=1", "h=1", "b=1", "D=1", "x=2", "t=0.1"}, app::ExitDone},
      {{"--table", "history", "L=1", "b=1", "D=1", "x=0.5", "t=0.1"}, app::ExitDone},
      {{"--compute", "L=1", "b=1", "D=abc", "x=0.5", "t=0.1"}, app::ExitFailed},
      {{"--compute", "L=0", "b=1", "D=1", "x=0", "t=0.1"}, app::ExitFailed},
      {{"--compute", "--bogus"}, app::ExitUsage},
  };
  for (const auto& c : cases) {
    const Outcome program = RunProgram(c.args);
    const Outcome here = RunHere(c.args, '.');
    EXPECT_EQ(program.status, c.status) << Joined(c.args) << "\n" << program.err;
    EXPECT_EQ(here.status, c.status) << Joined(c.args);
    EXPECT_EQ(program.out, here.out) << Joined(c.args);
    EXPECT_EQ(program.err, here.err) << Joined(c.args);
    EXPECT_EQ(program.out.empty(), c.status != app::ExitDone) << Joined(c.args);
  }
}

// An argument neither the command line nor Qt knows is a usage error
// before any window: status 2, the reason and the usage on standard error,
// nothing on standard output. Without a display, a window would have ended
// otherwise.
TEST(Program, AnUnknownArgumentIsAUsageErrorWithoutAWindow) {
  const Args cases[] = {
      {"--comptue", "L=1"},
      {"--bogus"},
      {"-h"},
      {"L=1"},
      {"--finite", "L=1", "b=1"},
      {"-platform", "offscreen", "--bogus"},
      {"-platform=offscreen"},
      {"-platform"},
      {"-style", "fusion", "report.txt"},
  };
  for (const Args& args : cases) {
    const Outcome program = RunProgram(args);
    EXPECT_EQ(program.status, app::ExitUsage) << Joined(args) << "\n" << program.err;
    EXPECT_EQ(program.out, "") << Joined(args);
    EXPECT_EQ(program.err, RunHere(args, '.').err) << Joined(args);
  }
}

// Qt's own options still open the windows, on the platform they name; a
// SIGTERM then closes them as the user would, and the program ends with 0.
TEST(Program, QtsOptionsOpenTheWindows) {
  const Args cases[] = {
      {"-platform", "offscreen"},
      {"--platform", "offscreen", "-style", "fusion", "-reverse"},
      {"-style=fusion", "-platform", "offscreen", "-qwindowtitle", "Диффузия"},
      {"-platform", "offscreen", "-display", ":0", "-nograb"},
  };
  for (const Args& args : cases) {
    Launch launch;
    launch.signal = SIGTERM;
    const Outcome o = Launched(args, launch);
    EXPECT_EQ(o.status, app::ExitDone) << Joined(args) << "\n" << o.err;
    EXPECT_EQ(o.out, "") << Joined(args);
  }
}

// The windows asked for where Qt finds no display, none at all or none
// where it is told to look: one line says so, in place of the lines of
// Qt's failed start and its abort; status 1.
TEST(Program, NoDisplayForTheWindowsIsOneLine) {
  const struct {
    Args args;
    std::vector<std::string> environment;
  } cases[] = {
      {{}, {}},
      {{"-style", "fusion"}, {}},
      {{"-platform", "xcb"}, {}},
      {{}, {"DISPLAY=:9999"}},
      {{}, {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=/nonexistent/wayland-0"}},
  };
  const std::string line =
      std::string(texts::Program) + ": " + texts::command_line::NoDisplay + "\n";
  for (const auto& c : cases) {
    Launch launch;
    launch.environment = c.environment;
    const Outcome o = Launched(c.args, launch);
    EXPECT_EQ(o.status, app::ExitFailed) << Joined(c.args);
    EXPECT_EQ(o.out, "") << Joined(c.args);
    EXPECT_EQ(o.err, line) << Joined(c.args);
  }
}

// Each option of the program's list of Qt's is one Qt takes from the
// arguments, with its value if the list says so, in each form the list
// gives it; a form the list does not give, Qt leaves. The program opens its
// windows for just those forms. Those of X11 are checked on an X server
// (the test's x11 run), the others on the offscreen platform.
TEST(QtOptions, AreThoseQtTakes) {
  const char* display = std::getenv("DISPLAY");
  Launch launch;
  launch.program = QT_OPTIONS_PROBE;
  launch.environment = {std::string("QT_QPA_PLATFORM=") + (display ? "xcb" : "offscreen")};
  if (display) launch.environment.push_back(std::string("DISPLAY=") + display);
  const auto valueOf = [display](const std::string& option) -> std::string {
    if (option == "platform") return display ? "xcb" : "offscreen";
    if (option == "display") return display;
    return "v";
  };
  for (const app::QtOption& qt : app::QtOptions) {
    if (qt.x11 && !display) continue;
    const std::string name = qt.name;
    const std::string value = valueOf(name);
    const auto withValue = [&](const std::string& form) {
      return qt.value ? Args{form, value} : Args{form};
    };
    std::string joined = name + "=";
    joined += value;
    const struct {
      Args args;
      bool taken;
    } forms[] = {
        {withValue("-" + name), true},    {withValue("--" + name), true},
        {{"-" + joined}, qt.joined},      {{"--" + joined}, qt.joined},
        {withValue("---" + name), false},
    };
    for (const auto& form : forms) {
      Args args = form.args;
      args.emplace_back("next");
      const Outcome o = Launched(args, launch);
      ASSERT_EQ(o.status, app::ExitDone) << Joined(args) << "\n" << o.err;
      EXPECT_EQ(o.out == "next\n", form.taken) << Joined(args) << "\nQt left:\n" << o.out;
      EXPECT_EQ(app::OpensWindows(form.args), form.taken) << Joined(form.args);
    }
  }
}

// The separator is the locale's, as the windows read it: a comma in a
// Russian locale, typed "." included.
TEST(Program, NumbersInTheLocalesNotation) {
  const Args args{"--compute", "L=1", "b=1", "D=1", "x=0.5", "t=0,1"};
  const Outcome russian = RunProgram(args, "ru_RU.UTF-8");
  EXPECT_EQ(russian.status, app::ExitDone) << russian.err;
  EXPECT_EQ(russian.out, RunHere(args, ',').out);
  const Outcome c = RunProgram(args, "C.UTF-8");
  EXPECT_EQ(c.out, RunHere(args, '.').out);
  EXPECT_NE(russian.out, c.out);
}

// --output naming standard output, here the test's pipe, writes the table
// into it as standard output would hold it.
TEST(Program, OutputIntoStandardOutputThroughAPipe) {
  const Args table{"--table", "profile", "L=1", "b=1", "D=1", "t=0.1"};
  const std::string expected = RunHere(table, '.').out;
  for (const char* path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    Args args = table;
    args.insert(args.end(), {"--output", path});
    const Outcome o = RunProgram(args);
    EXPECT_EQ(o.status, app::ExitDone) << path << "\n" << o.err;
    EXPECT_EQ(o.out, expected) << path;
    EXPECT_EQ(o.err, "") << path;
  }
}

// Ctrl+C during a Compute that would take minutes: within a second it has
// ended with status 130, and nothing on standard output.
TEST(Program, InterruptedEndsWith130) {
  const Outcome o = RunProgram(
      {"--compute", "--finite", "L=1", "h=1", "b=1", "D=1", "x=0.5", "t=0.1", "N=2147483647"},
      "C.UTF-8", 300);
  EXPECT_EQ(o.status, app::ExitInterrupted) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_LT(o.msAfterSignal, 1000);
}

}  // namespace
