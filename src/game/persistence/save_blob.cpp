// The save blob's codec: the list of SaveObject records to bytes and back, accepting only that shape.
// Kept apart from the save manager so fuzz builds can instrument it for coverage.
#include "game/persistence/save_manager.h"

#include "engine/serial/binary_codec.h"

namespace game {

namespace serial = engine::serial;

namespace {
constexpr const char* kSaveObjectType = "SaveObject";
}  // namespace

std::vector<uint8_t> SaveManager::SaveToBytes(const std::vector<SaveObject>& list) {
    serial::List items{kSaveObjectType, {}};
    items.items.reserve(list.size());
    for (const SaveObject& o : list) {
        // Field by field: a braced list would copy each Data tree twice.
        serial::Record r{kSaveObjectType, {}};
        r.fields.reserve(3);
        r.fields.emplace_back("Name", o.Name);
        r.fields.emplace_back("Data", o.Data);
        r.fields.emplace_back("Tag", o.Tag);
        items.items.emplace_back(std::move(r));
    }
    return serial::Encode(items);
}

std::optional<std::vector<SaveManager::SaveObject>> SaveManager::LoadFromBytes(const std::vector<uint8_t>& bytes,
                                                                              std::string* error) {
    auto fail = [error](std::string reason) -> std::optional<std::vector<SaveObject>> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    std::string decodeError;
    std::optional<serial::Value> value = serial::Decode(bytes, &decodeError);
    if (!value) return fail(decodeError);
    serial::List* list = value->get<serial::List>();
    if (!list) return fail("the blob is not a list");
    if (list->elementType != kSaveObjectType) return fail("the blob is a list of \"" + list->elementType + "\", not of SaveObject");

    std::vector<SaveObject> out;
    out.reserve(list->items.size());
    for (size_t i = 0; i < list->items.size(); ++i) {
        auto at = [i] { return "item " + std::to_string(i); };
        serial::Record* r = list->items[i].get<serial::Record>();
        if (!r || r->type != kSaveObjectType) return fail(at() + " is not a SaveObject record");
        // Exactly the three fields the writer puts, in its order: the blob has one form.
        auto& f = r->fields;
        if (f.size() != 3 || f[0].first != "Name" || f[1].first != "Data" || f[2].first != "Tag")
            return fail(at() + " does not hold exactly the fields Name, Data, Tag");
        if (!f[0].second.is<std::string>()) return fail(at() + ": Name is not a text");
        if (!f[2].second.is<std::string>()) return fail(at() + ": Tag is not a text");
        out.push_back(SaveObject{std::move(*f[0].second.get<std::string>()), std::move(f[1].second),
                                 std::move(*f[2].second.get<std::string>())});
    }
    return out;
}

}  // namespace game
