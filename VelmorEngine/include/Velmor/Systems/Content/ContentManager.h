#pragma once

// The core system that loads assets by path, once, and owns them until shutdown. An asset type
// plugs in by specialising AssetTraits beside its class:
//
//   template <> struct AssetTraits<Animation>
//   {
//     static Animation* Loader(const std::string& path);   // required; reports its own failures
//     static Animation* Copier(const Animation& cached);   // only for types with per-user state
//   };
//
// Load<T> then works for T wherever that header is included. A type without a Copier still
// compiles with LoadCopy; the request is a fatal error at run time

#include <Velmor/Systems/Content/Asset.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Utils.h>

#include <concepts>
#include <cstddef>
#include <ios>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmor
{
/// Bits of the flags passed to ContentManager::Load
enum LoadFlags : unsigned
{
  /// Skip the cache: load afresh and record the new asset under the path
  LoadReload = 1u << 0,
  /// Hand out a private copy of the (cached or newly loaded) asset, made by the type's Copier
  LoadCopy = 1u << 1
};

/// How the content manager makes assets of type T; each asset type specialises it
template <typename T> struct AssetTraits
{
};

template <typename T>
concept LoadableAsset = std::derived_from<T, Asset> && requires(const std::string& path)
{
  {
    AssetTraits<T>::Loader(path)
    } -> std::convertible_to<T*>;
};

template <typename T>
concept CopyableAsset = LoadableAsset<T> && requires(const T& asset)
{
  {
    AssetTraits<T>::Copier(asset)
    } -> std::convertible_to<T*>;
};

class ContentManager : public System
{
public:
  ContentManager();
  /// Deletes every cached asset (also those a reload replaced), then every copy
  ~ContentManager() override;
  ContentManager(const ContentManager&) = delete;
  ContentManager& operator=(const ContentManager&) = delete;

  /// The asset at `path` ('\' and '/' name the same file), loaded on first request. The manager
  /// keeps ownership of what it returns, copies included
  template <typename T> T* Load(const std::string& path, unsigned flags = 0)
  {
    static_assert(LoadableAsset<T>, "Specialise AssetTraits<T> with a Loader to load this type");
    const std::string key = Utils::NormalizePath(path);
    T* asset = nullptr;
    Asset* cached = (flags & LoadReload) != 0 ? nullptr : find(key);
    if (cached)
    {
      // One cache serves every type, so a path can only ever be one of them
      asset = dynamic_cast<T*>(cached);
      Assert(asset != nullptr, "Asset already loaded as another type.\n- file: %s", key);
    }
    else
    {
      std::unique_ptr<T> loaded(AssetTraits<T>::Loader(key));
      if (!loaded)
        return nullptr;
      loaded->SetName(key);
      asset = loaded.get();
      record(key, std::move(loaded));
    }

    if ((flags & LoadCopy) == 0)
      return asset;
    if constexpr (CopyableAsset<T>)
    {
      std::unique_ptr<T> copy(AssetTraits<T>::Copier(*asset));
      if (!copy)
        return nullptr;
      copy->SetName(key);
      T* result = copy.get();
      copies_.push_back(std::move(copy));
      return result;
    }
    else
    {
      FatalError("Copier doesn't exist for this type.");
    }
  }

  /// The whole file as text. `mode` is combined with reading; std::ios_base::binary keeps line
  /// ends as they are. A file that cannot be read is a fatal error
  static std::shared_ptr<std::string> LoadText(const std::string& path, std::ios_base::openmode mode = {});

  /// Paths in the cache
  std::size_t GetCachedCount() const { return cache_.size(); }
  /// Copies handed out so far
  std::size_t GetCopyCount() const { return copies_.size(); }

  /// Does nothing: assets load when they are requested
  void OnUpdate() override {}

  static ContentManager* Instance;

private:
  Asset* find(const std::string& key) const;
  void record(const std::string& key, std::unique_ptr<Asset> asset);

  std::unordered_map<std::string, std::unique_ptr<Asset>> cache_;
  // Assets a reload took out of the cache: whoever holds them may still use them
  std::vector<std::unique_ptr<Asset>> replaced_;
  std::vector<std::unique_ptr<Asset>> copies_;
};
} // namespace Velmor
