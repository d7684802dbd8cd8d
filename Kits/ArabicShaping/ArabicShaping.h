#pragma once

// Arabic letter shaping for renderers that draw glyphs left to right one
// code point at a time (the UI kit's bitmap-font labels): each line of a text
// (lines end at "\n") becomes the joined presentation forms of its Arabic
// letters (lam-alef ligatures included) in display order, by the Unicode
// bidirectional algorithm with the paragraph's direction taken from its
// first strong letter; mirrored characters are mirrored. Without
// `keepDiacritics` the Arabic vowel marks are dropped; with `hindiDigits`
// the digits 0-9 become the Arabic-Indic digits. FriBidi does the work.

#include <string>
#include <string_view>

#include "Platform/Orrery/Object.h"

namespace FenraShaping
{
std::u16string ShapeArabic(std::u16string_view text, bool keepDiacritics, bool hindiDigits);
// The same on a managed string; null gives null.
orrery::String* ShapeArabic(orrery::String* text, bool keepDiacritics, bool hindiDigits);
}
