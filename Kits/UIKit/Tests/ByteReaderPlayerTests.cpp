// The byte reader's lines, CSV records and key=value tables, read from UTF-8
// bytes in the running player's managed runtime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/UIKit/ByteReader.h"
#include "Kits/UIKit/Tests/InterfaceScene.h"

namespace uikit_test
{
namespace
{
using Records = std::vector<std::vector<std::string>>;

// Encodes the managed string's UTF-16 units as UTF-8, so that expectations can be plain byte
// strings and a mismatch prints readably.
std::string Utf8(orrery::String* text)
{
    std::string out;
    for (int32_t i = 0; i < text->GetLength(); ++i)
    {
        char32_t c = text->GetChars()[i];
        // A surrogate pair takes two units, hence the extra step of the index: D83D DE00 joins to
        // 1F600 and comes out as F0 9F 98 80. A high surrogate at the very end has no partner and
        // is encoded by itself in three bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text->GetLength())
            c = 0x10000 + ((c - 0xD800) << 10) + (text->GetChars()[++i] - 0xDC00);
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
            out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        else
            out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
}

FenraUI::ByteReader* Reader(const std::string& bytes)
{
    // The array is exactly as long as the input with no terminator added, so the reader has to
    // find the end from the length.
    auto* array = orrery::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    auto* reader = orrery::New<FenraUI::ByteReader>();
    reader->Construct(array);
    return reader;
}

Records ReadAll(FenraUI::ByteReader* reader)
{
    Records records;
    // Null from ReadCsv ends the loop, so empty data yields no records at all, which the last case
    // below expects.
    while (orrery::List<orrery::String*>* cells = reader->ReadCsv())
    {
        records.emplace_back();
        for (orrery::String* cell : *cells)
            records.back().push_back(Utf8(cell));
    }
    return records;
}

class ByteReaderPlayerTest : public testing::Test
{
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no managed object
    // is created without a running scene.
    void SetUp() override { ASSERT_TRUE(m_Scene.Start()) << m_Scene.Error(); }
    InterfaceScene m_Scene;
};

TEST_F(ByteReaderPlayerTest, CsvRecordsFollowTheQuotingAndLineRules)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Records records;
    };
    // Escapes are resolved by C++ first: "\\n" hands the reader a backslash and an n, which must
    // come back as a real line break, while "\n" is a line break already in the input.
    const Case cases[] = {
        {"header and row", "KEY,English,French\nhello,Hello,Bonjour\n",
         {{"KEY", "English", "French"}, {"hello", "Hello", "Bonjour"}}},
        {"quoted comma and doubled quote", "a,\"b, \"\"c\"\"\",d", {{"a", "b, \"c\"", "d"}}},
        {"quoted cell over two lines", "a,\"one\ntwo\",z\nnext", {{"a", "one\ntwo", "z"}, {"next"}}},
        {"a blank line inside a quoted cell is kept", "\"one\n\ntwo\"", {{"one\n\ntwo"}}},
        {"line-break escape", "a,x\\ny", {{"a", "x\ny"}}},
        {"no empty last cell after a final comma", "a,b,", {{"a", "b"}}},
        {"a closing quote at the line's end ends the record", "a,\"b\"\nc", {{"a", "b"}, {"c"}}},
        {"control bytes and blank lines before a record", "\r\n\r\n\ta,b", {{"a", "b"}}},
        {"CR LF line ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"UTF-8 text", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87,\xF0\x9F\x98\x80", {{"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "\xF0\x9F\x98\x80"}}},
        {"an unclosed quoted cell at the end", "a,\"open", {{"a", "open"}}},
        {"empty data", "", {}},
    };
    // The expectation doesn't stop the loop, so one run reports each failing case by its name.
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(Reader(c.bytes)), c.records) << c.name;
}

TEST_F(ByteReaderPlayerTest, LinesSkipControlBytesAndKeyValueTablesKeepTheLastOfAKey)
{
    // A hex escape in C++ takes in every hex digit after it; "\x01three" works because t is not
    // one, but a word starting with a to f would be swallowed.
    FenraUI::ByteReader* lines = Reader("one\r\ntwo\n\n\x01three");
    EXPECT_EQ(Utf8(lines->ReadLine()), "one");
    EXPECT_EQ(Utf8(lines->ReadLine()), "two");
    EXPECT_EQ(Utf8(lines->ReadLine()), "three");
    EXPECT_EQ(lines->ReadLine(), nullptr);
    EXPECT_FALSE(lines->get_canRead());

    FenraUI::ByteReader* table =
        Reader("// a comment\nkey = value \nno equals sign\n=no key\nno value=\nbreak=a\\nb\nkey=again\nsum=1=2");
    orrery::Dictionary<orrery::String*, orrery::String*>* values = table->ReadKeyValues();
    // Of the eight lines, the comment and those lacking an equals sign, a key or a value are
    // dropped. Four remain, and "key" occurs twice, which makes 3. That count also shows the space
    // before the equals sign is trimmed, since "key " would otherwise be a fourth entry.
    EXPECT_EQ(values->get_Count(), 3);
    EXPECT_EQ(Utf8(values->get_Item(orrery::String::New("key"))), "again");
    EXPECT_EQ(Utf8(values->get_Item(orrery::String::New("break"))), "a\nb");
    // Only the first equals sign divides a line; later ones belong to the value.
    EXPECT_EQ(Utf8(values->get_Item(orrery::String::New("sum"))), "1=2");

    // A null array behaves like empty data, yet the results differ: ReadCsv gives null, while
    // ReadKeyValues gives an empty table that callers can query.
    FenraUI::ByteReader* none = orrery::New<FenraUI::ByteReader>();
    none->Construct(nullptr);
    EXPECT_EQ(none->ReadCsv(), nullptr);
    EXPECT_EQ(none->ReadKeyValues()->get_Count(), 0);
}
}
}
