// The built program's command line as a script meets it: a fresh process
// with no display and no Qt platform, its two streams, its exit status, the
// locale's decimal separator, and Ctrl+C. What it prints is compared with
// the command line run in this process, which the other tests check.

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
#include "platform/numerics/number_text.h"

namespace {

using Args = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

struct Outcome {
  int status = -1;  // the exit status; -1 when a signal ended the process
  std::string out, err;
  double msAfterSignal = 0;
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

// Whether the process has its SIGINT handler in place.
bool CatchesInterrupt(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (SIGINT - 1)) & 1;
  }
  return false;
}

// Starts the program with `args`, its standard output and error on the
// read ends `out` and `err`; 0 when it could not be started.
pid_t Start(const Args& args, const std::string& locale, int& out, int& err) {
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
  std::vector<std::string> argv{DIFFUSION_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = Environment(locale);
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

// Runs the program with `args`; with `interruptAfterMs`, sends SIGINT that
// long after the program is ready for it. Bounded: 60 s.
Outcome RunProgram(const Args& args, const std::string& locale = "C.UTF-8",
                   int interruptAfterMs = -1) {
  Outcome o;
  int out = -1, err = -1;
  const pid_t pid = Start(args, locale, out, err);
  if (pid == 0) return o;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  Clock::time_point signalled{};
  if (interruptAfterMs >= 0) {
    while (!CatchesInterrupt(pid) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(interruptAfterMs));
    signalled = Clock::now();
    kill(pid, SIGINT);
  }
  ReadStreams(out, err, o, deadline);
  if (Clock::now() >= deadline) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (interruptAfterMs >= 0)
    o.msAfterSignal = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
  if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
  return o;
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
