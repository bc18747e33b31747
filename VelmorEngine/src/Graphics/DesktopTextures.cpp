// Textures on the desktop: SDL_image reads the files, OpenGL keeps the pixels

#include <Velmor/Graphics/Texture2D.h>

#include "Graphics/TextureCoverage.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <bit>
#include <memory>

namespace Velmor
{
namespace
{
// Indexed by Texture2D::GetFilter(), so filter value 0 picks nearest sampling and value 1 picks
// linear sampling.
const GLint filterTable[2] = {GL_NEAREST, GL_LINEAR};

/// Keeps the 2D texture binding across a scope
class TextureBindingGuard
{
public:
  // Loading a texture and changing a filter both bind their own name. Saving the binding here and
  // restoring it in the destructor leaves the texture a draw had bound undisturbed.
  TextureBindingGuard() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_); }
  ~TextureBindingGuard() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }
  TextureBindingGuard(const TextureBindingGuard&) = delete;
  TextureBindingGuard& operator=(const TextureBindingGuard&) = delete;

private:
  GLint previous_ = 0;
};

// Lets unique_ptr free the SDL surface on every return from load.
struct SurfaceDeleter
{
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
} // namespace

unsigned Texture2D::PixelFormat(const SDL_Surface* surface, const std::string& path)
{
  // A red mask of 0xFF, meaning red in the low byte of the pixel value, is read as RGB order. Any
  // other mask is read as BGR.
  const bool redFirst = surface->format->Rmask == 0xFF;
  switch (surface->format->BytesPerPixel)
  {
  case 4:
    return redFirst ? GL_RGBA : GL_BGRA;
  case 3:
    return redFirst ? GL_RGB : GL_BGR;
  // Pixel sizes other than 3 or 4 bytes, such as paletted 1-byte images, are fatal.
  default:
    FatalError("Unsupported texture format.\n%s", path);
  }
}

namespace
{
Texture2D* load(const std::string& path)
{
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(IMG_Load(path.c_str()));
  if (!surface)
    FatalError("Failed to load texture.\n%s", path);

  const Vector2 imageSize(static_cast<float>(surface->w), static_cast<float>(surface->h));
  const bool hasContext = SDL_GL_GetCurrentContext() != nullptr;
  // Paletted files fail the same way with and without a context
  const unsigned format = Texture2D::PixelFormat(surface.get(), path);

  // Ownership leaves the unique_ptr only at the release() on each return, so the texture is freed
  // if a step throws before then.
  auto texture = std::make_unique<Texture2D>(path);
  texture->SetImageSize(imageSize);
  // Without a GL context the texture carries only its sizes and gets no GL name, so ApplyFilter is
  // never reached and the destructor skips Release for it.
  if (!hasContext)
  {
    texture->SetSize(imageSize);
    return texture.release();
  }

  // Without non-power-of-two support, the size is padded up to powers of two. CheckSize then stops
  // the load when either side is not below GL's limit.
  texture->SetSize(Texture2D::TextureSize(imageSize, GLEW_ARB_texture_non_power_of_two != 0));
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  Texture2D::CheckSize(texture->GetSize(), maxSize);

  // Tells GL that each row of surface->pixels starts on a 4-byte boundary.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  GLuint name = 0;
  glGenTextures(1, &name);
  texture->SetGLTextureName(name);
  // The guard must be created before the bind below so that the destructor restores the previous
  // binding when load returns.
  TextureBindingGuard guard;
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, format, GL_UNSIGNED_BYTE,
               surface->pixels);

  // Where the picture has pixels, for drawing only there
  const int bytesPerPixel = surface->format->BytesPerPixel;
  const std::uint32_t alphaMask = surface->format->Amask;
  // The byte index of alpha within a pixel. For example, Amask 0xFF000000 gives 24 / 8 = 3. The
  // value is -1 when the pixel has 3 bytes or no alpha mask.
  const int alphaByte = bytesPerPixel == 4 && alphaMask != 0 ? std::countr_zero(alphaMask) / 8 : -1;
  // Locking the surface makes surface->pixels readable for the coverage scan, and it is unlocked
  // right after.
  SDL_LockSurface(surface.get());
  SetTextureCoverage(*texture, TextureCoverage::FromPixels(static_cast<const std::uint8_t*>(surface->pixels),
                                                           surface->w, surface->h, surface->pitch,
                                                           bytesPerPixel, alphaByte));
  SDL_UnlockSurface(surface.get());
  return texture.release();
}

class DesktopTextures final : public TextureBackend
{
public:
  Texture2D* Load(const std::string& path) override { return load(path); }

  void ApplyFilter(const Texture2D& texture) override
  {
    TextureBindingGuard guard;
    glBindTexture(GL_TEXTURE_2D, texture.GetGLTextureName());
    // Sets both filters from the same table entry, so minification and magnification always match.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterTable[texture.GetFilter()]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterTable[texture.GetFilter()]);
  }

  void Release(const Texture2D& texture) override
  {
    // The coverage entry is forgotten even without a context, so a texture loaded without a GPU
    // also leaves no stale entry.
    ForgetTextureCoverage(texture);
    // Without a context the name belongs to nobody any more
    if (SDL_GL_GetCurrentContext() == nullptr)
      return;
    const GLuint name = texture.GetGLTextureName();
    glDeleteTextures(1, &name);
  }
};
} // namespace

// Returns one function-local instance, created on the first call and shared by every caller.
TextureBackend& DesktopTextureBackend()
{
  static DesktopTextures textures;
  return textures;
}

void BindTexture(const Texture2D* texture)
{
  // A null texture, or one that has no GL name such as a texture loaded without a context, unbinds
  // instead.
  if (texture && texture->GetGLTextureName() != 0)
  {
    glBindTexture(GL_TEXTURE_2D, texture->GetGLTextureName());
    return;
  }
  // Unbinding also resets the texture matrix to identity and leaves GL_MODELVIEW as the current
  // matrix mode.
  glBindTexture(GL_TEXTURE_2D, 0);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}
} // namespace Velmor
