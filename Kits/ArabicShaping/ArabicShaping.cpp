/*
 * Splits a text into lines, converts each to UTF-32 code points, lets FriBidi join and reorder it,
 * and appends the result as UTF-16. Vowel marks and digits are dealt with before a line reaches
 * ShapeLine, so FriBidi works on the final characters. The managed-string overload wraps the
 * UTF-16 one.
 */
#include "Kits/ArabicShaping/ArabicShaping.h"

#include <fribidi.h>

#include <vector>

namespace FenraShaping
{
namespace
{
// Fathatan to sukun, the superscript alef: the vowel marks left out without keepDiacritics.
bool IsArabicVowelMark(char32_t c)
{
    return (c >= 0x064B && c <= 0x0652) || c == 0x0670;
}

std::u32string Utf32Of(std::u16string_view text)
{
    std::u32string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600. A surrogate without its partner is passed on as it is, and AppendUtf16 writes
        // it back as the same single unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            result.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        }
        else
            result.push_back(c);
    }
    return result;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c >= 0x10000)
    {
        out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    else
        out.push_back(char16_t(c));
}

// One line, shaped and reordered; left as it is when FriBidi refuses it.
void ShapeLine(std::u32string line, std::u16string& out)
{
    const FriBidiStrIndex length = FriBidiStrIndex(line.size());
    if (length == 0)
        return;
    std::vector<FriBidiChar> chars(line.begin(), line.end());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    std::vector<FriBidiArabicProp> joining(chars.size());
    // Starts as neutral; the embedding-level call replaces it with the direction it finds, which
    // the reordering then uses.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    constexpr FriBidiFlags kFlags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    fribidi_get_bidi_types(chars.data(), length, types.data());
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    bool shaped = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                                      levels.data()) != 0;
    if (shaped)
    {
        // Joining looks at neighbours in reading order, so the letters are shaped before the line
        // is reordered for display.
        fribidi_get_joining_types(chars.data(), length, joining.data());
        fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
        fribidi_shape(kFlags, levels.data(), length, joining.data(), chars.data());
        shaped = fribidi_reorder_line(kFlags, types.data(), length, 0, direction, levels.data(), chars.data(),
                                      nullptr) != 0;
    }
    // Shaping may already have changed the characters when reordering fails, so they are restored
    // from the untouched line.
    if (!shaped)
        chars.assign(line.begin(), line.end());
    // A ligature leaves a filler where its second letter was.
    for (FriBidiChar c : chars)
        if (c != 0xFEFF)
            AppendUtf16(out, c);
}
}

std::u16string ShapeArabic(std::u16string_view text, bool keepDiacritics, bool hindiDigits)
{
    std::u16string out;
    out.reserve(text.size());
    std::u32string line;
    for (char32_t c : Utf32Of(text))
    {
        if (c == U'\n')
        {
            ShapeLine(std::move(line), out);
            // A moved-from string has an unspecified value; clearing it makes it an empty line
            // again.
            line.clear();
            out.push_back(u'\n');
            continue;
        }
        if (!keepDiacritics && IsArabicVowelMark(c))
            continue;
        // '7' becomes 0x0660 + 7 = 0x0667.
        if (hindiDigits && c >= U'0' && c <= U'9')
            c = 0x0660 + (c - U'0');
        line.push_back(c);
    }
    // The last line has no line break to trigger its shaping. After a closing "\n" it is empty and
    // adds nothing.
    ShapeLine(std::move(line), out);
    return out;
}

orrery::String* ShapeArabic(orrery::String* text, bool keepDiacritics, bool hindiDigits)
{
    if (text == nullptr)
        return nullptr;
    const std::u16string shaped =
        ShapeArabic(std::u16string_view(text->GetChars(), size_t(text->GetLength())), keepDiacritics, hindiDigits);
    return orrery::String::NewUtf16(shaped.data(), int32_t(shaped.size()));
}
}
