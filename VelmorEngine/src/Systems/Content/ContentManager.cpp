#include <Velmor/Systems/Content/ContentManager.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Velmor
{
ContentManager* ContentManager::Instance = nullptr;

ContentManager::ContentManager()
{
  Instance = this;
}

ContentManager::~ContentManager()
{
  cache_.clear();
  replaced_.clear();
  copies_.clear();
  if (Instance == this)
    Instance = nullptr;
}

Asset* ContentManager::find(const std::string& key) const
{
  auto found = cache_.find(key);
  return found == cache_.end() ? nullptr : found->second.get();
}

void ContentManager::record(const std::string& key, std::unique_ptr<Asset> asset)
{
  std::unique_ptr<Asset>& slot = cache_[key];
  if (slot)
    replaced_.push_back(std::move(slot));
  slot = std::move(asset);
}

namespace
{
[[noreturn]] void failToRead(const std::string& path, int error)
{
  FatalError("Error loading text.\n- message: %s\n- file: %s", std::string(std::strerror(error)), path);
}
} // namespace

std::shared_ptr<std::string> ContentManager::LoadText(const std::string& path, std::ios_base::openmode mode)
{
  std::FILE* file = std::fopen(path.c_str(), (mode & std::ios_base::binary) != 0 ? "rb" : "r");
  if (!file)
    failToRead(path, errno);

  // The size is only a hint: reading stops at the real end, so a file that changes meanwhile, a
  // text-mode translation or a directory (which opens but cannot be read) never leaves the
  // string longer than what was read
  auto text = std::make_shared<std::string>();
  struct stat status
  {
  };
  if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    text->reserve(static_cast<std::size_t>(status.st_size));
  char buffer[16384];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text->append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed)
    failToRead(path, error);
  return text;
}
} // namespace Velmor
