#pragma once

// Every failed check is final: a report is appended to "ErrorLog.txt", then the process ends.

#include <functional>
#include <source_location>
#include <string>
#include <type_traits>

namespace Velmor
{
enum class FailureKind
{
  Assertion,
  FatalError
};

/// What a failed check knows about itself; passed to the termination hook after the report is written
struct FailureInfo
{
  FailureKind kind = FailureKind::Assertion;
  std::string file;
  std::string function;
  int line = 0;
  std::string message;
};

namespace Detail
{
[[noreturn]] void Fail(FailureKind kind, const char* file, const char* prettyFunction, int line,
                       const char* format, ...) __attribute__((format(printf, 5, 6)));

// Strings reach the printf-style message as C strings; everything else as it is
inline const char* PrintfArg(const std::string& value)
{
  return value.c_str();
}
template <typename T>
requires(!std::is_same_v<T, std::string>) T PrintfArg(const T& value)
{
  return value;
}

template <typename... Args>
[[noreturn]] void FailWith(FailureKind kind, const char* file, const char* prettyFunction, int line,
                           const char* format, const Args&... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  Fail(kind, file, prettyFunction, line, format, PrintfArg(args)...);
#pragma GCC diagnostic pop
}
} // namespace Detail

/// Assert(condition, format, args...): when the condition is false, reports and ends the process.
/// The format is a printf-style literal; arguments are never used as formats. A class rather than
/// a macro so it captures the call site without clashing with other libraries' own `Assert`
template <typename... Args> struct Assert
{
  Assert(bool condition, const char* format, const Args&... args,
         const std::source_location& where = std::source_location::current())
  {
    if (!condition) [[unlikely]]
      Detail::FailWith(FailureKind::Assertion, where.file_name(), where.function_name(),
                       static_cast<int>(where.line()), format, args...);
  }
};
template <typename... Args> Assert(bool, const char*, Args&&...) -> Assert<std::decay_t<Args>...>;

/// Called once the report is written. The default ends the process with exit code 1; tests install
/// one that throws so the exact message can be checked. The hook must not return
using FailureHook = std::function<void(const FailureInfo&)>;
void SetFailureHook(FailureHook hook);

/// Shows failure reports on standard error instead of standard output, for programs whose output
/// is their result (the report still goes to "ErrorLog.txt")
void ReportFailuresToStandardError(bool on);

/// True once a report has been written in this process
bool HasCrashed();

/// "Velmor::Application::Application" from a compiler's pretty function text
std::string QualifiedFunctionName(const char* prettyFunction);
} // namespace Velmor

using Velmor::Assert;

/// FatalError(format, args...): an unconditional failure of the environment; never returns
#define FatalError(...)                                                                                      \
  ::Velmor::Detail::FailWith(::Velmor::FailureKind::FatalError, __FILE__, __PRETTY_FUNCTION__, __LINE__,     \
                             __VA_ARGS__)
