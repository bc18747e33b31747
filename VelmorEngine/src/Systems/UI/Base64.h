#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Velmor::UI
{
/// Decodes standard base64 (padding optional); false on any character outside the alphabet
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& out);
} // namespace Velmor::UI
