/*
 * Checks the text helpers against exact expected strings, from printf-style formatting and number
 * conversion to byte sizes, numbered placeholders and joins. Most of the cases sit on a limit: a
 * full buffer, the extreme integers, the point where a unit changes or an argument that was not
 * given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Utilities/StringFormat.h"

TEST(StringFormat, FormatStringCutsLongOutputAt10239Characters)
{
    EXPECT_EQ(core::string("7 items in Level2"), FormatString("%d items in %s", 7, "Level2"));
    EXPECT_EQ(kMemString, FormatString("x").get_memory_label());

    std::string longText(20000, 'q');
    core::string cut = FormatString("%s", longText.c_str());
    EXPECT_EQ(10239u, cut.size());
    EXPECT_EQ(std::string(10239, 'q'), cut.c_str());

    // Room for five characters and the terminator. The return value is the untruncated length, 11,
    // so a caller detects a cut by comparing it with the buffer size.
    char buffer[6];
    EXPECT_EQ(11, FormatToBuffer(buffer, sizeof(buffer), "%s", "hello world"));
    EXPECT_STREQ("hello", buffer);
}

TEST(StringFormat, NumbersUseTheirPrintfForms)
{
    EXPECT_EQ(core::string("-2147483648"), IntToString(INT32_MIN));
    EXPECT_EQ(core::string("4294967295"), UnsignedIntToString(UINT32_MAX));
    EXPECT_EQ(core::string("-9223372036854775808"), Int64ToString(INT64_MIN));
    EXPECT_EQ(core::string("18446744073709551615"), UInt64ToString(UINT64_MAX));
    // Six decimals, as with %f. 1e300 needs 301 digits, a point and six decimals, 308 characters,
    // so the next check sees a cut result.
    EXPECT_EQ(core::string("2.500000"), DoubleToString(2.5));
    // The number buffer holds 254 characters.
    EXPECT_EQ(254u, DoubleToString(1e300).size());
}

TEST(StringFormat, FormatBytesPicksTheUnitByRange)
{
    struct Case
    {
        int64_t bytes;
        const char* expected;
    };
    // A unit takes over at half its size: 512 bytes is already 0.5 KB. Just below the next switch,
    // 524287 / 1024 rounds up to 512.0 KB. GB shows two decimals and is the largest unit, so 5 <<
    // 40 bytes becomes 5120.00 GB.
    const Case cases[] = {
        {-1, "Unknown"},          {0, "0 B"},
        {511, "511 B"},           {512, "0.5 KB"},
        {524287, "512.0 KB"},     {524288, "0.5 MB"},
        {1572864, "1.5 MB"},      {536870911, "512.0 MB"},
        {536870912, "0.50 GB"},   {int64_t(5) << 40, "5120.00 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::string(c.expected), FormatBytes(c.bytes)) << c.bytes;
}

TEST(StringFormat, NamedArgumentsReplaceTheirPlaces)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // A number without a matching argument stays as written, while a name in braces is removed.
    // Doubled braces give single ones and are not taken as a place.
    const Case withTwo[] = {
        {"{0} and {1}", "x and y"},
        {"{1}{0}{1}", "yxy"},
        {"{2} stays", "{2} stays"},
        {"{{0}}", "{0}"},
        {"a}b", "a}b"},
        {"{name} dropped", " dropped"},
        {"{15}", "y"},          // only the first digit counts
        {"open {0", "open "},   // the output ends inside the braces
    };
    // The nullptr ends the variable argument list, so it must come last in each call.
    for (const Case& c : withTwo)
        EXPECT_EQ(core::string(c.expected), FormatNamedArguments(c.format, "x", "y", nullptr)) << c.format;

    EXPECT_EQ(core::string("{1}"), FormatNamedArguments("{1}", "only", nullptr));
    // With no arguments at all the format comes back untouched, and even the doubled brace is
    // kept.
    EXPECT_EQ(core::string("{0} {{"), FormatNamedArguments("{0} {{", nullptr));

    std::string longArgument(3000, 'w');
    core::string expanded = FormatNamedArguments("<{0}>", longArgument.c_str(), nullptr);
    EXPECT_EQ("<" + longArgument + ">", expanded.c_str());
}

TEST(StringFormat, JoinsAndConcatenations)
{
    EXPECT_EQ(core::string("abcdef"), ConcatCStrings("abc", "def"));
    EXPECT_EQ(core::string("path.meta"), AppendCString(core::string("path"), ".meta"));
    // The separator appears only between two non-empty parts, so an empty side leaves no stray
    // slash.
    EXPECT_EQ(core::string("a/b"), JoinWithSeparator("a", "/", "b"));
    EXPECT_EQ(core::string("b"), JoinWithSeparator("", "/", "b"));
    EXPECT_EQ(core::string("a"), JoinWithSeparator("a", "/", ""));
}
