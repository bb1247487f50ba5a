// Persisted properties over plain fields, and typed reading of stored records.
#include "game/persistence/save_property.h"

#include <limits>
#include <type_traits>

namespace game {
namespace serial = engine::serial;

// An int64 is accepted only inside the int32 range, so a stored 3000000000 is refused instead of
// wrapping to a negative number. On failure out keeps its value.
bool StoredInt(const serial::Value& v, int32_t& out) {
    if (const int32_t* i = v.get<int32_t>()) {
        out = *i;
        return true;
    }
    const int64_t* wide = v.get<int64_t>();
    if (!wide || *wide < std::numeric_limits<int32_t>::min() || *wide > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(*wide);
    return true;
}

bool StoredDouble(const serial::Value& v, double& out) {
    if (const double* d = v.get<double>()) {
        out = *d;
        return true;
    }
    // Every int32 is exact as a double, so this branch needs no range check, unlike the 64-bit one
    // below.
    if (const int32_t* i = v.get<int32_t>()) {
        out = *i;
        return true;
    }
    // Beyond 2^53 a 64-bit integer is no longer exact as a double.
    constexpr int64_t kExact = int64_t{1} << 53;
    const int64_t* wide = v.get<int64_t>();
    // The bound is inclusive: 2^53 passes, while 2^53 + 1 would round to its neighbour and is
    // refused.
    if (!wide || *wide > kExact || *wide < -kExact) return false;
    out = static_cast<double>(*wide);
    return true;
}

namespace {
// Numbers go through the tolerant readers above; any other T must be stored as exactly that type.
// The choice has to be if constexpr, because a bool or string out could not bind to the int32_t&
// or double& parameters.
template <class T>
bool Read(const serial::Value& v, T& out) {
    if constexpr (std::is_same_v<T, int32_t>) return StoredInt(v, out);
    else if constexpr (std::is_same_v<T, double>) return StoredDouble(v, out);
    else {
        const T* stored = v.get<T>();
        if (stored) out = *stored;
        return stored != nullptr;
    }
}

// Both closures hold field by reference, so the returned property must not be used after the
// object owning the field is gone.
template <class T>
SaveProperty plainField(std::string name, std::string tag, T& field, const char* typeName) {
    return SaveProperty{std::move(name), std::move(tag), [&field] { return serial::Value(field); },
                        [&field, typeName](const serial::Value& v, std::string& error) {
                            T stored{};
                            if (!Read(v, stored)) {
                                error = std::string("expected ") + typeName;
                                return false;
                            }
                            field = stored;
                            // error stays untouched on success, since a reason alongside true
                            // would report a partial or repaired read.
                            return true;
                        }};
}
}  // namespace

// The type of field selects the branch of Read; the text passed here only feeds the error message,
// so the two must be kept in step by hand.
SaveProperty SaveDouble(std::string name, std::string tag, double& field) {
    return plainField(std::move(name), std::move(tag), field, "a 64-bit float");
}
SaveProperty SaveInt(std::string name, std::string tag, int32_t& field) {
    return plainField(std::move(name), std::move(tag), field, "a 32-bit integer");
}
SaveProperty SaveBool(std::string name, std::string tag, bool& field) {
    return plainField(std::move(name), std::move(tag), field, "a boolean");
}
SaveProperty SaveDateTime(std::string name, std::string tag, engine::DateTime& field) {
    return plainField(std::move(name), std::move(tag), field, "a date-time");
}

// Later problems find error_ already filled and leave it alone, so a caller can read several
// fields and then report the first failure, such as "HouseSave.Level: missing, expected a 32-bit
// integer".
const serial::Value* RecordFields::field(const char* name, const char* expected) {
    const serial::Value* v = record_.find(name);
    if (!v && error_.empty()) error_ = record_.type + "." + name + ": missing, expected " + expected;
    return v;
}

// A missing field is already reported by field(), so the early return adds nothing. On either
// failure out is unchanged, and a default set by the caller survives.
#define TARNVALE_RECORD_FIELD(Method, Type, Expected)                                      \
    bool RecordFields::Method(const char* name, Type& out) {                                \
        const serial::Value* v = field(name, Expected);                                     \
        if (!v) return false;                                                               \
        if (Read(*v, out)) return true;                                                     \
        if (error_.empty()) error_ = record_.type + "." + name + ": expected " + Expected;  \
        return false;                                                                       \
    }
TARNVALE_RECORD_FIELD(Int, int32_t, "a 32-bit integer")
TARNVALE_RECORD_FIELD(Double, double, "a 64-bit float")
TARNVALE_RECORD_FIELD(Bool, bool, "a boolean")
TARNVALE_RECORD_FIELD(String, std::string, "a text")
TARNVALE_RECORD_FIELD(Date, engine::DateTime, "a date-time")
#undef TARNVALE_RECORD_FIELD

}  // namespace game
