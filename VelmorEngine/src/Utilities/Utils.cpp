/*
 * Sets and reads the process working directory and splits paths at the last slash or backslash,
 * treating both separators alike.
 */
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Utils.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace Velmor::Utils
{
void SetWorkingDirectory(const std::string& directory)
{
  const bool changed = chdir(directory.c_str()) == 0;
  // errno is read at once, before the later calls can change it.
  const int error = errno;
  Assert(changed, "Failed to set working directory.\n- directory: %s\n- error: %s", directory,
         std::string(changed ? "" : std::strerror(error)));
}

std::string GetWorkingDirectory()
{
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  // The error_code overload does not throw; on failure the result is an empty string.
  return error ? std::string() : current.string();
}

namespace
{
std::string::size_type lastSeparator(const std::string& path)
{
  return path.find_last_of("/\\");
}
} // namespace

std::string GetDirectory(const std::string& path)
{
  const auto separator = lastSeparator(path);
  // With no separator the whole path is returned, so "Solvane" is its own directory; "Assets/"
  // gives "Assets".
  return separator == std::string::npos ? path : path.substr(0, separator);
}

std::string GetFileName(const std::string& path)
{
  const auto separator = lastSeparator(path);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string NormalizePath(std::string path)
{
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
} // namespace Velmor::Utils
