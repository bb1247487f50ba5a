// Fuzzes the save blob reader: raw bytes, Base64 text as stored, and payloads behind a valid header.
// Whatever it accepts must write back to the same bytes and read back to the same records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/base64.h"
#include "engine/serial/binary_codec.h"
#include "game/persistence/save_manager.h"

namespace {

namespace serial = engine::serial;
using game::SaveManager;

[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "save_blob_fuzz: %s\n", what);
    std::abort();
}

bool SameRecords(const std::vector<SaveManager::SaveObject>& a, const std::vector<SaveManager::SaveObject>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name != b[i].Name || a[i].Tag != b[i].Tag || !(a[i].Data == b[i].Data)) return false;
    return true;
}

void CheckBlob(const std::vector<uint8_t>& bytes) {
    std::string error;
    const auto list = SaveManager::LoadFromBytes(bytes, &error);
    if (!list) {
        if (error.empty()) Mismatch("rejected without a reason");
        return;
    }
    const std::vector<uint8_t> again = SaveManager::SaveToBytes(*list);
    if (again != bytes) Mismatch("SaveToBytes(LoadFromBytes(bytes)) != bytes");
    const auto back = SaveManager::LoadFromBytes(again, &error);
    if (!back || !SameRecords(*back, *list)) Mismatch("LoadFromBytes(SaveToBytes(list)) != list");
}

// The CRC stops most mutations at the header; behind a correct one the record checks get explored.
void CheckPayload(std::span<const uint8_t> payload) {
    if (payload.size() + serial::kHeaderSize > serial::kMaxInputBytes) return;
    CheckBlob(serial::WithHeader(payload));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    CheckBlob(bytes);
    if (size >= serial::kHeaderSize) CheckPayload(std::span<const uint8_t>(data + serial::kHeaderSize, size - serial::kHeaderSize));
    if (auto decoded = serial::Base64Decode(std::string_view(reinterpret_cast<const char*>(data), size))) CheckBlob(*decoded);
    return 0;
}
