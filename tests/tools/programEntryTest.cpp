/*
 * Tests RunProgram's three duties: turning anything thrown by the work into one line on standard
 * error with status 1, raising the soft open-file limit before the work runs, and answering a lone
 * --version without running the work.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "programEntry.h"

namespace olvenar::testing {
namespace {

// Passes argc 1 so the --version check can never match and the work always runs.
int RunWithoutArguments(const std::function<int()>& work) {
  const char* const argv[] = {"olvenar-test"};
  return RunProgram("olvenar-test", 1, argv, work);
}

TEST(RunProgram, WhateverEscapesTheWorkEndsWithAMessageAndStatusOne) {
  const struct {
    std::function<int()> work;
    int status;
    std::string errors;
  } cases[] = {
      {[] { return 2; }, 2, ""},
      {[]() -> int { throw std::runtime_error("the scenario is gone"); }, 1,
       "olvenar-test: the scenario is gone\n"},
      {[]() -> int { throw std::bad_alloc(); }, 1, "olvenar-test: not enough memory\n"},
      {[]() -> int { throw 7; }, 1, "olvenar-test: stopped by an unexpected error\n"},
  };
  // The first case shows that an ordinary status such as 2 passes through unchanged, with nothing
  // on standard error.
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunWithoutArguments(c.work), c.status);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.errors);
  }
}

TEST(RunProgram, RaisesTheSoftLimitOfOpenFilesToTheHardOne) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  rlimit during{};
  // The limit is read inside the work, after RunProgram has raised it, and the saved limit is put
  // back before the check, whether or not the check passes.
  RunWithoutArguments([&] { return getrlimit(RLIMIT_NOFILE, &during); });
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(during.rlim_cur, saved.rlim_max);
}

TEST(RunProgram, AnswersVersionAloneWithTheBuildsVersionAndSkipsTheWork) {
  const struct {
    std::vector<const char*> argv;
    int status;
    std::string output;
  } cases[] = {
      {{"olvenar-test", "--version"}, 0, "olvenar-test " + std::string(OlvenarVersion()) + "\n"},
      {{"olvenar-test", "--version", "x"}, 7, ""},
      {{"olvenar-test", "--scenario", "--version"}, 7, ""},
  };
  for (const auto& c : cases) {
    bool worked = false;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram("olvenar-test", static_cast<int>(c.argv.size()), c.argv.data(),
                         [&] {
                           worked = true;
                           return 7;
                         }),
              c.status);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
    // The work runs only when the status is its 7: --version followed by more arguments, or not
    // standing as argv[1], is not answered.
    EXPECT_EQ(worked, c.status == 7);
  }
}

}  // namespace
}  // namespace olvenar::testing
