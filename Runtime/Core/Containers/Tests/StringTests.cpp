#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/String.h"

namespace
{
bool TextLivesInside(const core::string& s)
{
    const char* text = s.c_str();
    const char* object = reinterpret_cast<const char*>(&s);
    return text >= object && text < object + sizeof(s);
}

const char kTwentyChars[] = "abcdefghijklmnopqrst";
}

TEST(String, FifteenCharactersStayInlineAndSixteenTakeABlockWithTheLabel)
{
    core::string fifteen("123456789012345", kMemTest);
    EXPECT_TRUE(fifteen.is_inline());
    EXPECT_TRUE(TextLivesInside(fifteen));
    EXPECT_EQ(15u, fifteen.capacity());

    core::string sixteen("1234567890123456", kMemTest);
    EXPECT_FALSE(sixteen.is_inline());
    EXPECT_FALSE(TextLivesInside(sixteen));
    EXPECT_EQ(16u, sixteen.capacity());
    EXPECT_EQ(kMemTest, sixteen.get_memory_label());
    EXPECT_EQ('\0', sixteen.c_str()[16]);

    EXPECT_EQ(kMemString, core::string("x").get_memory_label());
    EXPECT_EQ(kMemString, core::string().get_memory_label());
}

TEST(String, AssigningAPartOfItselfMovesTheTextWithoutAllocating)
{
    core::string s(kTwentyChars);
    const char* block = s.c_str();
    s.assign(s.c_str() + 5, 100); // longer than what is left: cut to the text's end
    EXPECT_EQ(block, s.c_str());
    EXPECT_EQ(core::string("fghijklmnopqrst"), s);
    EXPECT_EQ(20u, s.capacity());

    core::string small("hello");
    small.assign(small.c_str() + 1, 3);
    EXPECT_EQ(core::string("ell"), small);
}

TEST(String, CopiesOfAnExternalReferenceReferToTheSameCharacters)
{
    static const char kText[] = "a literal well past fifteen characters";
    core::string reference(kMemTest);
    reference.assign_external(kText);
    EXPECT_TRUE(reference.is_external());
    EXPECT_EQ(kText, reference.c_str());
    EXPECT_EQ(std::strlen(kText), reference.size());
    EXPECT_EQ(reference.size(), reference.capacity());

    core::string copy(reference);
    EXPECT_TRUE(copy.is_external());
    EXPECT_EQ(kText, copy.c_str());

    core::string assigned(kMemSerialization);
    assigned = "owned text";
    assigned = reference;
    EXPECT_TRUE(assigned.is_external());
    EXPECT_EQ(kText, assigned.c_str());
    EXPECT_EQ(kMemSerialization, assigned.get_memory_label());

    // Writable access copies the characters into storage of the string's own label.
    char* writable = assigned.data();
    EXPECT_NE(kText, writable);
    EXPECT_FALSE(assigned.is_external());
    EXPECT_EQ(kMemSerialization, assigned.get_memory_label());
    EXPECT_STREQ(kText, writable);
}

TEST(String, ChangingAnExternalReferenceNeverWritesTheReferencedCharacters)
{
    char buffer[] = "external buffer text";
    const core::string original(buffer);

    core::string s;
    s.assign_external(buffer);
    s.append("!", 1);
    EXPECT_EQ(core::string("external buffer text!"), s);

    s.assign_external(buffer);
    s.erase(0, 9);
    EXPECT_EQ(core::string("buffer text"), s);

    s.assign_external(buffer);
    s.resize(8);
    EXPECT_EQ(core::string("external"), s);
    EXPECT_TRUE(s.is_inline());

    s.assign_external(buffer);
    s.assign(buffer + 9, 6);
    EXPECT_EQ(core::string("buffer"), s);

    EXPECT_EQ(original, core::string(buffer));
}

TEST(String, AppendingDoublesTheCapacityWhenThatSuffices)
{
    // A heap string doubles each time it runs out of room.
    core::string s("0123456789abcdef");
    std::vector<size_t> capacities;
    for (int i = 0; i < 60; ++i)
    {
        s.push_back('x');
        if (capacities.empty() || capacities.back() != s.capacity())
            capacities.push_back(s.capacity());
    }
    EXPECT_EQ((std::vector<size_t>{32, 64, 128}), capacities);
    EXPECT_EQ(76u, s.size());

    // A full inline string grows to twice its capacity, or exactly to the new length.
    struct Case
    {
        const char* appended;
        size_t expectedCapacity;
    };
    const Case cases[] = {
        {"x", 30},
        {"0123456789abcd", 30},         // new length 29
        {"0123456789abcdef", 31},       // new length 31: exactly that
        {"0123456789abcdefghij", 35},   // new length 35
    };
    for (const Case& c : cases)
    {
        core::string full("123456789012345");
        full.append(c.appended);
        EXPECT_EQ(c.expectedCapacity, full.capacity()) << c.appended;
        EXPECT_EQ(15 + std::strlen(c.appended), full.size());
    }
}

