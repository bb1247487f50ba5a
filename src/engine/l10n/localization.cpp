// Reading the terms table and looking up translations.
#include "engine/l10n/localization.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/asset_path.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Turns a CSV table of terms into a grid of texts and answers lookups by key in the current
// language. Text goes through ParseCsv into records, which LoadFromText checks and flattens into
// the one Table behind table(). Lookups go through Find, which tries the current column and then
// the first. A load or a language switch changes that shared table first and raises
// LanguageChanged afterwards, so listeners read the new state. Until a load succeeds the table is
// empty and Get returns the key itself.
struct CsvRecord {
    int line = 0;  // line of the text on which the record starts
    std::vector<std::string> fields;
};

// RFC 4180: fields separated by ',', records by LF or CRLF; a field in double quotes may hold
// commas, line breaks and doubled quotes. Line breaks inside quotes come out as "\n".
std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& source) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte-order mark of some editors
    std::vector<CsvRecord> records;
    size_t i = 0;
    int line = 1;
    const size_t n = text.size();
    while (i < n) {
        CsvRecord record;
        record.line = line;
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                // The line counter moves on inside a quoted field, so the opening line is kept for
                // the error about a missing closing quote.
                const int openedOn = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        throw ContentError(source, openedOn, "expected a closing '\"' for the quoted field opened here");
                    const char c = text[i];
                    if (c == '"') {
                        // Two quotes in a row stand for one and keep the field open: "a ""b"""
                        // yields a "b". A single quote closes it.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Only the CR of a CRLF is dropped, and the next turn adds the LF. A lone CR
                    // stays in the text.
                    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
                        ++i;
                        continue;
                    }
                    if (c == '\n') ++line;
                    field += c;
                    ++i;
                }
                if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                    throw ContentError(source, line, "expected ',' or the end of the line after a closing quote");
            } else {
                while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    if (text[i] == '"')
                        throw ContentError(source, line, "expected a quote only at the start of a field (quote the field and double the quote)");
                    field += text[i];
                    ++i;
                }
            }
            record.fields.push_back(std::move(field));
            if (i < n && text[i] == ',') {
                ++i;  // another field follows, empty when the line or the text ends here
                continue;
            }
            break;
        }
        // CRLF, LF and a lone CR each end a record; at the end of the text neither test matches.
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
        // Breaks inside quotes were counted above, so this adds just the one that ends the record.
        // It also runs for blank lines, which keeps later line numbers right.
        ++line;
        // An empty line parses as one empty field and is dropped. A line holding just a comma has
        // two fields and is kept for LoadFromText to judge.
        const bool blank = record.fields.size() == 1 && record.fields[0].empty();
        if (!blank) records.push_back(std::move(record));
    }
    return records;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The loaded terms. Cells hold exactly one text per key and language, row after row, and current
// stays below the number of languages once there are any.
struct Table {
    std::vector<LanguageInfo> languages;
    std::vector<std::string> keys;
    std::map<std::string, size_t, std::less<>> rows;  // key -> row index
    std::vector<std::string> cells;                   // row * languages + column
    size_t current = 0;
    std::set<std::string, std::less<>> reportedMissing;
};

Table& table() {
    static Table t;
    return t;
}

void NotifyListeners() { Localization::LanguageChanged().Invoke(); }

// The text of a term, in the current language or else the fallback; nullptr when there is none.
const std::string* Find(std::string_view key) {
    // No check for an empty language list is needed: without a load there are no rows either. The
    // returned pointer points into cells, so it lasts only until the next load.
    const Table& t = table();
    const auto row = t.rows.find(key);
    if (row == t.rows.end()) return nullptr;
    const size_t columns = t.languages.size();
    // With 3 languages, row 2 and current language 1 this reads cell 2 * 3 + 1 = 7; the fallback
    // is cell 6.
    const std::string& text = t.cells[row->second * columns + t.current];
    if (!text.empty()) return &text;
    const std::string& fallback = t.cells[row->second * columns];
    return fallback.empty() ? nullptr : &fallback;
}

}  // namespace

void Localization::Load() { LoadFromFile(AssetPath("i18n/terms.csv")); }

void Localization::LoadFromFile(const std::filesystem::path& file) {
    // Binary mode hands the line breaks to ParseCsv unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError::InFile(file.string(), "expected a readable terms table (CSV), but the file cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ContentError::InFile(file.string(), "expected a readable terms table (CSV), but reading failed");
    LoadFromText(text.str(), file.string());
}

