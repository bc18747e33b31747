#include <Velmor/Dev/Milestones.h>

#include <SDL.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Velmor::Dev
{
namespace
{
double bootClockMs()
{
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// When the kernel started this process, on the boot clock; negative when /proc cannot tell
double processStartMs()
{
  std::ifstream stat("/proc/self/stat");
  std::string text;
  std::getline(stat, text);
  // The command name in parentheses may hold spaces: count the fields after its closing one
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos)
    return -1.0;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i)
    if (!(fields >> field))
      return -1.0;
  char* end = nullptr;
  const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
  const long perSecond = sysconf(_SC_CLK_TCK);
  if (*end != '\0' || perSecond <= 0)
    return -1.0;
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(perSecond);
}
} // namespace

void Milestone(const char* format, const std::string& detail)
{
  static const double start = processStartMs();
  const double elapsed = start >= 0.0 ? bootClockMs() - start : static_cast<double>(SDL_GetTicks());
  std::printf("unattended: %7.0f ms  ", elapsed);
  std::printf(format, detail.c_str());
  std::printf("\n");
  std::fflush(stdout);
}
} // namespace Velmor::Dev
