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

class Texture2D;

/// What a platform does for textures: reads image files and keeps their pixels on the GPU. The
/// desktop one (SDL_image and OpenGL, DesktopTextureBackend) is installed by the application; the
/// rest of the engine knows only this interface, so worlds build and run without it (and then
/// read no image files)
class TextureBackend
{
public:
  virtual ~TextureBackend() = default;
  /// A texture of the image file; fatal for a file that cannot be read
  virtual Texture2D* Load(const std::string& path) = 0;
  /// Applies the texture's filter to its GPU copy
  virtual void ApplyFilter(const Texture2D& texture) = 0;
  /// Frees the texture's GPU copy
  virtual void Release(const Texture2D& texture) = 0;
};

/// The desktop texture backend: SDL_image reads, OpenGL holds. Without a current GL context
/// (tests, headless runs) only the image size is taken and nothing is uploaded
TextureBackend& DesktopTextureBackend();

/// A backend that reads only the size of PNG images, from their header, and keeps no pixels: the
/// textures of worlds that run without a GPU or an image library (headless matches)
TextureBackend& ImageSizeTextureBackend();

class Texture2D : public Asset
{
public:
  explicit Texture2D(const std::string& name);
  /// Frees the GPU copy through the backend
  ~Texture2D() override;
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  /// Loads an image file through the installed backend; fatal without one
  static Texture2D* FromFile(const std::string& path);
  /// The backend every texture loads and frees through (null: none)
  static void SetBackend(TextureBackend* backend);
  static TextureBackend* GetBackend();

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
