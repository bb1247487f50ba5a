// Fuzzes the decoders of stored bytes: the value codec, Base64 text, and bare payloads behind a valid header.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "engine/serial/base64.h"
#include "engine/serial/binary_codec.h"

namespace {

namespace serial = engine::serial;

[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "decoder_fuzz: %s\n", what);
    std::abort();
}

// A decoded blob must encode back to the same bytes (the form is canonical) and decode to the same tree.
void CheckBlob(std::span<const uint8_t> bytes) {
    const auto value = serial::Decode(bytes);
    if (!value) return;
    const std::vector<uint8_t> again = serial::Encode(*value);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) Mismatch("Encode(Decode(bytes)) != bytes");
    const auto back = serial::Decode(again);
    if (!back || !(*back == *value)) Mismatch("Decode(Encode(v)) != v");
}

// The CRC stops random mutations early; this path puts the input behind a correct header so the
// value parser itself gets explored.
void CheckPayload(std::span<const uint8_t> payload) {
    if (payload.size() + serial::kHeaderSize > serial::kMaxInputBytes) return;
    CheckBlob(serial::WithHeader(payload));
}

void CheckBase64(std::string_view text) {
    const auto bytes = serial::Base64Decode(text);
    if (!bytes) return;
    if (serial::Base64Encode(*bytes) != text) Mismatch("Base64Encode(Base64Decode(text)) != text");
    CheckBlob(*bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    CheckBlob(bytes);
    CheckPayload(bytes);
    CheckBase64(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
