// The localisation layer: translated terms by key, the list of languages and the current language.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/content_error.h"
#include "engine/core/event.h"

namespace engine {

struct LanguageInfo {
    std::string code;  // the column header, e.g. "en"
    std::string name;  // the column's "Language_Name" term, e.g. "English"; the code when it has none
};

// The game's terms, loaded from a CSV table (RFC 4180): the first row is "Key" followed by one
// language code per column, each further row a key and its texts. The first language column is the
// fallback (English in the game's table): an empty cell in the current language shows its text.
// One table for the whole program, used on the main thread.
class Localization {
public:
    Localization() = delete;

    // Reads AssetPath("i18n/terms.csv"). Throws ContentError; on error the loaded terms stay as they were.
    static void Load();
    static void LoadFromFile(const std::filesystem::path& file);
    // Parses CSV text; `sourceName` names it in error messages.
    static void LoadFromText(std::string_view csv, std::string_view sourceName = "terms");

    // The text of a term in the current language, else in the fallback language. A term that is
    // not there (or empty in both) gives the key itself and logs "Missing localisation term: <key>"
    // once per key.
    static std::string Get(std::string_view key);
    // True when Get(key) would find a text.
    static bool Has(std::string_view key);

    static const std::vector<LanguageInfo>& Languages();
    // The display name and the code of the current language; empty before anything is loaded.
    static const std::string& CurrentLanguage();
    static const std::string& CurrentLanguageCode();
    // Switches to a loaded language and tells the listeners; false (and no change) for an unknown code.
    // A new table keeps the current language when it has it, else starts with the fallback.
    static bool SetCurrentLanguage(std::string_view code);

    // Raised after every change of the current language and after every load (the texts shown
    // must be looked up again); snapshot dispatch, so listeners may come and go while it fires.
    // Components listen through Component::Listen.
    static Event<>& LanguageChanged();

    // The keys in table order (tools and tests).
    static const std::vector<std::string>& Keys();
};

// The current text of a game term. Game code names every term it shows through this call with a
// literal key (Term("General_OK")), which lets a test check that the table has each of them.
inline std::string Term(std::string_view key) { return Localization::Get(key); }

}  // namespace engine
