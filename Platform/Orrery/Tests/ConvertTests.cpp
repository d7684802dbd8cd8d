/*
 * Checks Base64 conversion both ways: byte strings go into managed arrays through BytesOf and come
 * back through TextOf, while RaisedBy turns a managed exception into its class name so that
 * malformed texts can be checked in one loop.
 */
#include "Platform/Orrery/ClassLibrary/Convert.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using ConvertTest = OrreryTest;

ArrayOf<uint8_t>* BytesOf(const std::string& text)
{
    auto* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Data());
    return bytes;
}

std::string TextOf(ArrayOf<uint8_t>* bytes)
{
    return std::string(bytes->Data(), bytes->Data() + bytes->GetLength());
}

std::string RaisedBy(const char* text)
{
    try
    {
        Convert::FromBase64String(String::New(text));
    }
    catch (const ManagedException& raised)
    {
        return orrery_api_class_name(raised.Get()->GetClass());
    }
    return "none";
}

TEST_F(ConvertTest, BytesRoundTripThroughThePaddedStandardAlphabet)
{
    // One, two and three bytes cover both paddings and none. The last row gives its length, 5,
    // because its leading zero byte would end a C string; its text uses both '/' and '+'.
    const struct
    {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe\x3e\x3f", 5), "AP/+Pj8="},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Convert::ToBase64String(BytesOf(c.bytes))->ToUtf8(), c.text);
        EXPECT_EQ(TextOf(Convert::FromBase64String(String::New(c.text))), c.bytes) << c.text;
    }
    EXPECT_EQ(TextOf(Convert::FromBase64String(String::New(" Zm9v\r\nYmFy\t"))), "foobar") << "white space is skipped";
}

TEST_F(ConvertTest, TextThatIsNotBase64RaisesFormatException)
{
    // The texts fail for different reasons, among them incomplete groups, misplaced padding, '-'
    // from the URL alphabet, and a control character that does not count as white space.
    for (const char* text : {"Zm9", "Zm9v=", "Z===", "Zg=a", "Zm-v", "=Zm8", "Zm9v\x01YmFy"})
        EXPECT_EQ(RaisedBy(text), "FormatException") << text;
    EXPECT_THROW(Convert::FromBase64String(nullptr), ManagedException);
    EXPECT_THROW(Convert::ToBase64String(nullptr), ManagedException);
}
}
}
