#pragma once

// The program without its windows, for scripts and answer keys: the Compute
// command and the plots' data over fields given as arguments, results on
// one stream and messages on the other, and the outcome in the exit status.
// No application object, no display: it runs over ssh and in a pipe.
//
//   diffusion_calculator --compute [--finite] [FIELD=NUMBER ...]
//   diffusion_calculator --table profile|history [--finite] [FIELD=NUMBER ...] [--output FILE]
//   diffusion_calculator --help | --version

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

inline constexpr int ExitDone = 0;
// An error of a field, of the computation or of writing the file.
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;
// 128 + SIGINT, what a shell reports for a command Ctrl+C ended.
inline constexpr int ExitInterrupted = 130;

// Whether the program opens its windows for `args` (the arguments after
// its name): when they are none but Qt's own options (app/qt_options.h),
// each with its value. Any other argument is the command line's, to run or
// to refuse as a usage error.
bool OpensWindows(const std::vector<std::string>& args);

// Runs the command line of `args` and returns the exit status. Numbers are
// read and written with the current decimal separator, as the windows do.
// Results go to `out` only when the command succeeds; an error goes to `err`
// as the error report's text, a usage error as a line and the usage.
// `interrupted` is asked while the work runs: once it answers true, the work
// stops within a second and the run returns ExitInterrupted, writing nothing.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::function<bool()>& interrupted);

}  // namespace app
