// Rich-text markup: every tag the game's texts use, nesting, closings, malformed tags and UTF-8.
#include "engine/text/markup.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine::text {

// Readable failure messages for the table below.
void PrintTo(const MarkupRun& r, std::ostream* os) {
    static const char* kinds[] = {"Text", "Sprite", "LineBreak", "Position"};
    *os << kinds[static_cast<int>(r.kind)] << "{";
    if (r.kind == MarkupRun::Kind::Text) *os << '"' << r.text << '"';
    if (r.kind == MarkupRun::Kind::Sprite) *os << r.sprite;
    if (r.kind == MarkupRun::Kind::Position)
        *os << r.position.value << (r.position.unit == Length::Unit::Percent ? "%" : "px");
    const TextStyle& s = r.style;
    if (s.bold) *os << " bold";
    if (s.color) *os << " color=" << int(s.color->r) << "," << int(s.color->g) << "," << int(s.color->b) << "," << int(s.color->a);
    if (s.alpha != 255) *os << " alpha=" << int(s.alpha);
    if (s.size) *os << " size=" << s.size->value << (s.size->unit == Length::Unit::Percent ? "%" : "px");
    if (s.align) *os << " align=" << int(*s.align);
    *os << "}";
}

namespace {

// Builders that keep the table short.
struct St {
    TextStyle s;
    St& Bold() { s.bold = true; return *this; }
    St& Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { s.color = Rgba{r, g, b, a}; return *this; }
    St& Alpha(uint8_t a) { s.alpha = a; return *this; }
    St& SizePct(float v) { s.size = Length{v, Length::Unit::Percent}; return *this; }
    St& SizePx(float v) { s.size = Length{v, Length::Unit::Pixels}; return *this; }
    St& Align(TextAlign a) { s.align = a; return *this; }
    operator TextStyle() const { return s; }
};

MarkupRun T(std::string text, TextStyle style = {}) {
    MarkupRun r;
    r.kind = MarkupRun::Kind::Text;
    r.text = std::move(text);
    r.style = style;
    return r;
}
MarkupRun S(int index, TextStyle style = {}) {
    MarkupRun r;
    r.kind = MarkupRun::Kind::Sprite;
    r.sprite = index;
    r.style = style;
    return r;
}
MarkupRun BR(TextStyle style = {}) {
    MarkupRun r;
    r.kind = MarkupRun::Kind::LineBreak;
    r.style = style;
    return r;
}
MarkupRun Pos(float v, Length::Unit unit, TextStyle style = {}) {
    MarkupRun r;
    r.kind = MarkupRun::Kind::Position;
    r.position = Length{v, unit};
    r.style = style;
    return r;
}

constexpr auto kPct = Length::Unit::Percent;
constexpr auto kPx = Length::Unit::Pixels;
constexpr auto kCenter = TextAlign::Center;
constexpr auto kLeft = TextAlign::Left;
constexpr auto kRight = TextAlign::Right;

struct Case {
    std::string markup;
    std::vector<MarkupRun> runs;
};

TEST(MarkupTest, ParsesTagsIntoRuns) {
    const std::vector<Case> cases = {
        {"", {}},
        {"plain", {T("plain")}},
        // Sprites.
        {"<sprite=3>1.23m", {S(3), T("1.23m")}},
        {"Build house <sprite=8>", {T("Build house "), S(8)}},
        {"<sprite=28><sprite=0>", {S(28), S(0)}},
        // Bold, nested bold closes only on the last </b>.
        {"a<b>b</b>c", {T("a"), T("b", St().Bold()), T("c")}},
        {"<b><b>x</b>y</b>z", {T("xy", St().Bold()), T("z")}},
        // Colours in every digit count; a stack closed by </color>.
        {"<#CCC>grey</color>", {T("grey", St().Color(0xCC, 0xCC, 0xCC))}},
        {"<#F008>x", {T("x", St().Color(0xFF, 0, 0, 0x88))}},
        {"<#328EE5>x", {T("x", St().Color(0x32, 0x8E, 0xE5))}},
        {"<#FFC542FF>+5%</color>", {T("+5%", St().Color(0xFF, 0xC5, 0x42, 0xFF))}},
        {"<#ff0000ff>lower", {T("lower", St().Color(255, 0, 0))}},
        {"<color=#00FF00>g</color>", {T("g", St().Color(0, 255, 0))}},
        {"<#FF0000FF>r<#00FF00>g</color>r</color>w",
         {T("r", St().Color(255, 0, 0)), T("g", St().Color(0, 255, 0)), T("r", St().Color(255, 0, 0)), T("w")}},
        // Alignment: both closing forms pop the innermost, whatever they name.
        {"<align=center><b>= {0}</b></align=center>", {T("= {0}", St().Align(kCenter).Bold())}},
        {"<align=left>a<align=center>b</align=center>c</align=left>d",
         {T("a", St().Align(kLeft)), T("b", St().Align(kCenter)), T("c", St().Align(kLeft)), T("d")}},
        {"<align=right>r</align>x", {T("r", St().Align(kRight)), T("x")}},
        {"<align=left><align=center>c</align=left>l", {T("c", St().Align(kCenter)), T("l", St().Align(kLeft))}},
        // Sizes, as percent or pixels, a stack.
        {"{0}{1}  <size=70%>(+{0}{2})", {T("{0}{1}  "), T("(+{0}{2})", St().SizePct(70))}},
        {"{0}<size=50> / {1}", {T("{0}"), T(" / {1}", St().SizePx(50))}},
        {"<size=50px>a<size=12.5%>b</size>c</size>d",
         {T("a", St().SizePx(50)), T("b", St().SizePct(12.5f)), T("c", St().SizePx(50)), T("d")}},
        // Positions are items of their own; they carry the style in effect.
        {"{0}2<pos=15%>{1}<pos=70%>{2}\n",
         {T("{0}2"), Pos(15, kPct), T("{1}"), Pos(70, kPct), T("{2}"), BR()}},
        {"<b>a<pos=120>b", {T("a", St().Bold()), Pos(120, kPx, St().Bold()), T("b", St().Bold())}},
        // Alpha holds until changed; it is not a stack.
        {"<alpha=#55>{0}<alpha=#FF>x", {T("{0}", St().Alpha(0x55)), T("x")}},
        {"<alpha=#55><#CCC>a</color>b", {T("a", St().Alpha(0x55).Color(0xCC, 0xCC, 0xCC)), T("b", St().Alpha(0x55))}},
        // Real newlines; "\r\n" is one break; backslash-n is text.
        {"<b>{0}</b>\n{1}", {T("{0}", St().Bold()), BR(), T("{1}")}},
        {"a\r\nb\rc\n\n", {T("a"), BR(), T("b"), BR(), T("c"), BR(), BR()}},
        {"a\\nb", {T("a\\nb")}},
        {"<size=70%>\n", {BR(St().SizePct(70))}},
        // Closing what is not open does nothing; tag names ignore case.
        {"</color></b></size></align>x", {T("x")}},
        {"<B>x</B><SPRITE=2><Align=Center>y", {T("x", St().Bold()), S(2), T("y", St().Align(kCenter))}},
        // Unknown and malformed tags stay as written, and do not disturb the tags around them.
        {"a < b", {T("a < b")}},
        {"<", {T("<")}},
        {"x<b", {T("x<b")}},
        {"<>", {T("<>")}},
        {"<<b>>", {T("<"), T(">", St().Bold())}},
        {"<i>x</i>", {T("<i>x</i>")}},
        {"<sprite=>", {T("<sprite=>")}},
        {"<sprite=x1>", {T("<sprite=x1>")}},
        {"<sprite=-1>", {T("<sprite=-1>")}},
        {"<sprite=1234567>", {T("<sprite=1234567>")}},
        {"<#12>x", {T("<#12>x")}},
        {"<#GGG>x", {T("<#GGG>x")}},
        {"<#1234567>", {T("<#1234567>")}},
        {"<align=middle>x</align=middle>", {T("<align=middle>x</align=middle>")}},
        {"<size=abc>x", {T("<size=abc>x")}},
        {"<size=-5>x", {T("<size=-5>x")}},
        {"<size=5%%>x", {T("<size=5%%>x")}},
        {"<pos=>x", {T("<pos=>x")}},
        {"<alpha=#5>x<alpha=55>", {T("<alpha=#5>x<alpha=55>")}},
        {"</colour>", {T("</colour>")}},
        {"<b >x", {T("<b >x")}},
        {"<b>bold <i> still</b>", {T("bold <i> still", St().Bold())}},
        // UTF-8 passes through whole; bytes that are not UTF-8 become U+FFFD each.
        {"Größe <b>Über</b> €5 ✓", {T("Größe "), T("Über", St().Bold()), T(" €5 ✓")}},
        {"a\xFF" "b", {T("a\xEF\xBF\xBD" "b")}},
        {"\xC3", {T("\xEF\xBF\xBD")}},                        // cut short at the end
        {"\xC0\xAF<b>x", {T("\xEF\xBF\xBD\xEF\xBF\xBD"), T("x", St().Bold())}},  // overlong '/'
        {"\xED\xA0\x80", {T("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")}},     // a surrogate
        {"\xE2\x82<b>", {T("\xEF\xBF\xBD\xEF\xBF\xBD")}},                  // a tag ends a broken sequence
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseMarkup(c.markup), c.runs) << "markup: " << c.markup;
    }
}

