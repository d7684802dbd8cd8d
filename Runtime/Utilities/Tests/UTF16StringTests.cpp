/*
 * Checks the conversions between UTF-8 and UTF-16 and the string class built on them. The table
 * tests run both directions over legal and illegal sequences, and an illegal one must yield a
 * count of zero rather than the part converted so far. The class tests follow who owns the
 * characters: text made from UTF-8 or copied is owned, while an assigned managed string is only
 * viewed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/UTF16String.h"
#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
// Copies the characters into a vector for comparison, using the length because the text may
// contain zeros.
std::vector<uint16_t> Units(const UTF16String& text)
{
    return std::vector<uint16_t>(text.GetText(), text.GetText() + text.GetLength());
}

TEST(ConvertUTF8toUTF16, LegalAndIllegalSequences)
{
    struct Case
    {
        const char* name;
        // A std::string keeps its length, so the case with an embedded zero is passed on whole.
        std::string utf8;
        bool legal;
        std::vector<uint16_t> units;
    };
    // The bytes F0 9F 98 80 encode U+1F600. Subtracting 0x10000 leaves 0xF600; its upper ten bits,
    // 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00. The overlong cases spell a code
    // point in more bytes than it needs, as C0 80 does for zero, and F4 90 80 80 would be
    // 0x110000, one past the last code point.
    const Case cases[] = {
        {"ascii", "abc", true, {'a', 'b', 'c'}},
        {"two bytes", "\xC3\xA9", true, {0x00E9}},
        {"three bytes", "\xE2\x82\xAC", true, {0x20AC}},
        {"last below surrogates", "\xED\x9F\xBF", true, {0xD7FF}},
        {"noncharacter", "\xEF\xBF\xBF", true, {0xFFFF}},
        {"surrogate pair", "a\xF0\x9F\x98\x80z", true, {'a', 0xD83D, 0xDE00, 'z'}},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},
        {"embedded zero", std::string("a\0b", 3), true, {'a', 0, 'b'}},
        {"overlong two bytes", "\xC0\x80", false, {}},
        {"overlong three bytes", "\xE0\x9F\xBF", false, {}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false, {}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"invalid lead", "\xF5\x80\x80\x80", false, {}},
        {"stray continuation", "a\x80", false, {}},
        {"missing continuation", "\xE2\x82x", false, {}},
        {"truncated at the end", "ab\xE2\x82", false, {}},
    };
    for (const Case& c : cases)
    {
        // UTF-8 never needs more UTF-16 units than it has bytes, since four bytes make at most two
        // units.
        std::vector<uint16_t> units(c.utf8.size() + 1, 0xEEEE);
        int32_t count = -1;
        EXPECT_EQ(ConvertUTF8toUTF16(c.utf8.data(), static_cast<int32_t>(c.utf8.size()), units.data(), count), c.legal)
            << c.name;
        // Stops the test on a mismatch, because the next line uses count as the end of a range.
        ASSERT_EQ(count, static_cast<int32_t>(c.units.size())) << c.name;
        EXPECT_EQ(std::vector<uint16_t>(units.begin(), units.begin() + count), c.units) << c.name;
    }
}

TEST(ConvertUTF16toUTF8, LegalSequencesAndLoneSurrogates)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> units;
        bool legal;
        std::string utf8;
    };
    // A high surrogate is legal only directly before a low one, and a low one only directly after
    // a high one; every other arrangement fails with a count of 0.
    const Case cases[] = {
        {"ascii run past four", {'a', 'b', 'c', 'd', 'e', 'f'}, true, "abcdef"},
        {"ascii then two bytes", {'a', 'b', 'c', 'd', 0x00E9}, true, "abcd\xC3\xA9"},
        {"three bytes", {0x20AC}, true, "\xE2\x82\xAC"},
        {"noncharacter", {0xFFFF}, true, "\xEF\xBF\xBF"},
        {"surrogate pair", {'a', 0xD83D, 0xDE00, 'z'}, true, "a\xF0\x9F\x98\x80z"},
        {"highest code point", {0xDBFF, 0xDFFF}, true, "\xF4\x8F\xBF\xBF"},
        {"embedded zero", {'a', 0, 'b'}, true, std::string("a\0b", 3)},
        {"lone high surrogate at the end", {'a', 0xD800}, false, ""},
        {"high surrogate before a letter", {0xD800, 'a'}, false, ""},
        {"lone low surrogate", {'a', 0xDC00, 'b'}, false, ""},
        {"two high surrogates", {0xD800, 0xD800}, false, ""},
    };
    for (const Case& c : cases)
    {
        // Four bytes per unit is ample: a single unit needs at most three, and a surrogate pair
        // needs four for its two units.
        std::vector<char> utf8(c.units.size() * 4 + 1, 'X');
        int32_t count = -1;
        EXPECT_EQ(ConvertUTF16toUTF8(c.units.data(), static_cast<int32_t>(c.units.size()), utf8.data(), count), c.legal)
            << c.name;
        EXPECT_EQ(std::string(utf8.data(), count), c.utf8) << c.name;
    }
}

TEST(UTF16String, ConvertsUTF8IntoAnOwnedBuffer)
{
    UTF16String abc("abc");
    EXPECT_EQ(abc.GetLength(), 3);
    EXPECT_TRUE(abc.OwnsText());
    EXPECT_EQ(Units(abc), (std::vector<uint16_t>{'a', 'b', 'c'}));
    EXPECT_EQ(abc.GetLabel(), kMemUTF16String);

    UTF16String emoji("x\xF0\x9F\x8F\x82", kMemTest);
    EXPECT_EQ(Units(emoji), (std::vector<uint16_t>{'x', 0xD83C, 0xDFC2}));
    EXPECT_EQ(emoji.GetLabel(), kMemTest);

    UTF16String empty("");
    EXPECT_EQ(empty.GetText(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_FALSE(empty.OwnsText());

    // Unlike the empty string above, text that fails to convert has already been given a buffer,
    // so the length is 0 but the object still owns memory.
    UTF16String illegal("ab\xFF");
    EXPECT_EQ(illegal.GetLength(), 0);
    EXPECT_TRUE(illegal.OwnsText());
}

TEST(UTF16String, ViewsAManagedStringWithoutTakingIt)
{
    std::vector<uint16_t> managed = {'h', 'i', 0x4E16};
    {
        UTF16String text("owned first");
        // Replaces the owned text with a pointer to the caller's characters, which must therefore
        // outlive the view.
        text.AssignManagedString(managed.data(), static_cast<int32_t>(managed.size()));
        EXPECT_EQ(text.GetText(), managed.data());
        EXPECT_EQ(text.GetLength(), 3);
        EXPECT_FALSE(text.OwnsText());

        // Copying a view makes an owned copy.
        UTF16String copy(text);
        EXPECT_TRUE(copy.OwnsText());
        EXPECT_NE(copy.GetText(), managed.data());
        EXPECT_EQ(Units(copy), managed);

        UTF16String assigned(kMemTest);
        // Assignment copies the characters but keeps the target's own memory label.
        assigned = text;
        EXPECT_TRUE(assigned.OwnsText());
        EXPECT_EQ(assigned.GetLabel(), kMemTest);
        EXPECT_EQ(Units(assigned), managed);

        // Detaching works on an owned copy as well, and leaves no text behind.
        copy.AssignManagedString(nullptr, 0);
        EXPECT_EQ(copy.GetText(), nullptr);
        EXPECT_FALSE(copy.OwnsText());
    }
    // The view's destruction left the managed characters alone.
    EXPECT_EQ(managed, (std::vector<uint16_t>{'h', 'i', 0x4E16}));
}

TEST(UTF16String, AssignmentCopiesEvenFromItsOwnBuffer)
{
    UTF16String text("abcdef");
    // The source lies inside the buffer being replaced, so it has to be copied before that buffer
    // is freed. Skipping two units and taking three gives cde.
    text.Assign(text.GetText() + 2, 3);
    EXPECT_EQ(Units(text), (std::vector<uint16_t>{'c', 'd', 'e'}));
    text = text;
    EXPECT_EQ(Units(text), (std::vector<uint16_t>{'c', 'd', 'e'}));
    text.Assign(nullptr, 0);
    EXPECT_EQ(text.GetText(), nullptr);
    EXPECT_FALSE(text.OwnsText());
}

TEST(IsASCIIUTF16, EveryUnitBelow128)
{
    const uint16_t ascii[] = {'a', 0, 127};
    const uint16_t wide[] = {'a', 128};
    EXPECT_TRUE(IsASCIIUTF16(ascii, 3));
    EXPECT_FALSE(IsASCIIUTF16(wide, 2));
    // Only the first unit is counted, so the 128 behind it must not matter.
    EXPECT_TRUE(IsASCIIUTF16(wide, 1));
    EXPECT_TRUE(IsASCIIUTF16(nullptr, 0));
}
}
