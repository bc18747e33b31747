#pragma once

// The report writer behind Assert and FatalError, split out so its layout can be tested exactly

#include <Velmor/Utilities/Assert.h>

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace Velmor::Detail
{
struct StackFrame
{
  std::string symbol;
  unsigned long long start = 0;
};

/// One piece of the report and how the console shows it
enum class ReportStyle
{
  BrightWhite,
  White,
  Title,
  Label,
  Heading,
  Symbol,
  Address
};

/// Receives the report piece by piece; the file sink ignores styles, the console maps them to colours
using ReportSink = std::function<void(ReportStyle, const std::string&)>;

/// Writes one report. `frames` are the frames after the writer's own; an empty list writes no
/// "Call Stack" section
void WriteReport(const ReportSink& sink, const FailureInfo& info, const std::vector<StackFrame>& frames,
                 const std::string& workingDirectory, const std::tm& localTime);

/// The report file as a full path, or empty when the working directory is unknown
std::string ErrorLogLocation();

/// Captures the calling thread's stack, dropping the first `skip` frames; empty when too few remain
std::vector<StackFrame> CaptureStack(int skip);

std::string ReportTitle(FailureKind kind);
} // namespace Velmor::Detail
