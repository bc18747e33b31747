#pragma once

#include <string>

namespace Velmor::Utils
{
/// Base that makes a class non-copyable (textures, drawers and other owners of one resource)
class NoCopy
{
public:
  NoCopy(const NoCopy&) = delete;
  NoCopy& operator=(const NoCopy&) = delete;

protected:
  NoCopy() = default;
  ~NoCopy() = default;
};

/// Changes the process's working directory; a failure is an assertion
void SetWorkingDirectory(const std::string& directory);

/// The current directory, or empty text when it cannot be read
std::string GetWorkingDirectory();

/// The text before the last '/' or '\'; the whole path when it has neither
std::string GetDirectory(const std::string& path);

/// The text after the last '/' or '\'; the whole path when it has neither
std::string GetFileName(const std::string& path);

/// The path with every '\' replaced by '/'
std::string NormalizePath(std::string path);
} // namespace Velmor::Utils
