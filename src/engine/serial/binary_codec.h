// The binary form of value trees: a checked header (magic, version, length, CRC-32) and one tagged value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/serial/value.h"

namespace engine::serial {

// Layout, little-endian:
//   "TVSB" | version u16 | payload length u32 | CRC-32 of the payload u32 | payload (one value)
// A value is a one-byte tag followed by its body (see ValueTag). Strings are stored as bytes,
// not checked as UTF-8: the game only ever writes text it made itself.
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr size_t kHeaderSize = 14;

// The limits the decoder enforces before allocating anything; Encode refuses trees beyond them,
// so nothing is ever written that could not be read back.
inline constexpr size_t kMaxInputBytes = 64u << 20;    // whole encoded blob
inline constexpr size_t kMaxStringBytes = 16u << 20;   // one string
inline constexpr size_t kMaxListItems = 4u << 20;      // items of one list
inline constexpr size_t kMaxRecordFields = 1024;       // fields of one record
inline constexpr size_t kMaxNameBytes = 255;           // type and field names
inline constexpr int kMaxDepth = 32;                   // lists and records inside each other

enum class ValueTag : uint8_t {
    None = 0,
    False = 1,
    True = 2,
    Int32 = 3,     // 4 bytes
    Int64 = 4,     // 8 bytes
    Float64 = 5,   // 8 bytes, the IEEE bits as they are
    String = 6,    // u32 length + bytes
    DateTime = 7,  // int64 ticks in [0, DateTime::kMaxTicks]
    List = 8,      // element type (u8 length + bytes), u32 count, items
    Record = 9,    // type (u8 length + bytes), u16 field count, fields (name u8 length + bytes, value)
};

// Encodes a tree. Throws std::length_error when it exceeds one of the limits above.
std::vector<uint8_t> Encode(const Value& value);

// Decodes a blob made by Encode. Never throws on bad input: returns nullopt and, when `error` is
// given, a short reason ("CRC mismatch", "truncated string at offset 31", ...).
std::optional<Value> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);

// CRC-32 (IEEE 802.3, the zlib polynomial), as stored in the header.
uint32_t Crc32(std::span<const uint8_t> bytes);
// Puts a correct header (magic, version, length, CRC) in front of raw payload bytes. The fuzzers
// use it so that mutations reach the value parser instead of stopping at the CRC.
std::vector<uint8_t> WithHeader(std::span<const uint8_t> payload);

}  // namespace engine::serial
