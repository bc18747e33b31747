/*
 * Checks how failure reports are laid out and how Assert and FatalError behave. render feeds fixed
 * failure info, stack frames, a working directory and a fixed time into Detail::WriteReport and
 * gathers the text through a sink that ignores the style, so whole reports can be compared
 * character for character. The Assert tests raise real failures, then read back ErrorLog.txt, to
 * which each report is appended.
 */
#include "Utilities/ErrorReport.h"

#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace Velmor;

namespace
{
// The time is fixed, so the date line in the report never changes between runs.
std::string render(const FailureInfo& info, const std::vector<Detail::StackFrame>& frames)
{
  std::string out;
  std::tm time{};
  time.tm_year = 126; // 2026-12-15 09:05
  time.tm_mon = 11;
  time.tm_mday = 15;
  time.tm_hour = 9;
  time.tm_min = 5;
  // The sink drops the ReportStyle argument and joins the pieces in the order they are written.
  Detail::WriteReport([&](Detail::ReportStyle, const std::string& text) { out += text; }, info, frames,
                      "C:\\Games\\Solvane", time);
  return out;
}

std::string readFile(const char* path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// noinline keeps this function as a real frame of its own, so the captured call stack has a
// function to start from.
__attribute__((noinline)) void failDeepInside(const char* argument)
{
  // The argument is not null, so the check fails; the text passed in for %s contains percent
  // signs, which must come out literally in the report.
  Assert(argument == nullptr, "bad value %s (%d)", std::string(argument), 7);
}
} // namespace

TEST(ErrorReport, GoldenAssertionWithoutStack)
{
  FailureInfo info{FailureKind::Assertion, "/src/Velmor\\Systems/Window.cpp",
                   "Velmor::WindowManager::WindowManager", 42, "Opengl 3.3+ is required."};
  // Only the part after the last slash or backslash is shown as the file name, and the backslashes
  // in the working directory are printed as forward slashes.
  EXPECT_EQ(render(info, {}), "================================================\n"
                              "--------------- ASSERTION FAILED ---------------\n\n"
                              "Opengl 3.3+ is required.\n\n"
                              "File: Window.cpp\n"
                              "Function: Velmor::WindowManager::WindowManager\n"
                              "Line Number: 42\n\n"
                              "Working Directory\n-----------------\n\n"
                              "C:/Games/Solvane\n\n"
                              "                              12/15/26 - 09:05AM\n"
                              "================================================\n\n");
}

TEST(ErrorReport, FatalTitleIsPaddedOneMoreOnTheRightAndStackIsListed)
{
  FailureInfo info{FailureKind::FatalError, "a.cpp", "f", 1, "m"};
  // Each frame pairs a name with an address, and the address is printed as 0x followed by
  // upper-case hex digits.
  std::string text = render(info, {{"Velmor::World::Update()", 0xABC}, {"main", 0x10}});
  EXPECT_THAT(text, ::testing::HasSubstr("\n----------------- FATAL ERROR ------------------\n\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("Line Number: 1\n\nCall Stack\n----------\n\n"
                                         " - Velmor::World::Update() (0xABC)\n"
                                         " - main (0x10)\n\nWorking Directory"));
}

TEST(ErrorReport, DateLineEndsAtColumn48)
{
  FailureInfo info{FailureKind::Assertion, "a.cpp", "f", 1, "m"};
  std::string text = render(info, {});
  // Measures the line just before the closing rule: the distance between its two newlines, less
  // one, must be 48, the same width as the rule lines.
  auto end = text.rfind("\n=====");
  auto start = text.rfind('\n', end - 1);
  EXPECT_EQ(end - start - 1, 48u);
}

TEST(ErrorReport, FunctionNamesAreQualifiedWithoutSignature)
{
  struct Case
  {
    const char* pretty;
    const char* expected;
  };
  for (const Case& c : {
           // Return types, parameter lists and the bracketed [with ...] part are removed, but
           // template arguments that belong to the name are kept.
           Case{"Velmor::Application::Application(int, char**)", "Velmor::Application::Application"},
           Case{"void Velmor::World::Update(float)", "Velmor::World::Update"},
           Case{"static T* Velmor::SystemContainer::AddSystem(Args&& ...) [with T = A; Args = {}]",
                "Velmor::SystemContainer::AddSystem"},
           Case{"std::vector<int> ns::make<std::pair<int, int> >(int)", "ns::make<std::pair<int, int> >"},
           Case{"int main()", "main"},
       })
    EXPECT_EQ(QualifiedFunctionName(c.pretty), c.expected) << c.pretty;
}

TEST(Assert, ReportsFormattedMessageWithoutTreatingArgumentsAsFormats)
{
  // The log is deleted first, so the text read back holds only the reports written by this test.
  std::remove("ErrorLog.txt");
  EXPECT_VELMOR_ASSERTION(failDeepInside("100% %s %n"), "bad value 100% %s %n (7)");
  std::string log = readFile("ErrorLog.txt");
  EXPECT_THAT(log, ::testing::HasSubstr("bad value 100% %s %n (7)\n\nFile: AssertTests.cpp\n"));
  EXPECT_THAT(log, ::testing::HasSubstr("Function: "));
  // The writer's own frames are skipped: the stack starts at the failing function
  EXPECT_THAT(log, ::testing::HasSubstr("Call Stack\n----------\n\n - "));
  EXPECT_THAT(log.substr(log.find("Call Stack")), ::testing::Not(::testing::HasSubstr("Detail::Fail")));
  // An assertion failure sets the crashed flag that HasCrashed reads.
  EXPECT_TRUE(HasCrashed());

  // Reports accumulate
  EXPECT_VELMOR_FATAL(FatalError("second %d", 2), "second 2");
  log = readFile("ErrorLog.txt");
  EXPECT_NE(log.find("ASSERTION FAILED"), std::string::npos);
  // The second report is appended after the first rather than replacing it.
  EXPECT_GT(log.find("FATAL ERROR"), log.find("ASSERTION FAILED"));
}