TEST(MarkupTest, GameTextsKeepEveryCharacterOutsideTags) {
    // The help text of the research panel, the boost list and a checklist line, as the game builds them.
    const std::string help =
        "<align=left><b><align=center>Title</align=center></b>\n\n<sprite=3><pos=25%>one\n<sprite=6><pos=25%>two"
        "</align=left>";
    const auto runs = ParseMarkup(help);
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_EQ(runs[0], T("Title", St().Align(kCenter).Bold()));
    EXPECT_EQ(runs[1], BR(St().Align(kLeft)));
    EXPECT_EQ(runs[3], S(3, St().Align(kLeft)));
    EXPECT_EQ(runs[4], Pos(25, kPct, St().Align(kLeft)));
    EXPECT_EQ(runs[9], T("two", St().Align(kLeft)));

    const auto checklist = ParseMarkup("<#CCC> 2. Build Store <sprite=1> <sprite=15></color>\n");
    ASSERT_EQ(checklist.size(), 5u);
    EXPECT_EQ(checklist[0], T(" 2. Build Store ", St().Color(0xCC, 0xCC, 0xCC)));
    EXPECT_EQ(checklist[3], S(15, St().Color(0xCC, 0xCC, 0xCC)));
    EXPECT_EQ(checklist[4], BR());
}

