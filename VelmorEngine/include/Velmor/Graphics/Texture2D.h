#pragma once

// An image file as a GPU texture, shared through the content manager (one texture per path)

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Utilities/JsonSerializer.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace Velmor
{
enum TextureFilter
{
  NearestFilter = 0,
  LinearFilter = 1
};

class Texture2D : public Asset
{
public:
  explicit Texture2D(const std::string& name);
  /// Deletes the GL texture
  ~Texture2D() override;
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  /// Loads an image file. Without a current GL context (tests, headless runs) only the image size
  /// is taken and nothing is uploaded, so worlds still load
  static Texture2D* FromFile(const std::string& path);

  /// The image size, or each side rounded up to a power of two when the driver needs that
  static Vector2 TextureSize(const Vector2& imageSize, bool nonPowerOfTwo);
  /// Fatal unless both sides are strictly below the driver's maximum
  static void CheckSize(const Vector2& size, int maxSize);
  /// The GL format of the surface's pixels (GL_RGBA, GL_BGRA, GL_RGB or GL_BGR); any other depth
  /// is fatal, naming the path
  static unsigned PixelFormat(const SDL_Surface* surface, const std::string& path);

  void SetFilter(TextureFilter filter);
  TextureFilter GetFilter() const { return filter_; }

  const Vector2& GetSize() const { return size_; }
  const Vector2& GetImageSize() const { return imageSize_; }
  unsigned GetGLTextureName() const { return glTexture_; }
  std::uint64_t GetSerialNumber() const { return serial_; }

  /// For code that makes its own GL textures (and tests): the texture takes ownership of the name
  void SetGLTextureName(unsigned name) { glTexture_ = name; }
  void SetSize(const Vector2& size) { size_ = size; }
  void SetImageSize(const Vector2& imageSize) { imageSize_ = imageSize; }

private:
  Vector2 size_;
  Vector2 imageSize_;
  unsigned glTexture_ = 0;
  std::uint64_t serial_;
  TextureFilter filter_ = LinearFilter;
};

/// Binds the texture to GL_TEXTURE_2D; with none (or no GL name) binds 0 and resets the texture
/// matrix
void BindTexture(const Texture2D* texture);

template <> struct AssetTraits<Texture2D>
{
  static Texture2D* Loader(const std::string& path) { return Texture2D::FromFile(path); }
};

/// The asset path as a string; null reads as no texture
template <> struct JsonSerializer<Texture2D*>
{
  static Json Serialize(Texture2D* const& texture);
  static void Deserialize(const Json& json, Texture2D*& out);
};

/// An array of asset paths, each loaded and appended in order
template <> struct JsonSerializer<std::vector<Texture2D*>>
{
  static Json Serialize(const std::vector<Texture2D*>& textures);
  static void Deserialize(const Json& json, std::vector<Texture2D*>& out);
};
} // namespace Velmor
