/*
 * Tracks a Texture2D's serial number and sizes, and routes loading, filtering and release through
 * one global TextureBackend that the program sets. FromFile needs a backend to be set first, or it
 * fails fatally. JSON stores a texture by name, and reading JSON loads it through the content
 * manager.
 */
#include <Velmor/Graphics/Texture2D.h>

#include <mutex>

namespace Velmor
{
namespace
{
std::mutex serialMutex;
std::uint64_t nextSerial = 0;

std::uint64_t takeSerial()
{
  // The lock makes serials unique even when textures are created on several threads.
  std::lock_guard<std::mutex> lock(serialMutex);
  return nextSerial++;
}

TextureBackend* backend = nullptr;

float nextPowerOfTwo(float side)
{
  unsigned value = 1;
  // Doubles from 1 until the value reaches the side. For example, 100 gives 128, while 1 and 0
  // both give 1.
  while (static_cast<float>(value) < side)
    value <<= 1;
  return static_cast<float>(value);
}
} // namespace

Texture2D::Texture2D(const std::string& name) : serial_(takeSerial())
{
  SetName(name);
}

Texture2D::~Texture2D()
{
  // Only textures holding a GL name are released, and only when a backend is set.
  if (glTexture_ != 0 && backend != nullptr)
    backend->Release(*this);
  glTexture_ = 0;
}

void Texture2D::SetBackend(TextureBackend* textures)
{
  backend = textures;
}

TextureBackend* Texture2D::GetBackend()
{
  return backend;
}

Texture2D* Texture2D::FromFile(const std::string& path)
{
  if (backend == nullptr)
    FatalError("No texture backend to read images with.\n%s", path);
  return backend->Load(path);
}

Vector2 Texture2D::TextureSize(const Vector2& imageSize, bool nonPowerOfTwo)
{
  if (nonPowerOfTwo)
    return imageSize;
  return Vector2(nextPowerOfTwo(imageSize.x), nextPowerOfTwo(imageSize.y));
}

void Texture2D::CheckSize(const Vector2& size, int maxSize)
{
  // Both sides must be strictly below maxSize, or the call is fatal.
  if (!(size.x < static_cast<float>(maxSize) && size.y < static_cast<float>(maxSize)))
    FatalError("Texture size too large (%i, %i) max is (%i, %i).", static_cast<int>(size.x),
               static_cast<int>(size.y), maxSize, maxSize);
}

void Texture2D::SetFilter(TextureFilter filter)
{
  if (filter == filter_)
    return;
  filter_ = filter;
  // A texture without a GL name only records the filter.
  if (glTexture_ != 0 && backend != nullptr)
    backend->ApplyFilter(*this);
}

Json JsonSerializer<Texture2D*>::Serialize(Texture2D* const& texture)
{
  // A null texture is written as JSON null, and reading null gives back a null pointer.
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
  // New textures are appended after whatever out already holds.
  for (const Json& item : json.array_items())
    out.push_back(ContentManager::Instance->Load<Texture2D>(item.string_value()));
}
} // namespace Velmor
