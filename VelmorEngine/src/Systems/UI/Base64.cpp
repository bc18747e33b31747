/*
 * Decodes base64 through a compile-time table that maps each character to its 6-bit value or -1,
 * packing every four values into three bytes.
 */
#include "Base64.h"

#include <array>

namespace Velmor::UI
{
namespace
{
constexpr std::array<std::int8_t, 256> makeTable()
{
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table)
    entry = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr std::array<std::int8_t, 256> kTable = makeTable();
} // namespace

bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& out)
{
  // Trailing '=' are dropped, so padding is optional; an '=' anywhere else maps to -1 and fails.
  while (!text.empty() && text.back() == '=')
    text.remove_suffix(1);
  out.clear();
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (unsigned char c : text)
  {
    const int value = kTable[c];
    if (value < 0)
      return false;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    if (++count == 4)
    {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character holds 6 bits, less than one byte.
  if (count == 1)
    return false;
  // Two leftover characters give 12 bits, one byte after shifting off 4; three give 18 bits, two
  // bytes after shifting off 2.
  if (count == 2)
    out.push_back(static_cast<std::uint8_t>(bits >> 4));
  else if (count == 3)
  {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return true;
}
} // namespace Velmor::UI
