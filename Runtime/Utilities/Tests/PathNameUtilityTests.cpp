/*
 * Pins the exact results of helpers for paths, string splitting and trimming, and GUID text,
 * mostly through small tables of input and expected output. Most cases sit at the borders of a
 * rule: empty strings, doubled or trailing separators, dots in folder names. The GUID tests check
 * the digit order on a fixed value and then the properties of freshly created ones.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringSplit.h"

namespace
{
struct TextCase
{
    const char* input;
    const char* expected;
};

// Runs one string function over a table. EXPECT lets the remaining cases run after a failure, and
// the quoted input makes an empty string visible in the message.
void ExpectEach(core::string (*function)(const core::string&), std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases)
        EXPECT_EQ(function(c.input), c.expected) << "input: \"" << c.input << "\"";
}

// Of the separators at the joint at most one is dropped, so "a/" and "//b" give "a//b". An empty
// side adds no separator.
TEST(PathNames, AppendPathNameJoinsWithOneSeparator)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"},
        {"", "b", "b"},      {"a", "", "a"},    {"a/", "//b", "a//b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppendPathName(c.path, c.name), c.expected) << c.path << " + " << c.name;

    // The old content must be replaced, not appended to.
    core::string out("old");
    AppendPathNameInto("x", "y", out);
    EXPECT_EQ(out, "x/y");
    EXPECT_EQ(AppendPathNameExtension("file", "txt"), "file.txt");
    EXPECT_EQ(AppendPathNameExtension("file", ""), "file");
}

TEST(PathNames, Extensions)
{
    // A dot counts only after the last slash, so "a.b/c" has no extension. A leading dot does
    // count: ".config" is all extension, and deleting that leaves an empty string.
    ExpectEach(GetPathNameExtension, {{"a.b/c", ""}, {"archive.tar.gz", "gz"}, {".config", "config"}, {"name.", ""}, {"plain", ""}});
    ExpectEach(DeletePathNameExtension,
               {{"dir.old/file", "dir.old/file"}, {"archive.tar.gz", "archive.tar"}, {".config", ""}, {"a/b.c", "a/b"}});
}

TEST(PathNames, Components)
{
    ExpectEach(GetLastPathNameComponent, {{"a/b/c", "c"}, {"c", "c"}, {"a/", ""}});
    // A trailing slash is ignored, so "a/b/c/" gives "a/b", and a doubled separator goes as a
    // whole. The root stays as "/" when a name followed it; a path of slashes alone becomes empty.
    ExpectEach(DeleteLastPathNameComponent, {{"a/b/c", "a/b"}, {"a/b/c/", "a/b"}, {"a//b", "a"}, {"/a", "/"}, {"//a", "/"},
                                             {"a", ""}, {"/", ""}, {"", ""}, {"///", ""}});
    ExpectEach(DeleteFirstPathNameComponent, {{"a/b/c", "b/c"}, {"a", ""}, {"/a", "a"}});
    // Only a single leading slash with text after it is removed; "/" and "//a" stay as they are.
    ExpectEach(StripLeadingSlash, {{"/a", "a"}, {"/", "/"}, {"//a", "//a"}, {"a", "a"}});
}

TEST(PathNames, SkipPathPrefix)
{
    const char* path = "/data/level0";
    // With true, a path that does not start with the prefix comes back whole, including its
    // leading slash. With false, the prefix may sit inside the path, and leading slashes of the
    // remainder are dropped even when nothing matched.
    EXPECT_STREQ(SkipPathPrefix(path, "/data", 5, true), "level0");
    EXPECT_STREQ(SkipPathPrefix(path, "/other", 6, true), path);
    EXPECT_STREQ(SkipPathPrefix("x/data//y", "data", 4, false), "y");
    EXPECT_STREQ(SkipPathPrefix("/y", "missing", 7, false), "y");
}

TEST(PathNames, RebasePathMovesOnlyPathsBelowTheOldBase)
{
    // Backslashes in the path match slashes in the base, and the result uses slashes.
    EXPECT_EQ(RebasePath("old\\base\\file.txt", "old/base", "new"), "new/file.txt");
    EXPECT_EQ(RebasePath("old/base", "old/base", "new"), "new");
    EXPECT_EQ(RebasePath("old/base/x", "old/base/", "new/"), "new/x");
    // A path outside the base is not cut by the base's length.
    EXPECT_EQ(RebasePath("other/file.txt", "old/base", "new"), "");
    // The match must end at a separator: "baseline" starts with "base" but is a different folder,
    // so the result is empty.
    EXPECT_EQ(RebasePath("old/baseline/x", "old/base", "new"), "");
    EXPECT_EQ(RebasePath("old", "old/base", "new"), "");
}

TEST(PathNames, Backslashes)
{
    core::string path("a\\b\\c");
    ReplaceBackslashesWithSlashes(path);
    EXPECT_EQ(path, "a/b/c");
    // An array, not a pointer to a literal, because the text is changed in place.
    char buffer[] = "x\\y";
    ReplaceBackslashesInCString(buffer);
    EXPECT_STREQ(buffer, "x/y");
}

TEST(StringSplit, DropsEmptyPiecesAndHonoursTheLimit)
{
    // Wraps each piece in brackets so that piece borders, and any empty piece, show in the
    // compared text.
    auto pieces = [](const char* text, int maxParts) {
        dynamic_array<core::string> out;
        Split(text, ',', out, maxParts);
        core::string joined;
        for (const core::string& piece : out)
            joined += "[" + piece + "]";
        return joined;
    };
    // A limit of 0 means no limit. Otherwise the last allowed piece keeps the rest of the text
    // with its separators, and empty pieces do not use up the limit.
    EXPECT_EQ(pieces(",a,,b,", 0), "[a][b]");
    EXPECT_EQ(pieces("a,b,c", 1), "[a,b,c]");
    EXPECT_EQ(pieces("a,b,c", 2), "[a][b,c]");
    EXPECT_EQ(pieces("a,,b,c", 2), "[a][b,c]");
    EXPECT_EQ(pieces("a,b", 5), "[a][b]");
    EXPECT_EQ(pieces("", 0), "");

    // The 5 is the length of the text, passed explicitly.
    dynamic_array<core::string> lines = SplitString("1\n\n2\n", 5, '\n');
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], "2");
}

TEST(StringSplit, Trim)
{
    EXPECT_EQ(Trim("  a b \t", " \t"), "a b");
    EXPECT_EQ(Trim("xxxx", "x"), "");
    // With no characters to trim, the text stays whole.
    EXPECT_EQ(Trim("abc", ""), "abc");
}

TEST(GUID, TextPutsEachWordsLowestNibbleFirst)
{
    GUID guid = {{0x12345678u, 0u, 0u, 0xFFFFFFFFu}};
    // Ordinary hex would print word 0 as 12345678; starting from its lowest nibble gives 87654321.
    // The literal is split after two words, 16 digits.
    EXPECT_EQ(GUIDToString(guid), "8765432100000000" "00000000ffffffff");
}

TEST(GUID, FreshGUIDsAreVersion4AndDistinct)
{
    GUID first, second;
    CreateGUID(first);
    CreateGUID(second);
    EXPECT_FALSE(first == second);
    // Byte 6 (the high byte of word 1's low half) carries the version.
    EXPECT_EQ((first.data[1] >> 20) & 0xF, 4u);
    // Four words of eight digits each make 32 characters, without dashes.
    EXPECT_EQ(GUIDToString(first).size(), 32u);
}
}
