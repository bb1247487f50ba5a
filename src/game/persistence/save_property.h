// How components declare their persisted properties: a save name, a tag, and a typed getter and
// setter over the value tree. The save system collects them in hierarchy and declaration order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/datetime.h"
#include "engine/serial/value.h"

namespace game {

// The three save tags: when a persisted value is thrown away.
inline constexpr const char* SAVE_PERMANENT = "Permanent";  // never
inline constexpr const char* SAVE_PRESTIGE = "Prestige";    // at a prestige
inline constexpr const char* SAVE_CITY = "City";            // when moving on to the next city

// One persisted property of a live component.
struct SaveProperty {
    std::string Name;  // unique over the whole game; the key of its record in the save
    std::string Tag;   // SAVE_PERMANENT, SAVE_PRESTIGE or SAVE_CITY
    std::function<engine::serial::Value()> Get;
    // Assigns a stored value. Returns false with a reason, and leaves the property unchanged,
    // when the value's type does not fit. Returns true with a reason when part of it was dropped
    // (an unreadable item of a list) or repaired: the rest is assigned.
    std::function<bool(const engine::serial::Value&, std::string& error)> Set;
};

// Components with persisted properties list them here, in declaration order.
class ISaveProperties {
public:
    virtual ~ISaveProperties() = default;
    virtual std::vector<SaveProperty> SaveProperties() = 0;
};

// Managers that rebuild their derived state once their persisted properties are assigned.
class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual void OnSaveLoaded() = 0;
};

// The stored value read as the type a property expects, accepting what loses nothing: an integer
// of either width whose value fits, an integer where a float is expected.
bool StoredInt(const engine::serial::Value& v, int32_t& out);
bool StoredDouble(const engine::serial::Value& v, double& out);

// Properties over plain fields.
SaveProperty SaveDouble(std::string name, std::string tag, double& field);
SaveProperty SaveInt(std::string name, std::string tag, int32_t& field);
SaveProperty SaveBool(std::string name, std::string tag, bool& field);
SaveProperty SaveDateTime(std::string name, std::string tag, engine::DateTime& field);

// Reads typed fields of a stored record, collecting the first mismatch as an error.
class RecordFields {
public:
    explicit RecordFields(const engine::serial::Record& record) : record_(record) {}
    bool Int(const char* name, int32_t& out);
    bool Double(const char* name, double& out);
    bool Bool(const char* name, bool& out);
    bool String(const char* name, std::string& out);
    bool Date(const char* name, engine::DateTime& out);
    const std::string& error() const { return error_; }

private:
    const engine::serial::Value* field(const char* name, const char* expected);
    const engine::serial::Record& record_;
    std::string error_;
};

// A record type that can be saved provides:
//   static constexpr const char* kSaveType = "HouseSave";
//   engine::serial::Record ToRecord() const;          // type kSaveType, fields in declaration order
//   static std::optional<T> FromRecord(const engine::serial::Record&, std::string& error);
template <class T>
engine::serial::Value RecordListToValue(const std::vector<T>& items) {
    engine::serial::List list{T::kSaveType, {}};
    list.items.reserve(items.size());
    for (const T& item : items) list.items.emplace_back(item.ToRecord());
    return list;
}

template <class T>
std::optional<std::vector<T>> RecordListFromValue(const engine::serial::Value& value, std::string& error) {
    const engine::serial::List* list = value.get<engine::serial::List>();
    if (!list || list->elementType != T::kSaveType) {
        error = std::string("expected a list of ") + T::kSaveType;
        return std::nullopt;
    }
    // Item by item: one unreadable item is dropped (and named in `error`), the others load.
    std::vector<T> out;
    out.reserve(list->items.size());
    for (size_t i = 0; i < list->items.size(); ++i) {
        const engine::serial::Record* record = list->items[i].get<engine::serial::Record>();
        std::string why;
        std::optional<T> parsed;
        if (!record || record->type != T::kSaveType) why = std::string("not a ") + T::kSaveType;
        else parsed = T::FromRecord(*record, why);
        if (parsed) {
            // Read with a repair (named in `why`): it loads, and the reason marks the save as not clean,
            // so the blob it came from is kept before a later write replaces the repaired item.
            if (!why.empty()) error += (error.empty() ? "" : "; ") + std::string("item ") + std::to_string(i) + " repaired (" + why + ")";
            out.push_back(std::move(*parsed));
            continue;
        }
        error += (error.empty() ? "" : "; ") + std::string("item ") + std::to_string(i) + " dropped (" + why + ")";
    }
    return out;
}

// A property holding a list of records, read and written through accessors (the property of the
// manager builds the list on read and stores it for OnSaveLoaded on write).
template <class T>
SaveProperty SaveRecordList(std::string name, std::string tag, std::function<std::vector<T>()> get,
                            std::function<void(std::vector<T>)> set) {
    return SaveProperty{std::move(name), std::move(tag), [get] { return RecordListToValue<T>(get()); },
                        [set](const engine::serial::Value& v, std::string& error) {
                            auto list = RecordListFromValue<T>(v, error);
                            if (!list) return false;
                            set(std::move(*list));
                            return true;
                        }};
}

// A property holding one record.
template <class T>
SaveProperty SaveRecordValue(std::string name, std::string tag, std::function<T()> get, std::function<void(T)> set) {
    return SaveProperty{std::move(name), std::move(tag), [get] { return engine::serial::Value(get().ToRecord()); },
                        [set](const engine::serial::Value& v, std::string& error) {
                            const engine::serial::Record* r = v.get<engine::serial::Record>();
                            if (!r || r->type != T::kSaveType) {
                                error = std::string("expected a ") + T::kSaveType;
                                return false;
                            }
                            auto parsed = T::FromRecord(*r, error);
                            if (!parsed) return false;
                            set(std::move(*parsed));
                            return true;
                        }};
}

}  // namespace game
