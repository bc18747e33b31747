// Textures known by their size alone, for worlds without a GPU: a PNG file's header says it
#include <Velmor/Graphics/Texture2D.h>

#include <Velmor/Utilities/Assert.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

namespace Velmor
{
namespace
{
std::uint32_t bigEndian(const unsigned char* bytes)
{
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

class ImageSizeTextures final : public TextureBackend
{
public:
  Texture2D* Load(const std::string& path) override
  {
    // Signature, then the first chunk, which must be the header: length, "IHDR", width, height
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<unsigned char, 24> head{};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())) ||
        std::memcmp(head.data(), signature, sizeof signature) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0)
      FatalError("Failed to load texture.\n%s", path);
    const Vector2 size(static_cast<float>(bigEndian(head.data() + 16)),
                       static_cast<float>(bigEndian(head.data() + 20)));
    auto texture = std::make_unique<Texture2D>(path);
    texture->SetImageSize(size);
    texture->SetSize(size);
    return texture.release();
  }
  void ApplyFilter(const Texture2D&) override {}
  void Release(const Texture2D&) override {}
};
} // namespace

TextureBackend& ImageSizeTextureBackend()
{
  static ImageSizeTextures textures;
  return textures;
}
} // namespace Velmor
