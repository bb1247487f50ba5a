// The typed value tree that saves and the clock record are made of, and that the binary codec stores.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/datetime.h"

namespace engine::serial {

struct Value;

// A list remembers the record type of its elements (for example "HouseSave"), so a reader can tell
// an old list form from a new one. Lists of plain values use an empty type name.
struct List {
    std::string elementType;
    std::vector<Value> items;
    bool operator==(const List&) const;
};

// A named record: its type name and its fields in order.
struct Record {
    std::string type;
    std::vector<std::pair<std::string, Value>> fields;
    bool operator==(const Record&) const;
    const Value* find(const std::string& field) const;
};

// None stands for a missing value and stays distinct from an empty list.
struct None {
    bool operator==(const None&) const = default;
};

struct Value {
    using Variant = std::variant<None, bool, int32_t, int64_t, double, std::string, DateTime, List, Record>;
    Variant v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int32_t i) : v(i) {}
    Value(int64_t i) : v(i) {}
    Value(double d) : v(d) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(DateTime t) : v(t) {}
    Value(List l) : v(std::move(l)) {}
    Value(Record r) : v(std::move(r)) {}

    template <class T> bool is() const { return std::holds_alternative<T>(v); }
    template <class T> const T* get() const { return std::get_if<T>(&v); }
    template <class T> T* get() { return std::get_if<T>(&v); }
    bool isNone() const { return is<None>(); }

    // Doubles compare bit-exactly, so NaN equals NaN and 0.0 differs from -0.0.
    bool operator==(const Value& o) const;
};

}  // namespace engine::serial
