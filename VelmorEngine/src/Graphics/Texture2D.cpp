#include <Velmor/Graphics/Texture2D.h>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <mutex>

namespace Velmor
{
namespace
{
std::mutex serialMutex;
std::uint64_t nextSerial = 0;

std::uint64_t takeSerial()
{
  std::lock_guard<std::mutex> lock(serialMutex);
  return nextSerial++;
}

const GLint filterTable[2] = {GL_NEAREST, GL_LINEAR};

/// Keeps the 2D texture binding across a scope
class TextureBindingGuard
{
public:
  TextureBindingGuard() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_); }
  ~TextureBindingGuard() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }
  TextureBindingGuard(const TextureBindingGuard&) = delete;
  TextureBindingGuard& operator=(const TextureBindingGuard&) = delete;

private:
  GLint previous_ = 0;
};

float nextPowerOfTwo(float side)
{
  unsigned value = 1;
  while (static_cast<float>(value) < side)
    value <<= 1;
  return static_cast<float>(value);
}

struct SurfaceDeleter
{
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
} // namespace

Texture2D::Texture2D(const std::string& name) : serial_(takeSerial())
{
  SetName(name);
}

Texture2D::~Texture2D()
{
  if (glTexture_ != 0 && SDL_GL_GetCurrentContext() != nullptr)
    glDeleteTextures(1, &glTexture_);
  glTexture_ = 0;
}

Vector2 Texture2D::TextureSize(const Vector2& imageSize, bool nonPowerOfTwo)
{
  if (nonPowerOfTwo)
    return imageSize;
  return Vector2(nextPowerOfTwo(imageSize.x), nextPowerOfTwo(imageSize.y));
}

void Texture2D::CheckSize(const Vector2& size, int maxSize)
{
  if (!(size.x < static_cast<float>(maxSize) && size.y < static_cast<float>(maxSize)))
    FatalError("Texture size too large (%i, %i) max is (%i, %i).", static_cast<int>(size.x),
               static_cast<int>(size.y), maxSize, maxSize);
}

unsigned Texture2D::PixelFormat(const SDL_Surface* surface, const std::string& path)
{
  const bool redFirst = surface->format->Rmask == 0xFF;
  switch (surface->format->BytesPerPixel)
  {
  case 4:
    return redFirst ? GL_RGBA : GL_BGRA;
  case 3:
    return redFirst ? GL_RGB : GL_BGR;
  default:
    FatalError("Unsupported texture format.\n%s", path);
  }
}

Texture2D* Texture2D::FromFile(const std::string& path)
{
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(IMG_Load(path.c_str()));
  if (!surface)
    FatalError("Failed to load texture.\n%s", path);

  const Vector2 imageSize(static_cast<float>(surface->w), static_cast<float>(surface->h));
  const bool hasContext = SDL_GL_GetCurrentContext() != nullptr;
  // Paletted files fail the same way with and without a context
  const unsigned format = PixelFormat(surface.get(), path);

  auto texture = std::make_unique<Texture2D>(path);
  texture->imageSize_ = imageSize;
  if (!hasContext)
  {
    texture->size_ = imageSize;
    return texture.release();
  }

  texture->size_ = TextureSize(imageSize, GLEW_ARB_texture_non_power_of_two != 0);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  CheckSize(texture->size_, maxSize);

  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glGenTextures(1, &texture->glTexture_);
  TextureBindingGuard guard;
  glBindTexture(GL_TEXTURE_2D, texture->glTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, format, GL_UNSIGNED_BYTE,
               surface->pixels);
  return texture.release();
}

void Texture2D::SetFilter(TextureFilter filter)
{
  if (filter == filter_)
    return;
  filter_ = filter;
  if (glTexture_ == 0)
    return;
  TextureBindingGuard guard;
  glBindTexture(GL_TEXTURE_2D, glTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterTable[filter_]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterTable[filter_]);
}

void BindTexture(const Texture2D* texture)
{
  if (texture && texture->GetGLTextureName() != 0)
  {
    glBindTexture(GL_TEXTURE_2D, texture->GetGLTextureName());
    return;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

Json JsonSerializer<Texture2D*>::Serialize(Texture2D* const& texture)
{
  return texture ? Json(texture->GetName()) : Json();
}

void JsonSerializer<Texture2D*>::Deserialize(const Json& json, Texture2D*& out)
{
  if (json.is_null())
  {
    out = nullptr;
    return;
  }
  Assert(ContentManager::Instance != nullptr, "Textures need a content manager.");
  out = ContentManager::Instance->Load<Texture2D>(json.string_value());
}

Json JsonSerializer<std::vector<Texture2D*>>::Serialize(const std::vector<Texture2D*>& textures)
{
  Json::array items;
  for (Texture2D* texture : textures)
    items.push_back(JsonSerializer<Texture2D*>::Serialize(texture));
  return Json(items);
}

void JsonSerializer<std::vector<Texture2D*>>::Deserialize(const Json& json, std::vector<Texture2D*>& out)
{
  if (!json.is_array())
    FatalError("Textures must be an array of strings (i.e. \"textures\": [ ...... ] )");
  for (const Json& item : json.array_items())
    out.push_back(ContentManager::Instance->Load<Texture2D>(item.string_value()));
}
} // namespace Velmor
