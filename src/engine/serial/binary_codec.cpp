// Encoding and checked decoding of value trees.
#include "engine/serial/binary_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace engine::serial {
namespace {

// Turns a value tree into a checked byte blob and back. Encode leaves room for the header, has
// Writer append the tree depth-first as tagged bytes, then lets FillHeader stamp the front. Decode
// checks size, magic, version, length and CRC in that order before Reader parses the payload, and
// refuses leftover bytes. Writer reports a broken limit by throwing std::length_error, Reader by
// returning false with a message that Decode hands to its caller. The layout of a tag's body is
// spelled out in both classes, so they must change together.
constexpr std::array<uint8_t, 4> kMagic = {'T', 'V', 'S', 'B'};

// Entry n is the CRC register after shifting byte n through eight single-bit steps, lowest bit
// first. For n = 128, seven plain shifts leave 1 and the eighth yields 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// ---- writing ----

class Writer {
public:
    std::vector<uint8_t> out;

    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) { le(v, 2); }
    void u32(uint32_t v) { le(v, 4); }
    void u64(uint64_t v) { le(v, 8); }
    void bytes(std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

    void name(const std::string& s, const char* what) {
        // Checked before the cast to one byte: a length of 256 would otherwise be stored as 0 and
        // the reader would take the name's bytes for what follows.
        if (s.size() > kMaxNameBytes) throw std::length_error(std::string(what) + " longer than 255 bytes: " + s.substr(0, 40) + "...");
        u8(static_cast<uint8_t>(s.size()));
        bytes(s);
    }

    void value(const Value& v, int depth) {
        // The visit picks the put overload by the type held; list and record overloads call back
        // into value, which makes the walk recursive.
        std::visit([&](const auto& x) { put(x, depth); }, v.v);
    }

private:
    void le(uint64_t v, int n) {
        // Lowest byte first whatever the host's byte order: 0x0102 with n = 2 is written as 02 01.
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void tag(ValueTag t) { u8(static_cast<uint8_t>(t)); }

    void put(const None&, int) { tag(ValueTag::None); }
    void put(bool b, int) { tag(b ? ValueTag::True : ValueTag::False); }
    void put(int32_t i, int) {
        tag(ValueTag::Int32);
        u32(static_cast<uint32_t>(i));
    }
    void put(int64_t i, int) {
        tag(ValueTag::Int64);
        u64(static_cast<uint64_t>(i));
    }
    void put(double d, int) {
        tag(ValueTag::Float64);
        u64(std::bit_cast<uint64_t>(d));
    }
    void put(const std::string& s, int) {
        if (s.size() > kMaxStringBytes) throw std::length_error("string longer than 16 MiB");
        tag(ValueTag::String);
        u32(static_cast<uint32_t>(s.size()));
        bytes(s);
    }
    void put(const DateTime& t, int) {
        tag(ValueTag::DateTime);
        u64(static_cast<uint64_t>(t.Ticks()));
    }
    void put(const List& l, int depth) {
        // The root has depth 0, so containers at depths 0 to 31 pass and a 33rd nested one throws.
        // Plain values ignore depth and may sit inside the innermost container.
        if (depth >= kMaxDepth) throw std::length_error("value nested deeper than 32 levels");
        if (l.items.size() > kMaxListItems) throw std::length_error("list of more than 4 Mi items");
        tag(ValueTag::List);
        name(l.elementType, "list element type");
        // The item limit checked above keeps the count well inside 32 bits, so this cast loses
        // nothing.
        u32(static_cast<uint32_t>(l.items.size()));
        for (const Value& item : l.items) value(item, depth + 1);
    }
    void put(const Record& r, int depth) {
        if (depth >= kMaxDepth) throw std::length_error("value nested deeper than 32 levels");
        if (r.fields.size() > kMaxRecordFields) throw std::length_error("record of more than 1024 fields");
        tag(ValueTag::Record);
        name(r.type, "record type");
        u16(static_cast<uint16_t>(r.fields.size()));
        for (const auto& [fieldName, fieldValue] : r.fields) {
            name(fieldName, "field name");
            value(fieldValue, depth + 1);
        }
    }
};

// ---- reading ----

// Reads one value from a payload. Every length is checked against the bytes that are left before
// anything is allocated for it; on failure `error` says what and where.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> payload) : data_(payload) {}

    bool value(Value& out, int depth) {
        uint8_t t;
        // Remembers where the tag stood, so errors about the value as a whole point at its start
        // and not at wherever reading stopped.
        const size_t at = pos_;
        if (!u8(t, "tag")) return false;
        // Any byte may be cast, as the enum has a fixed uint8_t base; values without a case drop
        // out of the switch to the unknown-tag failure.
        switch (static_cast<ValueTag>(t)) {
            case ValueTag::None: out.v = None{}; return true;
            case ValueTag::False: out.v = false; return true;
            case ValueTag::True: out.v = true; return true;
            case ValueTag::Int32: {
                uint32_t raw;
                if (!u32(raw, "int32")) return false;
                out.v = static_cast<int32_t>(raw);
                return true;
            }
            case ValueTag::Int64: {
                uint64_t raw;
                if (!u64(raw, "int64")) return false;
                out.v = static_cast<int64_t>(raw);
                return true;
            }
            case ValueTag::Float64: {
                uint64_t raw;
                if (!u64(raw, "float64")) return false;
                out.v = std::bit_cast<double>(raw);
                return true;
            }
            case ValueTag::String: return string(out);
            case ValueTag::DateTime: {
                uint64_t raw;
                if (!u64(raw, "date-time")) return false;
                const auto ticks = static_cast<int64_t>(raw);
                // The range is tested before a DateTime is built, so damaged ticks end in an error
                // message and not in an out-of-range object.
                if (ticks < 0 || ticks > DateTime::kMaxTicks) return fail("date-time ticks out of range", at);
                out.v = DateTime(ticks);
                return true;
            }
            case ValueTag::List: return list(out, depth, at);
            case ValueTag::Record: return record(out, depth, at);
        }
        return fail("unknown value tag " + std::to_string(t), at);
    }

    bool atEnd() const { return pos_ == data_.size(); }
    size_t pos() const { return pos_; }
    const std::string& error() const { return error_; }

private:
    // Cannot wrap below zero, because pos_ only advances after need has confirmed the bytes are
    // there.
    size_t left() const { return data_.size() - pos_; }

    bool fail(const std::string& what, size_t at) {
        // Positions count from the payload, messages from the start of the blob: a root string cut
        // off in its bytes fails at position 5 and reports offset 19. Returns false so that
        // callers can return the call itself.
        error_ = what + " at offset " + std::to_string(at + kHeaderSize);
        return false;
    }
    bool need(size_t n, const char* what) {
        // Compares with what is left rather than adding n to pos_, which rules out overflow for
        // any n.
        if (left() >= n) return true;
        return fail(std::string("truncated ") + what, pos_);
    }
    template <class T>
    bool le(T& v, size_t n, const char* what) {
        // On failure neither v nor pos_ is touched, so callers must return at once and not use v.
        if (!need(n, what)) return false;
        uint64_t r = 0;
        for (size_t i = 0; i < n; ++i) r |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        v = static_cast<T>(r);
        return true;
    }
    bool u8(uint8_t& v, const char* what) { return le(v, 1, what); }
    bool u16(uint16_t& v, const char* what) { return le(v, 2, what); }
    bool u32(uint32_t& v, const char* what) { return le(v, 4, what); }
    bool u64(uint64_t& v, const char* what) { return le(v, 8, what); }

    bool text(std::string& out, size_t n, const char* what) {
        if (!need(n, what)) return false;
        out.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool name(std::string& out, const char* what) {
        uint8_t n;
        // The length is read first and the && stops there if it is missing. One byte cannot exceed
        // kMaxNameBytes, so no separate limit check is needed.
        return u8(n, what) && text(out, n, what);
    }

    bool string(Value& out) {
        const size_t at = pos_;
        uint32_t n;
        if (!u32(n, "string length")) return false;
        // Tested before text, so an oversized length is reported as such even when the data is
        // also too short.
        if (n > kMaxStringBytes) return fail("string of " + std::to_string(n) + " bytes over the 16 MiB limit", at);
        std::string s;
        if (!text(s, n, "string")) return false;
        out.v = std::move(s);
        return true;
    }

    bool list(Value& out, int depth, size_t at) {
        if (depth >= kMaxDepth) return fail("nesting deeper than 32 levels", at);
        List l;
        if (!name(l.elementType, "list element type")) return false;
        // Count errors point here, at the count field, and not at the list's tag.
        const size_t countAt = pos_;
        uint32_t count;
        if (!u32(count, "list count")) return false;
        if (count > kMaxListItems) return fail("list of " + std::to_string(count) + " items over the 4 Mi limit", countAt);
        // Every item takes at least its tag byte.
        if (count > left()) return fail("list of " + std::to_string(count) + " items longer than the data", countAt);
        // Grow as items arrive: a count claimed by nested lists must not reserve memory up front.
        l.items.reserve(std::min<size_t>(count, 1024));
        for (uint32_t i = 0; i < count; ++i) {
            Value item;
            // Passing depth + 1 is what bounds the recursion, and with it the call stack, on
            // deeply nested input. A failed item abandons the whole list; out is assigned only
            // after the last one.
            if (!value(item, depth + 1)) return false;
            l.items.push_back(std::move(item));
        }
        out.v = std::move(l);
        return true;
    }

    bool record(Value& out, int depth, size_t at) {
        if (depth >= kMaxDepth) return fail("nesting deeper than 32 levels", at);
        Record r;
        if (!name(r.type, "record type")) return false;
        const size_t countAt = pos_;
        uint16_t count;
        if (!u16(count, "field count")) return false;
        if (count > kMaxRecordFields) return fail("record of " + std::to_string(count) + " fields over the 1024 limit", countAt);
        // Every field takes at least a name length and a tag.
        if (size_t{count} * 2 > left()) return fail("record of " + std::to_string(count) + " fields longer than the data", countAt);
        // Reserving the full count is affordable, as it is at most 1024 by now.
        r.fields.reserve(count);
        for (uint16_t i = 0; i < count; ++i) {
            std::string fieldName;
            if (!name(fieldName, "field name")) return false;
            Value fieldValue;
            if (!value(fieldValue, depth + 1)) return false;
            // Fields keep their stored order, and repeated names are kept as separate entries.
            r.fields.emplace_back(std::move(fieldName), std::move(fieldValue));
        }
        out.v = std::move(r);
        return true;
    }

    // A view, not a copy: the payload must outlive the reader. Decoded strings own their bytes.
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    std::string error_;
};

// Does no bounds check of its own; Decode calls it only once a full header is known to be present.
// n may be at most 4.
uint32_t ReadLe(std::span<const uint8_t> bytes, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

std::optional<Value> Fail(std::string* error, std::string message) {
    // The caller's string is written only on failure; after a success it still holds whatever it
    // held before.
    if (error) *error = std::move(message);
    return std::nullopt;
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t c = 0xFFFFFFFFu;
    // Each byte is folded into the low end of the register and replaced by its table entry. Empty
    // input gives 0, as the initial and final inversions cancel.
    for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {
// Writes the header for the payload that follows it in `out` (its length and CRC were unknown).
void FillHeader(std::vector<uint8_t>& out) {
    // Needs out to hold at least kHeaderSize bytes, or the subtraction wraps; both callers size
    // the buffer that way first.
    const size_t payload = out.size() - kHeaderSize;
    const uint32_t crc = Crc32(std::span(out).subspan(kHeaderSize));
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    out[4] = static_cast<uint8_t>(kFormatVersion & 0xFF);
    out[5] = static_cast<uint8_t>(kFormatVersion >> 8);
    for (int i = 0; i < 4; ++i) {
        // Length goes to offsets 6 to 9 and CRC to 10 to 13, the places Decode reads them from.
        out[6 + i] = static_cast<uint8_t>(payload >> (8 * i));
        out[10 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
}
}  // namespace

std::vector<uint8_t> Encode(const Value& value) {
    Writer w;
    w.out.reserve(64);
    w.out.resize(kHeaderSize);  // filled in once the payload is known
    w.value(value, 0);
    // The limit covers header and payload together, matching the check Decode makes on its whole
    // input.
    if (w.out.size() > kMaxInputBytes) throw std::length_error("encoded value larger than 64 MiB");
    FillHeader(w.out);
    // The move is needed: out is a member of a local, not a local itself, so a plain return would
    // copy the buffer.
    return std::move(w.out);
}

std::vector<uint8_t> WithHeader(std::span<const uint8_t> payload) {
    std::vector<uint8_t> out(kHeaderSize + payload.size());
    std::copy(payload.begin(), payload.end(), out.begin() + kHeaderSize);
    FillHeader(out);
    return out;
}

std::optional<Value> Decode(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() > kMaxInputBytes) return Fail(error, "input of " + std::to_string(bytes.size()) + " bytes over the 64 MiB limit");
    // Must come before the magic comparison and the ReadLe calls, which all read header bytes
    // unconditionally.
    if (bytes.size() < kHeaderSize) return Fail(error, "truncated header");
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return Fail(error, "bad magic (not a saved value)");
    const uint32_t version = ReadLe(bytes, 4, 2);
    if (version > kFormatVersion)
        return Fail(error, "format version " + std::to_string(version) + " is newer than this build");
    if (version == 0) return Fail(error, "format version 0 is not valid");
    const uint32_t length = ReadLe(bytes, 6, 4);
    const size_t present = bytes.size() - kHeaderSize;
    // Short and long payloads are told apart first, so the unsigned difference in the
    // trailing-bytes message cannot wrap.
    if (length > present)
        return Fail(error, "truncated payload (" + std::to_string(present) + " of " + std::to_string(length) + " bytes)");
    if (length < present)
        return Fail(error, std::to_string(present - length) + " trailing bytes after the declared payload");
    const auto payload = bytes.subspan(kHeaderSize);
    if (Crc32(payload) != ReadLe(bytes, 10, 4)) return Fail(error, "CRC mismatch (damaged data)");

    Reader reader(payload);
    Value out;
    if (!reader.value(out, 0)) return Fail(error, reader.error());
    // A correct length and CRC do not prove there is just one value: a payload of two None tags
    // stops after the first and reports offset 15.
    if (!reader.atEnd())
        return Fail(error, "trailing bytes after the value at offset " + std::to_string(reader.pos() + kHeaderSize));
    return out;
}

}  // namespace engine::serial
