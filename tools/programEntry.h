// What every program does around its own work.
#pragma once

#include <functional>
#include <string_view>

namespace olvenar {

// The version of every program of this build ("0.1.0").
std::string_view OlvenarVersion();

// Answers "PROGRAM --version" with "PROGRAM VERSION". Otherwise raises the soft limit of open
// files to the hard one, so a large simulated air or many links fit, then runs the program's work
// and returns its exit status. Whatever escapes the work ends the program with "PROGRAM: what went
// wrong" on standard error and status 1, never an abort.
int RunProgram(std::string_view program, int argc, const char* const* argv,
               const std::function<int()>& work);

}  // namespace olvenar