// Everything is parsed and checked in local variables, and the shared table is touched only after
// the last check, so a throw leaves the old terms in use.
void Localization::LoadFromText(std::string_view csv, std::string_view sourceName) {
    const std::string source(sourceName);
    const std::vector<CsvRecord> records = ParseCsv(csv, source);
    if (records.empty()) throw ContentError(source, 1, "expected a header row \"Key,<language code>,...\"");

    const CsvRecord& header = records.front();
    // ParseCsv puts at least one field in every record, so the first field can be read before the
    // count is checked.
    if (header.fields[0] != "Key")
        throw ContentError(source, header.line, "expected \"Key\" as the first header field, found " + Quoted(header.fields[0]));
    if (header.fields.size() < 2)
        throw ContentError(source, header.line, "expected at least one language code after \"Key\"");

    std::vector<LanguageInfo> languages;
    for (size_t c = 1; c < header.fields.size(); ++c) {
        const std::string& code = header.fields[c];
        // Columns are reported counting from 1, with "Key" as column 1: index 1 is reported as
        // column 2.
        if (code.empty())
            throw ContentError(source, header.line, "expected a language code in header column " + std::to_string(c + 1));
        for (const LanguageInfo& known : languages)
            if (known.code == code) throw ContentError(source, header.line, "expected unique language codes, " + Quoted(code) + " repeats");
        languages.push_back({code, code});
    }

    const size_t columns = languages.size();
    std::vector<std::string> keys;
    std::map<std::string, size_t, std::less<>> rows;
    std::map<std::string, int, std::less<>> firstLine;
    std::vector<std::string> cells;
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // Find computes cell positions by multiplication, so one short or long row would shift the
        // texts of all rows after it.
        if (record.fields.size() != columns + 1)
            throw ContentError(source, record.line,
                               "expected " + std::to_string(columns + 1) + " fields (the key and " + std::to_string(columns) +
                                   " languages), found " + std::to_string(record.fields.size()));
        const std::string& key = record.fields[0];
        if (key.empty()) throw ContentError(source, record.line, "expected a term key in the first field");
        if (auto seen = firstLine.find(key); seen != firstLine.end())
            throw ContentError(source, record.line,
                               "expected unique term keys, " + Quoted(key) + " is already on line " + std::to_string(seen->second));
        firstLine.emplace(key, record.line);
        // The index must be taken before the key is appended: the first key gets row 0.
        rows.emplace(key, keys.size());
        keys.push_back(key);
        cells.insert(cells.end(), record.fields.begin() + 1, record.fields.end());
    }
    // Language_Name is also an ordinary term and stays in the table. An empty cell leaves the code
    // as the display name, without trying the fallback column.
    if (auto names = rows.find("Language_Name"); names != rows.end()) {
        for (size_t c = 0; c < columns; ++c)
            if (const std::string& name = cells[names->second * columns + c]; !name.empty()) languages[c].name = name;
    }

    // Keep the language the player chose when the new table still has it.
    Table& t = table();
    // Copied by value, because the list it comes from is replaced below. Header codes are never
    // empty, so an empty previous code matches none and column 0 stays chosen.
    const std::string previous = t.languages.empty() ? std::string() : t.languages[t.current].code;
    size_t current = 0;
    for (size_t c = 0; c < columns; ++c)
        if (languages[c].code == previous) current = c;

    t.languages = std::move(languages);
    t.keys = std::move(keys);
    t.rows = std::move(rows);
    t.cells = std::move(cells);
    t.current = current;
    // A key reported under the old table is logged again if the new one lacks it too.
    t.reportedMissing.clear();

    NotifyListeners();  // the texts may have changed: whoever shows them looks them up again
}

std::string Localization::Get(std::string_view key) {
    if (const std::string* text = Find(key)) return *text;
    // The insertion succeeds only for a key not yet in the set, which limits the log to one line
    // per key. Switching the language does not clear the set.
    if (table().reportedMissing.emplace(key).second) Log("Missing localisation term: " + std::string(key));
    return std::string(key);
}

bool Localization::Has(std::string_view key) { return Find(key) != nullptr; }

// The reference stays valid, but the next load replaces the elements behind it.
const std::vector<LanguageInfo>& Localization::Languages() { return table().languages; }

const std::vector<std::string>& Localization::Keys() { return table().keys; }

const std::string& Localization::CurrentLanguage() {
    // Gives the returned reference something lasting to refer to while no language is loaded.
    static const std::string none;
    const Table& t = table();
    return t.languages.empty() ? none : t.languages[t.current].name;
}

const std::string& Localization::CurrentLanguageCode() {
    static const std::string none;
    const Table& t = table();
    return t.languages.empty() ? none : t.languages[t.current].code;
}

bool Localization::SetCurrentLanguage(std::string_view code) {
    Table& t = table();
    for (size_t c = 0; c < t.languages.size(); ++c) {
        if (t.languages[c].code != code) continue;
        // Choosing the language already in use succeeds without waking the listeners.
        if (c == t.current) return true;
        t.current = c;
        NotifyListeners();
        return true;
    }
    return false;
}

Event<>& Localization::LanguageChanged() {
    // Created on first use, so listeners can register before any table is loaded.
    static Event<> changed;
    return changed;
}


}  // namespace engine
