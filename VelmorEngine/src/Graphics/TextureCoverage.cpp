/*
 * Builds a coarse alpha map of a texture's pixels and keeps one map per texture in a process-wide
 * table keyed by the texture's serial number. FromPixels sorts each of the 32 x 32 cells into
 * empty, translucent or opaque. SetTextureCoverage stores a known result, FindTextureCoverage
 * looks it up and ForgetTextureCoverage drops it, and all three take the same mutex.
 */
#include "Graphics/TextureCoverage.h"

#include <Velmor/Graphics/Texture2D.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace Velmor
{
namespace
{
// By serial number: a texture's address may be taken again by a later one
std::mutex coverageMutex;
std::unordered_map<std::uint64_t, TextureCoverage>& coverages()
{
  // A function-local static, so the table is built on its first use from any caller.
  static std::unordered_map<std::uint64_t, TextureCoverage> table;
  return table;
}
} // namespace

TextureCoverage TextureCoverage::FromPixels(const std::uint8_t* pixels, int width, int height, int pitch,
                                            int bytesPerPixel, int alphaByte)
{
  TextureCoverage coverage;
  if (width < SmallestSide || height < SmallestSide)
    return coverage;
  // Without an alpha byte every cell is Opaque at once; otherwise Empty is only a fill that the
  // loop overwrites for every cell.
  coverage.cells.assign(Cells * Cells, alphaByte < 0 ? Opaque : Empty);
  if (alphaByte < 0)
    return coverage;
  for (int row = 0; row < Cells; ++row)
    for (int column = 0; column < Cells; ++column)
    {
      // The cell's texels and the ring of texels around it
      const int left = std::max(0, column * width / Cells - 1);
      // The integer bounds widen by one texel each way. With width 1000, column 0 spans texels 0
      // to 31 and column 1 spans 30 to 62, so neighbouring cells share their edge texels.
      const int right = std::min(width, (column + 1) * width / Cells + 1);
      const int top = std::max(0, row * height / Cells - 1);
      const int bottom = std::min(height, (row + 1) * height / Cells + 1);
      bool any = false;
      bool opaque = true;
      for (int y = top; y < bottom; ++y)
      {
        const std::uint8_t* alpha = pixels + static_cast<std::size_t>(y) * pitch + alphaByte;
        for (int x = left; x < right; ++x)
        {
          const std::uint8_t a = alpha[static_cast<std::size_t>(x) * bytesPerPixel];
          any = any || a != 0;
          opaque = opaque && a == 255;
        }
      }
      // A texel with alpha between 1 and 254, or a mix of 0 and 255 in the same cell, makes the
      // cell Translucent.
      coverage.cells[row * Cells + column] = opaque ? Opaque : (any ? Translucent : Empty);
    }
  return coverage;
}

const TextureCoverage* FindTextureCoverage(const Texture2D& texture)
{
  std::lock_guard lock(coverageMutex);
  auto found = coverages().find(texture.GetSerialNumber());
  return found == coverages().end() ? nullptr : &found->second;
}

void SetTextureCoverage(const Texture2D& texture, TextureCoverage coverage)
{
  std::lock_guard lock(coverageMutex);
  // An unknown coverage erases any stored one, so FindTextureCoverage then returns null instead of
  // an empty entry.
  if (coverage.IsKnown())
    coverages()[texture.GetSerialNumber()] = std::move(coverage);
  else
    coverages().erase(texture.GetSerialNumber());
}

void ForgetTextureCoverage(const Texture2D& texture)
{
  std::lock_guard lock(coverageMutex);
  coverages().erase(texture.GetSerialNumber());
}
} // namespace Velmor
