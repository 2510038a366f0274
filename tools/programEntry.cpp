/*
 * Wraps each program's work: answers a lone --version, raises the soft open-file limit, then runs
 * the work and turns anything it throws into a message and status 1.
 */
#include "programEntry.h"

#include <sys/resource.h>

#include <exception>
#include <iostream>
#include <new>

namespace olvenar {

namespace {

void RaiseOpenFileLimit() {
  rlimit limit{};
  // Nothing to do when the limit cannot be read or already equals the hard maximum.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  // Without it the program still runs; what needs more files says so when it is refused.
  setrlimit(RLIMIT_NOFILE, &limit);
}

int Failed(std::string_view program, std::string_view what) {
  std::cerr << program << ": " << what << std::endl;
  return 1;
}

}  // namespace

std::string_view OlvenarVersion() {
  return OLVENAR_VERSION;
}

int RunProgram(std::string_view program, int argc, const char* const* argv,
               const std::function<int()>& work) {
  // Only exactly one argument counts; --version next to other arguments is left to the work.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << program << ' ' << OlvenarVersion() << std::endl;
    return 0;
  }
  RaiseOpenFileLimit();
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return Failed(program, "not enough memory");
  } catch (const std::exception& error) {
    return Failed(program, error.what());
  } catch (...) {
    return Failed(program, "stopped by an unexpected error");
  }
}

}  // namespace olvenar
