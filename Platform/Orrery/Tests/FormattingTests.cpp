#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using FormattingTest = OrreryTest;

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
    EXPECT_EQ(Format("({0:F1}, {1:F1})", 1.25f, -2.0f), "(1.2, -2.0)");
    EXPECT_EQ(Format("{0:F3}|{0}|{1:G3}", 0.1f, 1234.5678), "0.100|0.1|1.23e+03");
    EXPECT_EQ(Format("{0} {1:D4} {2:X} {3:x2}", int32_t{-42}, int32_t{7}, uint32_t{255}, int32_t{10}), "-42 0007 FF 0a");
    EXPECT_EQ(Format("{0,5}|{1,-4}|", int32_t{12}, true), "   12|True|");
    EXPECT_EQ(Format("{{{0}}}", 1.0f / 0.0f), "{Infinity}");
    auto* texts = ArrayOf<Object*>::New(2);
    (*texts)[0] = String::New("name");
    EXPECT_EQ(FormatComposite("{0}:{1}", texts)->ToUtf8(), "name:") << "null gives the empty text";
}

TEST_F(FormattingTest, MalformedItemsRaiseFormatException)
{
    for (const char* format : {"{1}", "{0", "{x}", "}", "{0:Q}", "{0:F}x}"})
        EXPECT_EQ(Raised([&] { Format(format, 1.0f); }), "FormatException") << format;
    EXPECT_EQ(Raised([] { FormatComposite("{0}", nullptr); }), "ArgumentNullException");
}
}
}
