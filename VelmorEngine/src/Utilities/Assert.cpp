/*
 * Turns a failed assertion or fatal error into a formatted report and ends the process with status
 * 1. Fail formats the message and reduces the compiler's pretty function name to a qualified name.
 * It then captures the call stack, trims the reporting frames from its top, and passes everything
 * to reportAndTerminate. That appends the report to ErrorLog.txt in the working directory and
 * echoes it to stdout or stderr, with ANSI colours when the stream is a terminal. It then sets the
 * crashed flag and runs the optional failure hook before exiting. WriteReport emits the report
 * piece by piece through a styled sink, so the file and the console are produced by the same
 * calls.
 */
#include "ErrorReport.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

namespace Velmor
{
namespace
{
// Atomic so HasCrashed can read it from another thread.
std::atomic<bool> crashed{false};

FailureHook& failureHook()
{
  // A function-local static is built on first use, so setting a hook or failing during static
  // initialisation finds it constructed.
  static FailureHook hook;
  return hook;
}

const char* const kErrorLogName = "ErrorLog.txt";

std::string currentDirectory()
{
  // With a null buffer, getcwd allocates the string, which std::free releases. A failure yields an
  // empty string.
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string();
}

std::string fileNameOf(const std::string& path)
{
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string formatMessage(const char* format, va_list args)
{
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures, on a copy, because a va_list can be consumed just once. A length
  // of 0 or less (an empty message or a format error) gives an empty string.
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0)
    return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  // The size passed includes one byte for the terminator, which lands on the string's own trailing
  // null.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

// ANSI stand-ins for the console's text attributes
const char* ansiFor(Detail::ReportStyle style, FailureKind kind)
{
  using Detail::ReportStyle;
  switch (style)
  {
  case ReportStyle::BrightWhite:
  case ReportStyle::Address:
    return "\x1b[1;37m";
  case ReportStyle::White:
    return "\x1b[0;37m";
  case ReportStyle::Title:
    return kind == FailureKind::Assertion ? "\x1b[0;33m" : "\x1b[1;31m";
  case ReportStyle::Label:
    return "\x1b[0;32m";
  case ReportStyle::Heading:
    return "\x1b[0;33m";
  case ReportStyle::Symbol:
    return "\x1b[1;32m";
  }
  // Unreached for the listed styles; any other value gets no colour code.
  return "";
}

// Where the report is shown besides the file: the console, unless a program keeps its standard
// output for results
bool reportToStandardError = false;

void writeReportFile(const FailureInfo& info, const std::vector<Detail::StackFrame>& frames)
{
  std::time_t now = std::time(nullptr);
  std::tm localTime{};
  localtime_r(&now, &localTime);

  // Appends, so every failure adds to the log. If the file cannot be opened, only the console copy
  // is written.
  std::ofstream file(kErrorLogName, std::ios::app);
  std::ostream& console = reportToStandardError ? std::cerr : std::cout;
  // Escape codes go only to a terminal; redirected output and the log file get plain text.
  const bool colours = isatty(reportToStandardError ? STDERR_FILENO : STDOUT_FILENO) != 0;
  auto sink = [&](Detail::ReportStyle style, const std::string& text)
  {
    if (file)
      file << text;
    if (colours)
      console << ansiFor(style, info.kind);
    console << text;
  };
  Detail::WriteReport(sink, info, frames, currentDirectory(), localTime);
  // Resets the console colour so later output is not left coloured.
  if (colours)
    console << "\x1b[0;37m";
  console.flush();
}

[[noreturn]] void reportAndTerminate(const FailureInfo& info, const std::vector<Detail::StackFrame>& frames)
{
  writeReportFile(info, frames);
  // Set after the report is written and before the hook, so a hook that calls HasCrashed sees
  // true.
  crashed = true;
  if (auto& hook = failureHook())
    hook(info);
  // std::exit still runs atexit handlers and static destructors.
  std::exit(1);
}

} // namespace

void SetFailureHook(FailureHook hook)
{
  // Replaces any earlier hook; an empty one means no hook runs.
  failureHook() = std::move(hook);
}

void ReportFailuresToStandardError(bool on)
{
  reportToStandardError = on;
}

std::string Detail::ErrorLogLocation()
{
  const std::string directory = currentDirectory();
  // An empty result means getcwd failed, not that the log is in the root directory.
  if (directory.empty())
    return {};
    // The platform's own separator, so the path can be pasted into a file browser
#ifdef _WIN32
  return directory + "\\" + kErrorLogName;
#else
  return directory + "/" + kErrorLogName;
#endif
}

bool HasCrashed()
{
  return crashed;
}

std::string QualifiedFunctionName(const char* prettyFunction)
{
  std::string text = prettyFunction ? prettyFunction : "";
  // Cut the parameter list at the first '(' outside template brackets, then the return type
  int angle = 0;
  size_t end = text.size();
  // For example, "int Velmor::Foo<std::pair<int,int>>::Bar(float)" is cut at the '(' after Bar. A
  // "(anonymous namespace)" is skipped rather than taken as the parameter list.
  for (size_t i = 0; i < text.size(); ++i)
  {
    char c = text[i];
    if (c == '<')
      ++angle;
    else if (c == '>' && angle > 0)
      --angle;
    else if (c == '(' && angle == 0 && text.compare(i, 10, "(anonymous") != 0)
    {
      end = i;
      break;
    }
  }
  std::string name = text.substr(0, end);
  angle = 0;
  // Scanning from the right, '>' opens a bracket and '<' closes it. The first space outside
  // brackets separates the return type, giving "Velmor::Foo<std::pair<int,int>>::Bar".
  for (size_t i = name.size(); i-- > 0;)
  {
    char c = name[i];
    if (c == '>')
      ++angle;
    else if (c == '<')
      --angle;
    else if (c == ' ' && angle == 0)
      return name.substr(i + 1);
  }
  // With no space outside brackets there is no return type, as for constructors, so the whole name
  // is kept.
  return name;
}

namespace Detail
{
std::string ReportTitle(FailureKind kind)
{
  return kind == FailureKind::Assertion ? "ASSERTION FAILED" : "FATAL ERROR";
}

void WriteReport(const ReportSink& sink, const FailureInfo& info, const std::vector<StackFrame>& frames,
                 const std::string& workingDirectory, const std::tm& localTime)
{
  const std::string rule(48, '=');
  sink(ReportStyle::BrightWhite, rule + "\n");

  const std::string title = ReportTitle(info.kind);
  // Two spaces leave 46 columns for the dashes. "ASSERTION FAILED" (16) gives 15 on each side.
  // "FATAL ERROR" (11) gives 17 and 18, with the odd length adding the extra dash on the right.
  const size_t padding = (46 - title.size()) / 2;
  std::string left(padding, '-');
  std::string right = left + (title.size() % 2 == 1 ? "-" : "");
  sink(ReportStyle::White, left + " ");
  sink(ReportStyle::Title, title);
  sink(ReportStyle::White, " " + right + "\n\n");

  sink(ReportStyle::BrightWhite, info.message + "\n\n");

  sink(ReportStyle::Label, "File: ");
  sink(ReportStyle::White, fileNameOf(info.file) + "\n");
  sink(ReportStyle::Label, "Function: ");
  sink(ReportStyle::White, info.function + "\n");
  sink(ReportStyle::Label, "Line Number: ");
  sink(ReportStyle::White, std::to_string(info.line) + "\n\n");

  if (!frames.empty())
  {
    sink(ReportStyle::Heading, "Call Stack\n----------\n\n");
    for (const StackFrame& frame : frames)
    {
      char address[32];
      std::snprintf(address, sizeof address, "0x%llX", frame.start);
      sink(ReportStyle::White, " - ");
      sink(ReportStyle::Symbol, frame.symbol);
      sink(ReportStyle::White, " (");
      sink(ReportStyle::Address, address);
      sink(ReportStyle::White, ")\n");
    }
    sink(ReportStyle::White, "\n");
  }

  std::string directory = workingDirectory;
  // Backslashes become forward slashes, so the report shows one style of path.
  for (char& c : directory)
    if (c == '\\')
      c = '/';
  sink(ReportStyle::Heading, "Working Directory\n-----------------\n\n");
  sink(ReportStyle::White, directory + "\n\n");

  char date[81];
  // strftime returns 0 when the text does not fit, leaving a blank line of 48 spaces. Otherwise
  // the date is right-aligned to the 48-column rule.
  size_t length = std::strftime(date, sizeof date, "%x - %I:%M%p", &localTime);
  sink(ReportStyle::White,
       std::string(48 - std::min<size_t>(length, 48), ' ') + std::string(date, length) + "\n");
  sink(ReportStyle::BrightWhite, rule + "\n\n");
}

// noinline keeps this function as a frame of its own on the stack, where Fail's name filter can
// find and drop it.
__attribute__((noinline)) std::vector<StackFrame> CaptureStack(int skip)
{
  void* addresses[100];
  // At most 100 return addresses are captured.
  int count = backtrace(addresses, 100);
  std::vector<StackFrame> frames;
  if (count <= skip)
    return frames;
  frames.reserve(static_cast<size_t>(count - skip));
  for (int i = skip; i < count; ++i)
  {
    StackFrame frame;
    Dl_info info{};
    // dladdr leaves dli_sname null when no exported symbol covers the address.
    if (dladdr(addresses[i], &info) != 0 && info.dli_sname)
    {
      int status = 0;
      std::unique_ptr<char, decltype(&std::free)> demangled(
          abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
      // Status 0 means demangling succeeded; otherwise the raw symbol name is used.
      frame.symbol = status == 0 && demangled ? demangled.get() : info.dli_sname;
      // The address shown is the symbol's start, not the return address inside it.
      frame.start = reinterpret_cast<unsigned long long>(info.dli_saddr);
    }
    else
    {
      // A static function or stripped module: name the module instead
      frame.symbol = info.dli_fname ? fileNameOf(info.dli_fname) : "<unknown>";
      frame.start = reinterpret_cast<unsigned long long>(addresses[i]);
    }
    // Long template names are cut to 255 characters.
    if (frame.symbol.size() > 255)
      frame.symbol.resize(255);
    frames.push_back(std::move(frame));
  }
  return frames;
}

__attribute__((noinline)) void Fail(FailureKind kind, const char* file, const char* prettyFunction, int line,
                                    const char* format, ...)
{
  FailureInfo info;
  info.kind = kind;
  info.file = file;
  info.function = QualifiedFunctionName(prettyFunction);
  info.line = line;
  va_list args;
  va_start(args, format);
  info.message = formatMessage(format, args);
  va_end(args);
  // Drop the writer's own frames (and any an interceptor adds before them): everything up to the
  // last frame that belongs to the failure path
  std::vector<StackFrame> frames = CaptureStack(0);
  auto isWriter = [](const StackFrame& frame)
  {
    return frame.symbol.starts_with("Velmor::Detail::") || frame.symbol.starts_with("Velmor::Assert<") ||
           frame.symbol.starts_with("void Velmor::Detail::");
  };
  size_t firstCaller = 0;
  // Only the first 8 frames are examined. With frames CaptureStack, Fail, Assert<...>, main,
  // firstCaller ends at 3 and main becomes the top frame.
  for (size_t i = 0; i < frames.size() && i < 8; ++i)
    if (isWriter(frames[i]))
      firstCaller = i + 1;
  frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(firstCaller));
  reportAndTerminate(info, frames);
}
} // namespace Detail
} // namespace Velmor
