#pragma once

#include <string>

namespace Velmor
{
/// Base of everything the content manager loads (textures, animations, meshes). The name is the
/// normalised path the asset came from, which is also how JSON files refer to it
class Asset
{
public:
  virtual ~Asset() = default;

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

protected:
  Asset() = default;
  Asset(const Asset&) = default;
  Asset& operator=(const Asset&) = default;

private:
  std::string name_;
};
} // namespace Velmor