TEST(MarkupTest, CountsCharactersAsATypewriterReveals) {
    struct CountCase {
        std::string markup;
        int count;
    };
    const std::vector<CountCase> cases = {
        {"", 0},
        {"<b><#CCC></color></b>", 0},
        {"abc", 3},
        {"<sprite=3>12", 3},          // a sprite is one character
        {"a\nb", 3},                  // so is a line break
        {"a\r\nb", 3},
        {"x<pos=50%>y", 2},           // a position is none
        {"Größe ✓", 7},               // code points, not bytes
        {"a<i>", 4},                  // a literal tag counts as its characters
        {"\xFF\xFE", 2},
    };
    for (const CountCase& c : cases) EXPECT_EQ(CountCharacters(ParseMarkup(c.markup)), c.count) << c.markup;
}

TEST(MarkupTest, DecodesUtf8AndRejectsInvalidForms) {
    struct DecodeCase {
        std::string bytes;
        int length;
        char32_t cp;
    };
    const std::vector<DecodeCase> cases = {
        {"A", 1, U'A'},
        {"\xC3\xA4", 2, U'ä'},
        {"\xE2\x9C\x93", 3, U'✓'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xE0\x80\x80", 0, 0},      // overlong
        {"\xC3", 0, 0},              // truncated
        {"\xC3\x41", 0, 0},          // bad continuation
        {"\x80", 0, 0},              // stray continuation
        {"", 0, 0},
    };
    for (const DecodeCase& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(DecodeUtf8(c.bytes, cp), c.length) << testing::PrintToString(c.bytes);
        if (c.length > 0) {
            EXPECT_EQ(cp, c.cp);
        }
    }
}

}  // namespace
}  // namespace engine::text
