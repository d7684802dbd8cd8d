/*
 * Formats boxed values through FormatComposite and parses Guid texts, comparing whole strings.
 * Format boxes its arguments into an object array, the form FormatComposite takes. Raised runs a
 * call and gives the class name of the managed exception, and the Guid tests further down reuse
 * it. Formatting without a culture, or with a null one, gives the separators that the culture test
 * sets against the German, French and Russian ones.
 */
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/ClassLibrary/Globalization.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using FormattingTest = OrreryTest;

// The fold over the comma operator runs left to right, so the first value lands at index 0 and
// matches "{0}".
template<class... A>
std::string Format(const char* format, A... values)
{
    auto* arguments = ArrayOf<Object*>::New(sizeof...(A));
    int32_t index = 0;
    ((( *arguments)[index++] = Box(values)), ...);
    return FormatComposite(format, arguments)->ToUtf8();
}

std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ManagedException& raised)
    {
        return orrery_api_class_name(raised.Get()->GetClass());
    }
    return "none";
}

TEST_F(FormattingTest, BoxedNumbersTakeTheStandardFormatsInvariantly)
{
    // 1.25 is exact in binary, so rounding to one digit is a true tie and goes to the even digit:
    // 1.2, not 1.3. -0.25 gives -0.2 below in the same way.
    EXPECT_EQ(Format("({0:F1}, {1:F1})", 1.25f, -2.0f), "(1.2, -2.0)");
    EXPECT_EQ(Format("{0:F3}|{0}|{1:G3}", 0.1f, 1234.5678), "0.100|0.1|1.23e+03");
    EXPECT_EQ(Format("{0} {1:D4} {2:X} {3:x2}", int32_t{-42}, int32_t{7}, uint32_t{255}, int32_t{10}), "-42 0007 FF 0a");
    EXPECT_EQ(Format("{0,5}|{1,-4}|", int32_t{12}, true), "   12|True|");
    // "N": fixed point with a comma before each three whole digits.
    EXPECT_EQ(Format("{0:N0} {1:N0} {2:N0} {3:N2} {4:N1}", int32_t{1234567}, int32_t{-1000}, int32_t{999}, 12345.678,
                     -0.25f),
              "1,234,567 -1,000 999 12,345.68 -0.2");
    EXPECT_EQ(Format("{{{0}}}", 1.0f / 0.0f), "{Infinity}");
    auto* texts = ArrayOf<Object*>::New(2);
    (*texts)[0] = String::New("name");
    EXPECT_EQ(FormatComposite("{0}:{1}", texts)->ToUtf8(), "name:") << "null gives the empty text";
}

// Each culture writes a number's groups and fraction with its own separators (a no-break space between the French
// and Russian groups); a culture the library does not know, and a text that is not a number, keep theirs.
TEST_F(FormattingTest, ACulturesNumbersTakeItsSeparators)
{
    // One format string shows how N and F differ: N groups the whole digits and F does not, so
    // de-DE writes -1.234,5 for N1 but -1234,50 for F2. The text argument passes through
    // unchanged.
    auto* arguments = ArrayOf<Object*>::New(3);
    (*arguments)[0] = Box(int32_t{9980});
    (*arguments)[1] = Box(-1234.5);
    (*arguments)[2] = String::New("1,5.");
    const auto formatted = [&](const char* culture) {
        return FormatComposite(CultureInfo::GetCultureInfo(String::New(culture)), "{0:N0} {1:N1} {1:F2} {2}", arguments)
            ->ToUtf8();
    };
    EXPECT_EQ(formatted("en-US"), "9,980 -1,234.5 -1234.50 1,5.");
    EXPECT_EQ(formatted("de-DE"), "9.980 -1.234,5 -1234,50 1,5.");
    EXPECT_EQ(formatted("fr-FR"), "9\u00A0980 -1\u00A0234,5 -1234,50 1,5.");
    EXPECT_EQ(formatted("ru-RU"), "9\u00A0980 -1\u00A0234,5 -1234,50 1,5.");
    EXPECT_EQ(formatted("ar-SA"), "9,980 -1,234.5 -1234.50 1,5.");
    EXPECT_EQ(formatted("xx"), "9,980 -1,234.5 -1234.50 1,5.");
    EXPECT_EQ(FormatComposite(static_cast<const CultureInfo*>(nullptr), "{0:N0}", arguments)->ToUtf8(), "9,980");
}

TEST_F(FormattingTest, MalformedItemsRaiseFormatException)
{
    // In order: an index past the single argument, an item left open, a name in place of an index,
    // a lone brace, an unknown format letter, and an item closed at its first brace with a second
    // brace left over.
    for (const char* format : {"{1}", "{0", "{x}", "}", "{0:Q}", "{0:F}x}"})
        EXPECT_EQ(Raised([&] { Format(format, 1.0f); }), "FormatException") << format;
    EXPECT_EQ(Raised([] { FormatComposite("{0}", nullptr); }), "ArgumentNullException");
}
}
}

namespace orrery_test
{
namespace
{
using GuidTest = OrreryTest;

std::string RaisedByParse(const char* text)
{
    return Raised([text] { Guid::Parse(text != nullptr ? String::New(text) : nullptr); });
}

TEST_F(GuidTest, TheFourTextFormsParseToOneValueAndTheHyphenatedFormComesBack)
{
    const char* const forms[] = {"0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5BD9CB469FA16570867728950E",
                                 "{0f8fad5b-d9cb-469f-a165-70867728950e}", " (0f8fad5b-D9CB-469f-a165-70867728950e)\t"};
    const Guid expected = Guid::Parse(String::New(forms[0]));
    EXPECT_EQ(expected.m_A, 0x0f8fad5b);
    // The top bit of 0xd9cb is set, so a signed 16-bit field would compare as a negative int
    // without the cast.
    EXPECT_EQ(uint16_t(expected.m_B), 0xd9cb);
    EXPECT_EQ(expected.m_D, 0xa1);
    EXPECT_EQ(expected.m_K, 0x0e);
    for (const char* form : forms)
        EXPECT_TRUE(Guid::op_Equality(Guid::Parse(String::New(form)), expected)) << form;
    EXPECT_EQ(expected.ToString()->ToUtf8(), forms[0]);
    EXPECT_TRUE(Guid::op_Inequality(Guid::Parse(String::New("00000000-0000-0000-0000-000000000001")), expected));
}

TEST_F(GuidTest, MalformedTextRaisesFormatException)
{
    // The third and last texts have the usual length of 36, so a length check would pass them;
    // their hyphens stand in the wrong places.
    for (const char* text : {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd9cb-469f-a165-70867728950e0",
                             "0f8fad5b-d9cb-469f-a165-70867728950g", "{0f8fad5b-d9cb-469f-a165-70867728950e)",
                             "0f8fad5b-d9cb-469f-a16570867728950e-"})
        EXPECT_EQ(RaisedByParse(text), "FormatException") << text;
    EXPECT_EQ(RaisedByParse(nullptr), "ArgumentNullException");
}
}
}
