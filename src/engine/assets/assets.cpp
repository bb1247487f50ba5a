// Loading JSON data assets and reading them with checked types and precise error places.
#include "engine/assets/assets.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/assets/asset_path.h"

namespace engine {
namespace {

// Keeps loads inside assets/data/: a name is one plain file name.
bool ValidName(const std::string& name) {
    // The ".." test matches the pair anywhere, so "a..b" is refused as well as "..". A NUL is
    // refused because system file calls end a path at it, and the file opened would not be the one
    // the messages name.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

// Pointer tokens escape "~" and "/" (RFC 6901).
std::string Escape(const std::string& key) {
    // Each input character is handled once, so the "~" written for a "/" is not escaped again:
    // "a/b~c" gives "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

[[noreturn]] void ThrowSyntax(const std::string& file, const std::string& text, const nlohmann::json::parse_error& e) {
    // The parser reports the 1-based index of the last character it read; count lines up to it.
    size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    // Keeps the loop below inside the text. An offset equal to the size is allowed and means the
    // place just past the last character.
    if (offset > text.size()) offset = text.size();
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    const int column = static_cast<int>(offset - lineStart) + 1;
    // Keep the parser's own account of what it expected, without its prefix and position.
    std::string detail = e.what();
    // The colon is searched for only after "column ", so the cut falls behind the position. If
    // either mark is absent, the whole parser message is kept.
    if (const size_t col = detail.find("column "); col != std::string::npos) {
        if (const size_t colon = detail.find(": ", col); colon != std::string::npos) detail = detail.substr(colon + 2);
    }
    throw ContentError(file, line, column, "expected valid JSON (" + detail + ")");
}

}  // namespace

std::string DataAssetFile(const std::string& name) { return "assets/data/" + name + ".json"; }

nlohmann::json LoadJson(const std::string& name) {
    const std::string file = DataAssetFile(name);
    // Checked before the path is built, so a refused name never reaches the file system. The label
    // in the error still shows the name as given.
    if (!ValidName(name)) throw ContentError::InFile(file, "expected a data table name without \"/\", \"\\\" or \"..\"");
    const auto path = AssetPath("data/" + name + ".json");
    std::error_code ec;
    // With an error code, a failing lookup returns false instead of throwing a filesystem_error,
    // so callers get a ContentError here too.
    if (!std::filesystem::exists(path, ec)) throw ContentError::InFile(file, "expected a JSON data table, but the file does not exist");
    // Binary mode leaves line ends untranslated, so the parser's byte index counts the bytes that
    // are in the file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    if (in) buffer << in.rdbuf();
    // Some platforms let a directory be opened like a file, hence the extra test. An empty file
    // passes: it sets the fail bit on buffer, not on in, and is then reported by the parser as a
    // syntax error.
    if (!in || in.bad() || std::filesystem::is_directory(path, ec))
        throw ContentError::InFile(file, "expected a JSON data table, but the file cannot be read");
    const std::string text = buffer.str();
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        ThrowSyntax(file, text, e);
    }
}

// The empty pointer marks the root; Fail words its message by it.
JsonReader::JsonReader(const nlohmann::json& document, std::string file) : JsonReader(&document, std::move(file), "") {}

JsonReader::JsonReader(const nlohmann::json* value, std::string file, std::string pointer)
    : value_(value), file_(std::move(file)), pointer_(std::move(pointer)) {}

void JsonReader::Fail(const std::string& message) const {
    if (pointer_.empty()) throw ContentError::InFile(file_, "at the top level: " + message);
    throw ContentError::AtPointer(file_, pointer_, message);
}

// The null test must come first, since the type name is read through value_. A JSON null is a
// value, not a missing one, and reads "found null".
void JsonReader::Expected(const char* what) const {
    if (!value_) Fail(std::string("expected ") + what + ", but it is missing");
    Fail(std::string("expected ") + what + ", found " + value_->type_name());
}

// The child's pointer is extended even when the member is missing, so a later As names the full
// place: "Price" under "/Houses/3" gives "/Houses/3/Price". Looking further into an absent reader
// throws at that absent place.
JsonReader JsonReader::operator[](const std::string& key) const {
    if (!value_ || !value_->is_object()) Expected("an object");
    const auto it = value_->find(key);
    return JsonReader(it == value_->end() ? nullptr : &*it, file_, pointer_ + "/" + Escape(key));
}

JsonReader JsonReader::operator[](size_t index) const {
    if (!value_ || !value_->is_array()) Expected("an array");
    return JsonReader(index < value_->size() ? &(*value_)[index] : nullptr, file_, pointer_ + "/" + std::to_string(index));
}

// Answers false, without throwing, for an absent reader or a value that is not an object. A member
// holding null counts as there.
bool JsonReader::Has(const std::string& key) const { return value_ && value_->is_object() && value_->contains(key); }

size_t JsonReader::Size() const {
    if (!value_ || !value_->is_array()) Expected("an array");
    return value_->size();
}

std::vector<JsonReader> JsonReader::Items() const {
    std::vector<JsonReader> items;
    // Size throws for anything but an array, before any item is built; an empty array gives an
    // empty vector.
    const size_t n = Size();
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) items.push_back((*this)[i]);
    return items;
}

std::vector<JsonReader> JsonReader::RequiredList(const std::string& key) const {
    const JsonReader list = (*this)[key];
    // Fails at the parent's place, with the key in the message. A member that is there but is not
    // an array fails in Items instead, at its own pointer.
    if (!list.present()) Fail("expected the list \"" + key + "\"");
    return list.Items();
}

template <>
double JsonReader::As<double>() const {
    if (!value_ || !value_->is_number()) Expected("a number");
    return value_->get<double>();
}

template <>
int64_t JsonReader::As<int64_t>() const {
    if (!value_ || !value_->is_number()) Expected("an integer");
    // The parser stores non-negative integers as unsigned, and a value above the signed maximum
    // would wrap to a negative one in get<int64_t>. So 9223372036854775807 passes and
    // 9223372036854775808 fails.
    if (value_->is_number_unsigned() && value_->get<uint64_t>() > uint64_t{std::numeric_limits<int64_t>::max()})
        Fail("expected a 64-bit integer, found " + value_->dump());
    // Goes by the stored kind, not the value: 3.0 is a floating-point number and is refused.
    if (!value_->is_number_integer()) Fail("expected an integer, found " + value_->dump());
    return value_->get<int64_t>();
}

template <>
int32_t JsonReader::As<int32_t>() const {
    if (!value_ || !value_->is_number()) Expected("an integer");
    if (!value_->is_number_integer()) Fail("expected an integer, found " + value_->dump());
    // Unsigned values are compared as unsigned, because 18446744073709551615 read as int64_t would
    // become -1 and seem to fit. The other branch, for signed storage, needs both limits.
    const bool fits = value_->is_number_unsigned()
                          ? value_->get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                          : value_->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                value_->get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) Fail("expected a 32-bit integer, found " + value_->dump());
    return static_cast<int32_t>(value_->get<int64_t>());
}

template <>
bool JsonReader::As<bool>() const {
    if (!value_ || !value_->is_boolean()) Expected("true or false");
    return value_->get<bool>();
}

template <>
std::string JsonReader::As<std::string>() const {
    if (!value_ || !value_->is_string()) Expected("a string");
    return value_->get<std::string>();
}

}  // namespace engine