TEST(String, ReallocatingAHeapStringToFifteenOrLessMovesItBackInline)
{
    core::string s(kTwentyChars, kMemTest);
    s.resize(10);
    s.reallocate_storage(15);
    EXPECT_TRUE(s.is_inline());
    EXPECT_TRUE(TextLivesInside(s));
    EXPECT_EQ(core::string("abcdefghij"), s);

    s.reallocate_storage(40);
    EXPECT_EQ(40u, s.capacity());
    EXPECT_EQ(core::string("abcdefghij"), s);

    s.deallocate();
    EXPECT_TRUE(s.is_inline());
    EXPECT_TRUE(s.empty());
}

TEST(String, AppendingAStringToItselfGivesTheTextTwice)
{
    core::string small("abc");
    small.append(small);
    EXPECT_EQ(core::string("abcabc"), small);

    // The block moves while the text is read from it.
    core::string large("0123456789abcdef");
    large += large;
    EXPECT_EQ(core::string("0123456789abcdef0123456789abcdef"), large);

    core::string part("0123456789abcdef");
    part.append(part.c_str() + 10, 6);
    EXPECT_EQ(core::string("0123456789abcdefabcdef"), part);

    core::string inserted("0123456789abcdef");
    inserted.insert(2, inserted.c_str() + 10, 3);
    EXPECT_EQ(core::string("01abc23456789abcdef"), inserted);
}

TEST(String, MovesTakeTheBlockOnlyBetweenStringsOfOneLabel)
{
    core::string source(kTwentyChars, kMemTest);
    const char* block = source.c_str();
    core::string moved(std::move(source));
    EXPECT_EQ(block, moved.c_str());
    EXPECT_EQ(kMemTest, moved.get_memory_label());
    EXPECT_TRUE(source.empty());

    core::string otherLabel(kMemSerialization);
    otherLabel = std::move(moved);
    EXPECT_NE(block, otherLabel.c_str());
    EXPECT_EQ(kMemSerialization, otherLabel.get_memory_label());
    EXPECT_EQ(core::string(kTwentyChars), otherLabel);

    std::vector<core::string> list;
    for (int i = 0; i < 40; ++i)
        list.push_back(core::string(kTwentyChars) + (i % 2 ? "odd" : "even"));
    EXPECT_EQ(core::string("abcdefghijklmnopqrstodd"), list[39]);
}

TEST(String, SearchAndEdit)
{
    const core::string s("one two one two");
    EXPECT_EQ(0u, s.find("one"));
    EXPECT_EQ(8u, s.find("one", 1));
    EXPECT_EQ(core::string::npos, s.find("three"));
    EXPECT_EQ(core::string::npos, s.find("one", 100));
    EXPECT_EQ(4u, s.find('t'));
    EXPECT_EQ(12u, s.rfind("two"));
    EXPECT_EQ(4u, s.rfind("two", 11));
    EXPECT_EQ(12u, s.rfind('t'));
    EXPECT_EQ(core::string::npos, s.rfind('z'));

    core::string labelled("path/to/file.txt", kMemTest);
    core::string tail = labelled.substr(8);
    EXPECT_EQ(core::string("file.txt"), tail);
    EXPECT_EQ(kMemTest, tail.get_memory_label());
    EXPECT_EQ(core::string("to"), labelled.substr(5, 2));
    EXPECT_TRUE(labelled.substr(100).empty());

    labelled.erase(4, 3);
    EXPECT_EQ(core::string("path/file.txt"), labelled);
    labelled.erase(9);
    EXPECT_EQ(core::string("path/file"), labelled);
    labelled.erase(100, 2);
    EXPECT_EQ(core::string("path/file"), labelled);
    labelled.insert(0, "/");
    EXPECT_EQ(core::string("/path/file"), labelled);
}

TEST(String, ComparesBytewiseWithTheShorterFirst)
{
    EXPECT_TRUE(core::string("abc") == "abc");
    EXPECT_TRUE("abc" == core::string("abc"));
    EXPECT_TRUE(core::string("abc") != "abd");
    EXPECT_FALSE(core::string("abc") == core::string("abc\0", 4, kMemString));
    EXPECT_TRUE(core::string("ab") < core::string("abc"));
    EXPECT_TRUE(core::string("abc") < core::string("abd"));
    EXPECT_FALSE(core::string("abc") < core::string("abc"));
    EXPECT_TRUE(core::string("z") < core::string("\x80"));
    EXPECT_TRUE(core::string("b") > "a");

    std::map<core::string, int> sorted{{"b", 2}, {"a", 1}, {"ab", 3}};
    EXPECT_EQ(core::string("a"), sorted.begin()->first);
    EXPECT_EQ(core::string("ab"), std::next(sorted.begin())->first);
}

TEST(String, ConcatenationTakesTheLabelOfItsStringOperand)
{
    core::string left("left-", kMemTest);
    core::string right("right", kMemSerialization);

    core::string both = left + right;
    EXPECT_EQ(core::string("left-right"), both);
    EXPECT_EQ(kMemTest, both.get_memory_label());

    core::string withText = right + " side";
    EXPECT_EQ(core::string("right side"), withText);
    EXPECT_EQ(kMemSerialization, withText.get_memory_label());

    core::string textFirst = "the " + right;
    EXPECT_EQ(core::string("the right"), textFirst);
    EXPECT_EQ(kMemSerialization, textFirst.get_memory_label());
}
