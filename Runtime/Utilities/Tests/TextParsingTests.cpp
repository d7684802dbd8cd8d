/*
 * Exercises the helpers that compare strings and turn text into numbers, bytes and versions, or
 * back. Most tests walk a table of inputs. Where bad input must be reported, a LogCapture is
 * created inside the loop, so that each case counts only its own errors, and the output is checked
 * as well to show what a failed call leaves behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/HexString.h"
#include "Runtime/Utilities/NumberParsing.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/VersionNumber.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Error entries whose message contains text (other log traffic is ignored).
size_t ErrorsMentioning(const LogCapture& log, const char* text)
{
    size_t count = 0;
    // Each comparison is a bool that adds 0 or 1 to the count.
    for (const LogCapture::Entry& entry : log.GetEntries())
        count += entry.logType == kLogTypeError && entry.message.find(text) != std::string::npos;
    return count;
}
}

TEST(StringComparison, CaseInsensitiveFormsFoldOnlyAsciiCapitals)
{
    EXPECT_LT(StrICmp("ABC", "abd"), 0);
    EXPECT_EQ(0, StrICmp("Level", "lEVEL"));
    // The result is the difference of the folded characters: C becomes c, and c - b is 1. Without
    // folding, C - b would be negative.
    EXPECT_EQ('c' - 'b', StrICmp("abC", "ABb"));
    // Bytes from 0x80 up stand for themselves and sort after ASCII.
    EXPECT_NE(0, StrICmp("\xC9", "\xE9"));
    // Bytes must compare as unsigned: 0x80 is 128 and lies above z at 122, while as a signed char
    // it would be -128 and sort first.
    EXPECT_GT(StrICmp("\x80", "z"), 0);
    EXPECT_GT(StrCmp("\x80", "z"), 0);
    EXPECT_LT(StrCmp("ab", "abc"), 0);

    EXPECT_EQ(0, StrNCmp("abcX", "abcY", 3));
    // Both strings end at the zero, so the differing fourth characters are not reached although
    // the count allows four.
    EXPECT_EQ(0, StrNCmp("ab\0x", "ab\0y", 4));
    EXPECT_EQ(0, StrNICmp("ABCx", "abcy", 3));
    EXPECT_NE(0, StrNICmp("ABCx", "abcy", 4));
}

TEST(StringComparison, PrefixesAndSuffixes)
{
    EXPECT_TRUE(BeginsWith("Assets/Level", "Assets/"));
    EXPECT_FALSE(BeginsWith("Asset", "Assets"));
    EXPECT_TRUE(BeginsWith("anything", ""));
    EXPECT_TRUE(BeginsWithCaseInsensitive("ASSETS/x", "assets/"));
    EXPECT_FALSE(BeginsWith("ASSETS/x", "assets/"));

    const char* name = "level0.Assets";
    EXPECT_TRUE(EndsWith(name, std::strlen(name), ".Assets", 7));
    EXPECT_FALSE(EndsWith(name, std::strlen(name), ".assets", 7));
    EXPECT_TRUE(EndsWithCaseInsensitive(name, std::strlen(name), ".assets", 7));
    // A suffix longer than the text is a plain mismatch; comparing from the end without a length
    // check would start before the text.
    EXPECT_FALSE(EndsWith("ts", 2, ".assets", 7));
}

TEST(NumberParsing, SimpleFloatStopsBeforeTheExponent)
{
    struct Case
    {
        const char* text;
        float expected;
        int consumed;
    };
    // The consumed count includes the sign and the point: -12.5 is five characters, and e3 is left
    // for the caller. For abc the value is 0 and so is the count, which tells it apart from a real
    // zero.
    const Case cases[] = {
        {"-12.5e3", -12.5f, 5},
        {"+3", 3.0f, 2},
        {"0.125xyz", 0.125f, 5},
        {".5", 0.5f, 2},
        {"abc", 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that the 0 expected for abc must have been written by the call.
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.expected, SimpleStringToFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(7.25f, SimpleStringToFloat("7.25"));

    // Leading spaces are skipped and the number ends at the first character that is not a digit.
    EXPECT_EQ(-42, StringToLong("  -42abc"));
    EXPECT_EQ(18446744073709551615ull, StringToUInt64("18446744073709551615"));
}

TEST(HexString, BytesRoundTripAndNonHexTextIsRefused)
{
    const unsigned char bytes[] = {0x00, 0x1f, 0xa0, 0xff};
    // Two digits for each of the four bytes, plus the terminator.
    char text[9] = {};
    BytesToHexString(bytes, 4, text);
    EXPECT_STREQ("001fa0ff", text);

    unsigned char read[4] = {};
    // The count is in output bytes, not characters, so 4 reads eight digits; capitals are accepted
    // too.
    EXPECT_TRUE(HexStringToBytes("001FA0ff", 4, read));
    EXPECT_EQ(0, std::memcmp(bytes, read, 4));

    // Letters past f would spill into the neighbouring nibble: refused, and
    // the output is left as it was.
    const char* refused[] = {"0g", "z1", "1", ""};
    for (const char* input : refused)
    {
        LogCapture log;
        // A recognisable start value, so that a partial write before the refusal would show.
        unsigned char out[1] = {0x5a};
        EXPECT_FALSE(HexStringToBytes(input, 1, out)) << input;
        EXPECT_EQ(0x5a, out[0]);
        EXPECT_EQ(1u, ErrorsMentioning(log, "Invalid hexadecimal text")) << input;
    }

    Hash128 hash;
    // i * 17 repeats the digit i in both halves of the byte, for example 10 * 17 = 0xaa, so the
    // text shows the byte order directly.
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(core::string("00112233445566778899aabbccddeeff"), Hash128ToHexString(hash));
}

TEST(VersionNumber, ParsesEveryFormOfTheText)
{
    struct Case
    {
        const char* text;
        Version expected;
    };
    // Parts left out become 0 and a missing release type counts as final. After x the digits are
    // not stored, so 4.7.12x3 ends with 0. A capital type letter works, and text after a space is
    // ignored.
    const Case cases[] = {
        {"4.7.12f3", {4, 7, 12, kVersionFinal, 3}},
        {"5.0.0a1", {5, 0, 0, kVersionAlpha, 1}},
        {"4.7", {4, 7, 0, kVersionFinal, 0}},
        {"4.7.12x3", {4, 7, 12, kVersionExperimental, 0}},
        {"2017.1.0P2", {2017, 1, 0, kVersionPatch, 2}},
        {"3.5.1b9 trailing", {3, 5, 1, kVersionBeta, 9}},
        {"2147483647.0.0f1", {2147483647, 0, 0, kVersionFinal, 1}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Version version;
        EXPECT_TRUE(ParseVersion(version, c.text)) << c.text;
        EXPECT_EQ(c.expected, version) << c.text;
        EXPECT_EQ(0u, ErrorsMentioning(log, "Invalid version")) << c.text;
    }
}

TEST(VersionNumber, MalformedTextReportsWhatWasExpected)
{
    struct Case
    {
        const char* text;
        const char* message;
        Version readSoFar;
    };
    // Parsing fills the version as it goes and a failure does not undo that. 4.x.1f1 stops after
    // the major number, so 4 stays and the rest is 0; in the last case the type f is already
    // stored when its number proves too large.
    const Case cases[] = {
        {"4-7.1f1", "Invalid version provided - separator (.) or end of string expected, got -", {4, 0, 0, 0, 0}},
        {"4.7.1q1", "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q",
         {4, 7, 1, 0, 0}},
        {"4.x.1f1", "Invalid version provided - number digit(0 - 9) or end of string expected, got x", {4, 0, 0, 0, 0}},
        // Numbers past the int32 range are refused rather than wrapped.
        {"4.2147483648.0f1", "Invalid version provided - number too large in 4.2147483648.0f1", {4, 0, 0, 0, 0}},
        {"4.7.1f99999999999", "Invalid version provided - number too large", {4, 7, 1, kVersionFinal, 0}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Version version;
        EXPECT_FALSE(ParseVersion(version, c.text)) << c.text;
        EXPECT_EQ(c.readSoFar, version) << c.text;
        EXPECT_EQ(1u, ErrorsMentioning(log, "Invalid version")) << c.text;
        // Matches part of the entry, so an expected message may be just the beginning of the
        // logged one.
        EXPECT_EQ(1u, ErrorsMentioning(log, c.message)) << c.text;
    }
}

TEST(VersionNumber, OrdersFieldByFieldMajorFirst)
{
    Version alpha, beta, release, later;
    ParseVersion(alpha, "5.0.0a1");
    // The release type is compared before its number, so b9 comes before f1 although 9 is larger
    // than 1.
    ParseVersion(beta, "6.1.2b9");
    ParseVersion(release, "6.1.2f1");
    ParseVersion(later, "6.1.10f1");
    EXPECT_TRUE(alpha < release);
    EXPECT_TRUE(beta < release);
    // The parts compare as numbers: 2 is below 10, while comparing the text would order them the
    // other way.
    EXPECT_TRUE(release < later);
    EXPECT_FALSE(release < release);
    EXPECT_FALSE(later < release);
}
