// Standard Base64 (RFC 4648, with padding) for storing binary blobs as text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::serial {

std::string Base64Encode(std::span<const uint8_t> bytes);

// Accepts only the canonical form Base64Encode writes: the standard alphabet, a length that is a
// multiple of four, "=" padding only at the end, zero bits in the unused tail, no whitespace.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine::serial
