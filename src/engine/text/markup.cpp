// Rich-text markup parser: tags to style changes, text to UTF-8-clean runs.
#include "engine/text/markup.h"

#include <cctype>
#include <cstdlib>

namespace engine::text {

namespace {

// Longest tag body we try to read; anything longer is text (keeps a stray '<' cheap).
constexpr size_t kMaxTagLength = 48;

// Only a is folded to lower case, so b must be written in lower case already: a capital in b never
// matches. The cast matters because std::tolower is undefined for the negative values a plain char
// may hold.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RGB", "RGBA", "RRGGBB" or "RRGGBBAA" (no '#').
std::optional<Rgba> ParseHexColor(std::string_view hex) {
    // This check also keeps the loop below within the eight slots of d.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    int d[8] = {};
    for (size_t i = 0; i < hex.size(); ++i) {
        d[i] = HexDigit(hex[i]);
        if (d[i] < 0) return std::nullopt;
    }
    auto pair = [&](int hi, int lo) { return static_cast<uint8_t>(hi * 16 + lo); };
    // The alpha stays at its default of 255 when the digits give none. "F80" reads as 15, 8, 0 and
    // becomes 255, 136, 0 with alpha 255.
    Rgba c;
    if (hex.size() <= 4) {  // short forms repeat each digit: #CCC is #CCCCCC
        c.r = pair(d[0], d[0]);
        c.g = pair(d[1], d[1]);
        c.b = pair(d[2], d[2]);
        if (hex.size() == 4) c.a = pair(d[3], d[3]);
    } else {
        c.r = pair(d[0], d[1]);
        c.g = pair(d[2], d[3]);
        c.b = pair(d[4], d[5]);
        if (hex.size() == 8) c.a = pair(d[6], d[7]);
    }
    return c;
}

// A non-negative decimal ("70", "12.5"); no sign, no exponent.
std::optional<float> ParseNumber(std::string_view s) {
    // The length cap counts the dot as well. "5." and ".5" pass the loop, while "." alone fails
    // for want of a digit.
    if (s.empty() || s.size() > 10) return std::nullopt;
    bool digits = false, dot = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    // strtof needs a terminating zero, which a view into the middle of the markup does not have,
    // hence the copy.
    return std::strtof(std::string(s).c_str(), nullptr);
}

// "70%", "50", "50px".
std::optional<Length> ParseLength(std::string_view s) {
    Length len;
    // A bare "%" leaves an empty string and a bare "px" is not stripped at all, so ParseNumber
    // refuses both. Without a suffix the unit stays at pixels.
    if (!s.empty() && s.back() == '%') {
        len.unit = Length::Unit::Percent;
        s.remove_suffix(1);
    } else if (s.size() > 2 && EqualsNoCase(s.substr(s.size() - 2), "px")) {
        s.remove_suffix(2);
    }
    auto v = ParseNumber(s);
    if (!v) return std::nullopt;
    len.value = *v;
    return len;
}

std::optional<TextAlign> ParseAlign(std::string_view s) {
    if (EqualsNoCase(s, "left")) return TextAlign::Left;
    if (EqualsNoCase(s, "center")) return TextAlign::Center;
    if (EqualsNoCase(s, "right")) return TextAlign::Right;
    return std::nullopt;
}

// One pass from left to right. Style tags only change the members below, and each run takes a
// snapshot of them through Current(), so a later tag cannot alter a run already stored and tags
// left open at the end need no work. An instance serves a single Parse, because runs_ is moved out
// and the style state is not reset.
class Parser {
public:
    std::vector<MarkupRun> Parse(std::string_view src) {
        size_t i = 0;
        while (i < src.size()) {
            const char c = src[i];
            if (c == '<') {
                // npos is the largest value, so close < nextOpen also holds when no other '<'
                // follows. In "a < b <b>c" the first '<' is at 2, the next at 6 and the '>' at 8,
                // so the first one is text and the tag at 6 is still found.
                size_t close = src.find('>', i + 1);
                size_t nextOpen = src.find('<', i + 1);
                if (close != std::string_view::npos && close < nextOpen && close - i - 1 <= kMaxTagLength &&
                    ApplyTag(src.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
                // Only the '<' is taken as text, and scanning resumes right after it. An unknown
                // "<foo>" is added as "<" and then "foo>", which AppendText joins into one run.
                AppendText("<");
                ++i;
            } else if (c == '\n' || c == '\r') {
                // "\r\n" is one break.
                i += (c == '\r' && i + 1 < src.size() && src[i + 1] == '\n') ? 2 : 1;
                // Each break is a run of its own, so the text on either side stays apart even when
                // the style is the same.
                MarkupRun run;
                run.kind = MarkupRun::Kind::LineBreak;
                run.style = Current();
                runs_.push_back(std::move(run));
            } else {
                // Copy the stretch up to the next special byte, repairing bad UTF-8 on the way.
                size_t end = i;
                while (end < src.size() && src[end] != '<' && src[end] != '\n' && src[end] != '\r') ++end;
                // The stretch holds at least the current byte, so the outer loop moves on.
                // Stopping at '<' or a newline cannot split a valid multi-byte character, whose
                // bytes are all 0x80 or above.
                AppendChecked(src.substr(i, end - i));
                i = end;
            }
        }
        return std::move(runs_);
    }

private:
    // An empty stack leaves its field unset, which hands the choice to the label. The alpha is
    // copied as it stands, since no tag closes it.
    TextStyle Current() const {
        TextStyle s;
        s.bold = boldDepth_ > 0;
        if (!colors_.empty()) s.color = colors_.back();
        s.alpha = alpha_;
        if (!sizes_.empty()) s.size = sizes_.back();
        if (!aligns_.empty()) s.align = aligns_.back();
        return s;
    }

    // Alternates between the longest valid stretch and a single bad byte. For the bytes 'a', E2,
    // 82, 'z' it appends "a", two replacement characters and "z": E2 lacks its third byte, and 82
    // cannot start a character.
    void AppendChecked(std::string_view s) {
        size_t i = 0;
        while (i < s.size()) {
            size_t good = i;
            char32_t cp;
            int len;
            while (good < s.size() && (len = DecodeUtf8(s.substr(good), cp)) > 0) good += static_cast<size_t>(len);
            if (good > i) AppendText(s.substr(i, good - i));
            if (good < s.size()) {
                // These three bytes are U+FFFD in UTF-8. Skipping just one input byte lets
                // decoding try again at the next, so a good character after a broken lead byte is
                // kept.
                AppendText("\xEF\xBF\xBD");
                ++good;
            }
            i = good;
        }
    }

    void AppendText(std::string_view s) {
        TextStyle style = Current();
        // The comparison is on the resulting style, not on the tags passed: "a<b></b>c" gives the
        // single run "ac". A sprite, break or position run in between prevents the merge.
        if (!runs_.empty() && runs_.back().kind == MarkupRun::Kind::Text && runs_.back().style == style) {
            runs_.back().text.append(s);
            return;
        }
        MarkupRun run;
        run.kind = MarkupRun::Kind::Text;
        run.text.assign(s);
        run.style = style;
        runs_.push_back(std::move(run));
    }

    // Applies a tag body (between '<' and '>'); false when it is not a tag we know, so the caller
    // keeps it as text.
    bool ApplyTag(std::string_view tag) {
        // Each branch checks its value before it changes any state, so a false return leaves the
        // parser as it was. Names must match exactly: "<b >" stays text.
        if (EqualsNoCase(tag, "b")) {
            ++boldDepth_;
            return true;
        }
        if (EqualsNoCase(tag, "/b")) {
            // Without the guard a stray </b> would take the depth to -1, and the next <b> would
            // only bring it back to 0 and show no bold.
            if (boldDepth_ > 0) --boldDepth_;
            return true;
        }
        if (!tag.empty() && tag[0] == '#') return PushColor(tag.substr(1));
        // Both colour forms push onto the same stack, so </color> closes a <#F00> too.
        if (StartsWithNoCase(tag, "color=#")) return PushColor(tag.substr(7));
        if (EqualsNoCase(tag, "/color")) {
            // A close with nothing open still returns true, so the tag disappears instead of
            // showing up as text.
            if (!colors_.empty()) colors_.pop_back();
            return true;
        }
        if (StartsWithNoCase(tag, "align=")) {
            auto a = ParseAlign(tag.substr(6));
            if (!a) return false;
            aligns_.push_back(*a);
            return true;
        }
        // Both "</align>" and "</align=center>" close the innermost alignment, whatever it names.
        if (EqualsNoCase(tag, "/align") || (StartsWithNoCase(tag, "/align=") && ParseAlign(tag.substr(7)))) {
            if (!aligns_.empty()) aligns_.pop_back();
            return true;
        }
        if (StartsWithNoCase(tag, "size=")) {
            auto len = ParseLength(tag.substr(5));
            if (!len) return false;
            // Nested sizes do not multiply. Current() reads only the top entry, so a 50% inside
            // another 50% is still 50% of the label's size, not 25%.
            sizes_.push_back(*len);
            return true;
        }
        if (EqualsNoCase(tag, "/size")) {
            if (!sizes_.empty()) sizes_.pop_back();
            return true;
        }
        if (StartsWithNoCase(tag, "alpha=#")) {
            std::string_view hex = tag.substr(7);
            // Exactly two digits are required, so "80" gives 8 * 16 + 0 = 128. The value lives
            // outside the colour stack, so opening or closing a colour leaves it alone.
            if (hex.size() != 2 || HexDigit(hex[0]) < 0 || HexDigit(hex[1]) < 0) return false;
            alpha_ = static_cast<uint8_t>(HexDigit(hex[0]) * 16 + HexDigit(hex[1]));
            return true;
        }
        if (StartsWithNoCase(tag, "pos=")) {
            auto len = ParseLength(tag.substr(4));
            if (!len) return false;
            // A pen move belongs to one place in the sequence rather than to a style, so it is
            // stored as a run, which also keeps the text before and after it from merging.
            MarkupRun run;
            run.kind = MarkupRun::Kind::Position;
            run.position = *len;
            run.style = Current();
            runs_.push_back(std::move(run));
            return true;
        }
        if (StartsWithNoCase(tag, "sprite=")) {
            std::string_view num = tag.substr(7);
            // Six digits at most keep the index at or below 999999, so the sum below cannot
            // overflow an int. Whether such an icon exists is not checked here.
            if (num.empty() || num.size() > 6) return false;
            int index = 0;
            for (char c : num) {
                if (c < '0' || c > '9') return false;
                index = index * 10 + (c - '0');
            }
            MarkupRun run;
            run.kind = MarkupRun::Kind::Sprite;
            run.sprite = index;
            run.style = Current();
            runs_.push_back(std::move(run));
            return true;
        }
        return false;
    }

    bool PushColor(std::string_view hex) {
        auto c = ParseHexColor(hex);
        if (!c) return false;
        colors_.push_back(*c);
        return true;
    }

    std::vector<MarkupRun> runs_;
    int boldDepth_ = 0;
    uint8_t alpha_ = 255;
    // Open tags of each kind, innermost last. The kinds are independent, so they may close in any
    // order: after "<#F00><size=50>x</color>" the size is still in effect.
    std::vector<Rgba> colors_;
    std::vector<Length> sizes_;
    std::vector<TextAlign> aligns_;
};

}  // namespace

// The lead byte gives the length and the top bits, and each following byte adds six more. E2 82 AC
// starts as 2, becomes 0x82 and ends as 0x20AC. out is written only on success.
int DecodeUtf8(std::string_view s, char32_t& out) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    int len;
    char32_t cp, lowest;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, lowest = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, lowest = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, lowest = 0x10000;
    } else {
        // Bytes 0x80 to 0xBF only continue a character, and 0xF8 and above have no meaning as a
        // lead byte.
        return 0;
    }
    // Must come before the loop, which reads up to s[len - 1].
    if (s.size() < static_cast<size_t>(len)) return 0;
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // lowest is the smallest value that needs this many bytes, which catches overlong forms: C0 80
    // decodes to 0, below 0x80. The upper limit is needed because four bytes can hold values up to
    // 0x1FFFFF.
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

// A fresh Parser for each call, so open tags never carry over from one text to the next.
std::vector<MarkupRun> ParseMarkup(std::string_view source) { return Parser().Parse(source); }

// "a<sprite=3>" followed by a newline and "b" counts 1 + 1 + 1 + 1 = 4. Tags kept as text count
// character by character, since they sit in text runs.
int CountCharacters(const std::vector<MarkupRun>& runs) {
    int n = 0;
    for (const MarkupRun& run : runs) {
        switch (run.kind) {
            case MarkupRun::Kind::Text:
                ForEachCodepoint(run.text, [&](char32_t, int) { ++n; });
                break;
            case MarkupRun::Kind::Sprite:
            case MarkupRun::Kind::LineBreak:
                ++n;
                break;
            case MarkupRun::Kind::Position:
                break;
        }
    }
    return n;
}

}  // namespace engine::text
