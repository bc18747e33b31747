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
  explicit FailureException(FailureInfo failure)
      : std::runtime_error(failure.message), info(std::move(failure))
  {
  }
  FailureInfo info;
};

/// Makes every failed check throw FailureException; the shared test main calls it
void InstallThrowingFailureHook();
} // namespace Velmor::Testing

/// Expects `statement` to fail a check of that kind (FailureKind) whose message is exactly
/// `expected`: a fatal error where an assertion was due, or the other way round, is a failure
#define EXPECT_VELMOR_FAILURE(statement, expectedKind, expected)                                             \
  do                                                                                                         \
  {                                                                                                          \
    bool failed_ = false;                                                                                    \
    try                                                                                                      \
    {                                                                                                        \
      statement;                                                                                             \
    }                                                                                                        \
    catch (const ::Velmor::Testing::FailureException& failure_)                                              \
    {                                                                                                        \
      failed_ = true;                                                                                        \
      EXPECT_EQ(failure_.info.message, std::string(expected));                                               \
      EXPECT_EQ(failure_.info.kind, (expectedKind))                                                          \
          << "the check failed as the wrong kind of report: " << (expected);                                 \
    }                                                                                                        \
    EXPECT_TRUE(failed_) << "expected a failed check: " << (expected);                                       \
  } while (false)

/// Expects an assertion with exactly that message
#define EXPECT_VELMOR_ASSERTION(statement, expected)                                                         \
  EXPECT_VELMOR_FAILURE(statement, ::Velmor::FailureKind::Assertion, expected)
/// Expects a fatal error with exactly that message
#define EXPECT_VELMOR_FATAL(statement, expected)                                                             \
  EXPECT_VELMOR_FAILURE(statement, ::Velmor::FailureKind::FatalError, expected)
