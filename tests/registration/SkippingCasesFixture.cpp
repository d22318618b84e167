// A test program of three cases for the registration suite: one passes, one skips itself, and
// one fails when QV_FIXTURE_FAILS is set.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Fixture, Passes) { SUCCEED(); }

TEST(Fixture, SkipsItself) { GTEST_SKIP() << "nothing to run here"; }

TEST(Fixture, FailsWhenTold) {
  if (std::getenv("QV_FIXTURE_FAILS")) FAIL() << "told to fail";
}
