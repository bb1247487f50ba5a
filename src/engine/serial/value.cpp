// Equality of value trees.
#include "engine/serial/value.h"

#include <bit>

namespace engine::serial {

// Compares value trees level by level and looks up record fields by name. Order matters in lists
// and in record fields alike.
bool List::operator==(const List& o) const { return elementType == o.elementType && items == o.items; }

bool Record::operator==(const Record& o) const { return type == o.type && fields == o.fields; }

const Value* Record::find(const std::string& field) const {
    for (const auto& [name, value] : fields)
        if (name == field) return &value;
    return nullptr;
}

bool Value::operator==(const Value& o) const {
    if (v.index() != o.v.index()) return false;
    // Compares bits, not numbers: a NaN equals an identical NaN, while 0.0 and -0.0 differ.
    if (const double* d = get<double>()) return std::bit_cast<uint64_t>(*d) == std::bit_cast<uint64_t>(*o.get<double>());
    return v == o.v;
}

}  // namespace engine::serial
