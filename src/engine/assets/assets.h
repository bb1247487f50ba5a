// Data assets by name (JSON tables under assets/data/) and a checked reader for walking them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/content_error.h"

namespace engine {

// The name a data asset is known by in messages: "assets/data/<name>.json".
std::string DataAssetFile(const std::string& name);

// Loads AssetPath("data/<name>.json"); names may contain spaces ("1 HousesData") but no "/", "\"
// or "..". Throws ContentError for a bad name, a missing or unreadable file, or a JSON syntax error
// (with its line and column).
nlohmann::json LoadJson(const std::string& name);

// A position inside a loaded document that knows its file and JSON pointer, so content code can
// read typed values and every mismatch reads like
//   "assets/data/1 HousesData.json: at /Houses/3/Price: expected a number, found string".
// It refers to the document, which must outlive it.
class JsonReader {
public:
    JsonReader(const nlohmann::json& document, std::string file);

    // A member of this object. Throws when this is not an object; a missing member gives a reader
    // that is absent, and reading a value from it throws naming the member.
    JsonReader operator[](const std::string& key) const;
    // An item of this array. Throws when this is not an array; an index past the end gives an
    // absent reader.
    JsonReader operator[](size_t index) const;

    bool present() const { return value_ != nullptr; }
    bool Has(const std::string& key) const;  // this is an object with that member
    // The items of this array (throws when it is not one).
    std::vector<JsonReader> Items() const;
    // The items of the array member `key`, which must be there (throws naming it when it is not).
    std::vector<JsonReader> RequiredList(const std::string& key) const;
    size_t Size() const;  // of this array

    // The value here, checked: double accepts any number; int32_t and int64_t only integers that
    // fit; bool and std::string only their own JSON type.
    template <class T> T As() const;
    template <class T> T Get(const std::string& key) const { return (*this)[key].template As<T>(); }
    // An optional member: the fallback when it is missing (a present member of the wrong type throws).
    template <class T> T Get(const std::string& key, T fallback) const {
        const JsonReader member = (*this)[key];
        return member.present() ? member.template As<T>() : fallback;
    }

    const nlohmann::json* value() const { return value_; }
    const std::string& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }  // "" at the top level

    // Throws a ContentError at this place, for rules the content code checks itself
    // ("expected a price above zero").
    [[noreturn]] void Fail(const std::string& message) const;

private:
    JsonReader(const nlohmann::json* value, std::string file, std::string pointer);
    [[noreturn]] void Expected(const char* what) const;

    const nlohmann::json* value_;
    std::string file_;
    std::string pointer_;
};

template <> double JsonReader::As<double>() const;
template <> int32_t JsonReader::As<int32_t>() const;
template <> int64_t JsonReader::As<int64_t>() const;
template <> bool JsonReader::As<bool>() const;
template <> std::string JsonReader::As<std::string>() const;

}  // namespace engine
