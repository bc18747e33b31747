#pragma once

// Shared by the browser tests: wait for the browser without blocking on it

#include "Systems/UI/PageSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace Velmor::Testing
{
/// Calls `step` until `done` holds or `seconds` pass; true when it held
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      double seconds = 15.0)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline)
  {
    step();
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  step();
  return done();
}

/// The value of `script` evaluated in the session's page, calling `step` until it comes back; a
/// test failure (and null) when it never does
inline Json EvaluateNow(UI::PageSession& page, const std::function<void()>& step, const std::string& script,
                        double seconds = 15.0)
{
  Json value;
  bool done = false;
  page.Evaluate(script,
                [&](const Json& result)
                {
                  value = result;
                  done = true;
                });
  EXPECT_TRUE(PumpUntil(
      step, [&] { return done; }, seconds))
      << script;
  return value;
}

/// The test pages, linked next to the test program as Assets/UI
inline std::string PagesFolder()
{
  return (std::filesystem::current_path() / "Assets" / "UI").string();
}
inline std::string PageURL(const std::string& name)
{
  return "file://" + PagesFolder() + "/" + name;
}
} // namespace Velmor::Testing
