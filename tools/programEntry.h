// What every program does around its own work.
#pragma once

#include <functional>
#include <string_view>

namespace olvenar {

// Raises the soft limit of open files to the hard one, so a large simulated air or many links
// fit, then runs the program's work and returns its exit status. Whatever escapes the work ends
// the program with "PROGRAM: what went wrong" on standard error and status 1, never an abort.
int RunProgram(std::string_view program, const std::function<int()>& work);

}  // namespace olvenar
