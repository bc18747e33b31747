#pragma once

// Which parts of a big picture hold any pixels. A texture is cut into Cells x Cells cells, each
// empty (every texel fully transparent), opaque (every texel fully opaque) or translucent; the test
// of a cell takes in the texels one step around it too, so that filtering across its edge brings in
// nothing the test did not see. The default render effect draws only the cells with pixels, and
// the opaque ones without blending: blending a fully transparent texel leaves the frame as it was,
// and blending a fully opaque one replaces it, so the picture stays for much less work. Only a
// pixel right on the border between two texels may come out of the other texel, as the cells'
// triangles interpolate a hair differently from the whole quad's two

#include <cstdint>
#include <vector>

namespace Velmor
{
class Texture2D;

struct TextureCoverage
{
  enum Cell : std::uint8_t
  {
    Empty = 0,
    Translucent = 1,
    Opaque = 2
  };

  /// Cells along each side
  static constexpr int Cells = 32;
  /// Pictures smaller than this on either side are drawn whole: their quads are small anyway
  static constexpr int SmallestSide = 256;

  /// Row by row from the image's top row; empty when unknown
  std::vector<std::uint8_t> cells;

  /// From pixels of `bytesPerPixel` bytes, rows `pitch` bytes apart, top row first, alpha in the
  /// byte `alphaByte` of each pixel (-1: no alpha, every texel opaque). Unknown for small images
  static TextureCoverage FromPixels(const std::uint8_t* pixels, int width, int height, int pitch,
                                    int bytesPerPixel, int alphaByte);

  bool IsKnown() const { return !cells.empty(); }
  Cell At(int column, int row) const { return static_cast<Cell>(cells[row * Cells + column]); }
};

/// The coverage of a desktop texture, found when it was read; null when unknown
const TextureCoverage* FindTextureCoverage(const Texture2D& texture);
void SetTextureCoverage(const Texture2D& texture, TextureCoverage coverage);
void ForgetTextureCoverage(const Texture2D& texture);
} // namespace Velmor
