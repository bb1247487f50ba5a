// Base64 encoding and strict decoding.
#include "engine/serial/base64.h"

#include <array>

namespace engine::serial {
namespace {

// Turns bytes into padded Base64 text and back, three bytes to four characters through a 24-bit
// group. The encoder indexes the alphabet directly; the decoder uses a reverse table built from
// that alphabet at compile time, so the two cannot drift apart. Decoding returns nullopt at the
// first violation.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kInvalid = -1;

// Filled with kInvalid first, because a leftover zero would read as the digit "A". The uint8_t
// casts keep a negative char from indexing outside the table.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two leftover bytes sit at the top of the group: the single byte 0x4D gives n =
        // 0x4D0000, digits 19 and 16, hence "TQ==".
        uint32_t n = uint32_t{bytes[i]} << 16;
        if (rest == 2) n |= uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // Reading size() - 2 is in range, since a non-empty text has at least four characters here.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t digits = last ? 4 - padding : 4;
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k) {
            int8_t d = 0;
            if (k < digits) {
                d = kDecode[static_cast<uint8_t>(text[i + k])];
                if (d == kInvalid) return std::nullopt;  // also any "=" before the padding
            }
            // Padding shifts in zero bits, so the real bytes keep their positions in n.
            n = (n << 6) | static_cast<uint32_t>(d);
        }
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (digits >= 3) out.push_back(static_cast<uint8_t>(n >> 8));
        if (digits == 4) out.push_back(static_cast<uint8_t>(n));
        // The bits past the last whole byte must be zero, or two texts would decode alike.
        if (digits == 2 && (n & 0xFFFF) != 0) return std::nullopt;
        // Three digits carry 18 bits for two bytes; the two spare ones land in the low byte of n.
        if (digits == 3 && (n & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

}  // namespace engine::serial
