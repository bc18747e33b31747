#pragma once

// Failed checks throw FailureException in tests (installed by the shared test main), so a test can
// check the exact message of an Assert or FatalError without a death test

#include <Velmor/Utilities/Assert.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace Velmor::Testing
{
struct FailureException : std::runtime_error
{
  explicit FailureException(FailureInfo failure) : std::runtime_error(failure.message), info(std::move(failure)) {}
  FailureInfo info;
};

/// Makes every failed check throw FailureException; the shared test main calls it
void InstallThrowingFailureHook();
} // namespace Velmor::Testing

/// Expects `statement` to fail a check whose message is exactly `expected`
#define EXPECT_VELMOR_FAILURE(statement, expected)                                                 \
  do                                                                                               \
  {                                                                                                \
    bool failed_ = false;                                                                          \
    try                                                                                            \
    {                                                                                              \
      statement;                                                                                   \
    }                                                                                              \
    catch (const ::Velmor::Testing::FailureException& failure_)                                    \
    {                                                                                              \
      failed_ = true;                                                                              \
      EXPECT_EQ(failure_.info.message, std::string(expected));                                     \
    }                                                                                              \
    EXPECT_TRUE(failed_) << "expected a failed check: " << (expected);                            \
  } while (false)
