// The save path's costs: committing the save blob with the clock record, and encoding a large value tree.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/prefs/sqlite_prefs_store.h"
#include "engine/serial/base64.h"
#include "engine/serial/binary_codec.h"

namespace {

namespace serial = engine::serial;

// About the size of a late-game save in Base64: 200 KB.
std::string BlobText(int round) {
    std::string text(200 * 1024, 'A');
    // A changed letter every 97 characters makes the rounds differ while the length stays at
    // 204,800. Round 3 writes 'E' at 3, 100, 197 and so on; the % 20 keeps the letter between 'B'
    // and 'U', inside the Base64 alphabet.
    for (size_t i = static_cast<size_t>(round % 97); i < text.size(); i += 97) text[i] = static_cast<char>('B' + round % 20);
    return text;
}

// A save-like tree: 2,000 records in typed lists, the shape the managers write.
serial::Value LargeSave() {
    serial::List houses{"HouseSave", {}};
    serial::List parcels{"ParcelSave", {}};
    for (int32_t i = 0; i < 1000; ++i) {
        // The first record has Value false and BuildingId -1; record 4 has true and 3, so the
        // encoder meets both flags and a negative number.
        houses.items.push_back(serial::Record{"HouseSave", {{"Key", i}, {"Value", i % 3 != 0}, {"BuildingId", i - 1}}});
        parcels.items.push_back(serial::Record{
            "ParcelSave", {{"Type", "Parcel" + std::to_string(i % 4)}, {"EndTime", engine::DateTime(2026, 12, 23).AddSeconds(i)},
                           {"Amount", 1.5e6 * i}}});
    }
    return serial::List{"SaveObject",
                        {serial::Record{"SaveObject", {{"Name", "HousesSave"}, {"Data", houses}, {"Tag", "City"}}},
                         serial::Record{"SaveObject", {{"Name", "ParcelSave"}, {"Data", parcels}, {"Tag", "Permanent"}}}}};
}

}  // namespace

static void BM_PrefsCommitBlobAndClock(benchmark::State& state) {
    // The random suffix gives each run its own directory, so the remove_all at the end deletes
    // only what this run wrote.
    const auto dir = std::filesystem::temp_directory_path() / ("tarnvale-prefs-bench-" + std::to_string(std::random_device{}()));
    std::string error;
    auto prefs = engine::SqlitePrefsStore::Open(dir, error);
    // Returning here matters as well as reporting: the timed loop dereferences prefs without
    // another check.
    if (!prefs) {
        state.SkipWithError(error.c_str());
        return;
    }
    int round = 0;
    std::vector<std::string> blobs;
    // The eight texts are made before timing starts, so filling 200 KB strings is not counted as
    // part of a commit.
    for (int i = 0; i < 8; ++i) blobs.push_back(BlobText(i));
    for (auto _ : state) {
        prefs->SetString("tarnvale.data", blobs[static_cast<size_t>(round) % blobs.size()]);
        // The round number changes the clock text on every pass, even when the blob texts come
        // round again after eight.
        prefs->SetString("tarnvale.time", "VFZTQgEAKQAAAA==" + std::to_string(round));
        if (!prefs->Save()) state.SkipWithError("commit failed");
        ++round;
    }
    // Only the blob's 204,800 characters count towards the rate; the short clock text is left out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 200 * 1024);
    // The store is let go before its directory is deleted beneath it.
    prefs.reset();
    std::filesystem::remove_all(dir);
}
// A commit can spend its time waiting for the disk, which processor time would miss, so wall time
// is used.
BENCHMARK(BM_PrefsCommitBlobAndClock)->UseRealTime()->Unit(benchmark::kMicrosecond);

static void BM_EncodeLargeSave(benchmark::State& state) {
    const serial::Value save = LargeSave();
    size_t bytes = 0;
    for (auto _ : state) {
        auto blob = serial::Encode(save);
        bytes = blob.size();
        benchmark::DoNotOptimize(blob.data());
    }
    state.counters["blob_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeLargeSave)->Unit(benchmark::kMicrosecond);

static void BM_DecodeLargeSave(benchmark::State& state) {
    // Encoded once outside the loop, so only decoding is timed.
    const std::vector<uint8_t> blob = serial::Encode(LargeSave());
    for (auto _ : state) {
        auto value = serial::Decode(blob);
        if (!value) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blob.size()));
}
BENCHMARK(BM_DecodeLargeSave)->Unit(benchmark::kMicrosecond);

// The text form stored under the save key: Base64 of the blob, both ways.
static void BM_Base64LargeSave(benchmark::State& state) {
    const std::vector<uint8_t> blob = serial::Encode(LargeSave());
    for (auto _ : state) {
        const std::string text = serial::Base64Encode(blob);
        auto back = serial::Base64Decode(text);
        benchmark::DoNotOptimize(back);
    }
    // The rate is in bytes of the binary blob, not of its text, which is about a third longer (3
    // bytes become 4 characters).
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blob.size()));
}
BENCHMARK(BM_Base64LargeSave)->Unit(benchmark::kMicrosecond);
