#include <gtest/gtest.h>
#include <sys/resource.h>

#include <new>
#include <stdexcept>
#include <string>

#include "programEntry.h"

namespace olvenar::testing {
namespace {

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
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram("olvenar-test", c.work), c.status);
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
  RunProgram("olvenar-test", [&] { return getrlimit(RLIMIT_NOFILE, &during); });
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(during.rlim_cur, saved.rlim_max);
}

}  // namespace
}  // namespace olvenar::testing
