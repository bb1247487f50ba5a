// Rich-text markup: splits a marked-up string into styled text runs, inline sprites, line breaks and pen moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

enum class TextAlign : uint8_t { Left, Center, Right };

// A size or a horizontal position: pixels, or a percentage (of the label's font size for sizes,
// of the box width for positions).
struct Length {
    enum class Unit : uint8_t { Pixels, Percent };
    float value = 0;
    Unit unit = Unit::Pixels;
    bool operator==(const Length&) const = default;
};

// The style in effect at a run. Unset fields mean "whatever the label says", so one parsed text
// can be laid out with any base colour, size and alignment.
struct TextStyle {
    bool bold = false;
    std::optional<Rgba> color;       // innermost open colour tag
    uint8_t alpha = 255;             // last <alpha=#HH>; multiplies the colour's alpha
    std::optional<Length> size;      // innermost open size tag
    std::optional<TextAlign> align;  // innermost open alignment tag
    bool operator==(const TextStyle&) const = default;
};

struct MarkupRun {
    enum class Kind : uint8_t {
        Text,       // `text` holds valid UTF-8, never empty and never a newline
        Sprite,     // `sprite` is the icon index of <sprite=N>
        LineBreak,  // a newline character
        Position,   // <pos=...>: the pen jumps to `position` from the line's start
    };
    Kind kind = Kind::Text;
    std::string text;
    int sprite = -1;
    Length position;
    TextStyle style;
    bool operator==(const MarkupRun&) const = default;
};

// Parses rich text. Tags (names case-insensitive):
//   <b> </b>                                   bold (nests)
//   <#RGB> <#RGBA> <#RRGGBB> <#RRGGBBAA>,
//   <color=#...> with the same digit counts    colour, closed by </color> (a stack)
//   <align=left|center|right>                  closed by </align> or </align=left|center|right> (a stack)
//   <size=70%> <size=50> <size=50px>           closed by </size> (a stack)
//   <pos=15%> <pos=120>                        pen position on the current line
//   <alpha=#55>                                alpha until the next alpha tag
//   <sprite=N>                                 inline icon N
// A real newline ("\n", "\r\n" or a lone "\r") breaks the line. The two characters backslash and
// 'n' are ordinary text: the game's texts and translation table carry real newlines.
// Anything else in angle brackets, and any malformed tag, stays in the text as written. Closing a
// tag that is not open does nothing. Invalid UTF-8 bytes become U+FFFD, one per byte.
// Adjacent text with the same style is merged into one run.
std::vector<MarkupRun> ParseMarkup(std::string_view source);

// The number of characters the text shows, as a typewriter counts them: one per code point of text,
// per line break and per sprite; tags count nothing.
int CountCharacters(const std::vector<MarkupRun>& runs);

// Calls `fn(codepoint, byteLength)` for each code point of valid UTF-8 (as held by text runs).
template <class Fn>
void ForEachCodepoint(std::string_view utf8, Fn&& fn);

// Decodes one code point at the start of `s`; returns its length in bytes, or 0 when the bytes
// there are not valid UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
int DecodeUtf8(std::string_view s, char32_t& out);

template <class Fn>
void ForEachCodepoint(std::string_view utf8, Fn&& fn) {
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        int len = DecodeUtf8(utf8.substr(i), cp);
        if (len == 0) {  // not expected in parsed runs; step over the byte
            cp = 0xFFFD;
            len = 1;
        }
        fn(cp, len);
        i += static_cast<size_t>(len);
    }
}

}  // namespace engine::text
