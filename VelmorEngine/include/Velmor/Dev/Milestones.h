#pragma once

// Timings of unattended runs: one line on stdout per milestone, in milliseconds since the kernel
// started the process (so the program's own start-up counts too), as
//   unattended:    1234 ms  page ready

#include <string>

namespace Velmor::Dev
{
/// Prints the milestone; `format` may hold one %s, filled with `detail`
void Milestone(const char* format, const std::string& detail = {});
} // namespace Velmor::Dev
