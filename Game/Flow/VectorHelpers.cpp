/*
 * Flattens position arrays and cleans and searches texts, keeping nothing between calls. Results
 * are new arrays and strings, and the inputs stay as they were. Texts are handled one UTF-16 unit
 * at a time, in the cleaning as in the search.
 */
#include "Game/Flow/VectorHelpers.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace Game
{
namespace
{
bool IsTextSpace(char16_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// Maps one unit to one unit, so a letter whose upper case is two letters, such as ß, does not
// match "SS".
char16_t FoldCase(char16_t c)
{
    return static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
}

// Values outside the enum count as case-sensitive.
bool IgnoresCase(int32_t comparison)
{
    return comparison == kCurrentCultureIgnoreCase || comparison == kInvariantCultureIgnoreCase ||
           comparison == kOrdinalIgnoreCase;
}
}

orrery::ArrayOf<FenraEngine::Vector2>* VectorHelpers::ToFlatArray(orrery::ArrayOf<FenraEngine::Vector3>* vectors)
{
    orrery::NullCheck(vectors);
    auto* flat = orrery::ArrayOf<FenraEngine::Vector2>::New(vectors->GetLength());
    // The height y is dropped: (1, 2, 3) becomes (1, 3).
    for (int32_t i = 0; i < vectors->GetLength(); ++i)
        (*flat)[i] = ToFlat((*vectors)[i]);
    return flat;
}

orrery::String* VectorHelpers::CleanText(orrery::String* text)
{
    orrery::NullCheck(text);
    std::u16string cleaned;
    bool inWhiteSpace = false;
    for (char16_t c : std::u16string_view(text->GetChars(), text->GetLength()))
    {
        if (IsTextSpace(c))
        {
            // Only the first character of a run writes a space: "  a \t b " becomes " a b ", and
            // the trim below leaves "a b".
            if (!inWhiteSpace)
                cleaned += u' ';
            inWhiteSpace = true;
            continue;
        }
        inWhiteSpace = false;
        cleaned += c;
    }
    // By now a plain space is the only white space left. Finding nothing else means the text was
    // empty or blank, and the result is an empty string.
    const size_t first = cleaned.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        cleaned.clear();
    else
        cleaned = cleaned.substr(first, cleaned.find_last_not_of(u' ') - first + 1);
    return orrery::String::NewUtf16(cleaned.data(), static_cast<int32_t>(cleaned.size()));
}

bool VectorHelpers::ContainsText(orrery::String* text, orrery::String* part, int32_t comparison)
{
    if (text == nullptr || part == nullptr)
        return false;
    const std::u16string_view haystack(text->GetChars(), text->GetLength());
    const std::u16string_view needle(part->GetChars(), part->GetLength());
    if (!IgnoresCase(comparison))
        return haystack.find(needle) != std::u16string_view::npos;
    // With kOrdinalIgnoreCase, "Big Air" contains "AIR".
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char16_t a, char16_t b) { return FoldCase(a) == FoldCase(b); }) != haystack.end();
}
}
