#include "Kits/ArabicShaping/ArabicShaping.h"

#include <gtest/gtest.h>

namespace
{
using FenraShaping::ShapeArabic;

struct ShapingCase
{
    const char* what;
    std::u16string text;
    bool keepDiacritics;
    bool hindiDigits;
    std::u16string shaped;
};

// Seen, lam, alef, meem ("salam"): initial seen, the final lam-alef ligature, isolated meem, drawn right to left.
const std::u16string kSalam = u"\u0633\u0644\u0627\u0645";
const std::u16string kSalamShown = u"\uFEE1\uFEFC\uFEB3";

class ArabicShapingTest : public testing::TestWithParam<ShapingCase>
{
};

TEST_P(ArabicShapingTest, GivesJoinedFormsInDisplayOrder)
{
    const ShapingCase& c = GetParam();
    EXPECT_EQ(ShapeArabic(c.text, c.keepDiacritics, c.hindiDigits), c.shaped) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArabicShapingTest,
    testing::Values(
        ShapingCase{"a word", kSalam, false, false, kSalamShown},
        // Ain, lam with fatha, alef maksura: final alef maksura, medial lam, initial ain, the fatha kept on request.
        ShapingCase{"vowel marks kept", u"\u0639\u0644\u064E\u0649", true, false, u"\uFEF0\uFEE0\u064E\uFECB"},
        ShapingCase{"vowel marks dropped", u"\u0639\u0644\u064E\u0649", false, false, u"\uFEF0\uFEE0\uFECB"},
        // Numbers keep their own order inside a right-to-left line.
        ShapingCase{"a number between words", kSalam + u" 12 " + kSalam, false, false,
                    kSalamShown + u" 12 " + kSalamShown},
        ShapingCase{"Arabic-Indic digits", kSalam + u" 12", false, true, u"\u0661\u0662 " + kSalamShown},
        // A line that starts with a Latin letter runs left to right; only the Arabic run turns.
        ShapingCase{"a left-to-right line", u"OK " + kSalam, false, false, u"OK " + kSalamShown},
        ShapingCase{"each line on its own", kSalam + u"\nOK", false, false, kSalamShown + u"\nOK"},
        ShapingCase{"Latin text unchanged", u"Play (again)", false, false, u"Play (again)"},
        ShapingCase{"empty text", u"", false, false, u""}));
}
