// A text asset's CSV table, checked as the data builder builds it: one the
// UI kit's byte reader would misread fails the object naming the file and
// the line; a whole one builds with its bytes unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace csv_table_test
{
namespace
{
bool BuildTable(const TemporaryFolder& content, const char* file)
{
    const std::string source = std::string(R"({"objects": [{"class": "TextAsset", "id": 1, "text": ")") + file +
                               R"(", "fields": {"m_Name": "Table"}}]})";
    dynamic_array<uint8_t> bytes(kMemTest);
    return BuildSerializedFileFromJson("q.json", source.c_str(), bytes, content.Path().c_str());
}

TEST(CsvTableTest, ATableTheReaderWouldMisreadFailsTheObjectNamingTheFileAndLine)
{
    const struct
    {
        const char* bytes;
        const char* message;
    } cases[] = {
        {"", "line 1: the table is empty"},
        {"\n\r\n\t", "line 1: the table is empty"},
        {"KEY\nhello\n", "line 1: the header names no language after its key column"},
        {"KEY,English\nhello,\"Hi\n\nthere\n", "line 2: a quoted cell opened in this record is never closed"},
        {"\"KEY,English\n", "line 1: a quoted cell opened in this record is never closed"},
        {"KEY,English,French\r\nhello,Hello,Bonjour\r\nbye,Bye\r\n", "line 3: the record has 2 cells where the header has 3"},
        {"KEY,English\n\"a\nb\",x\nc,d,e\n", "line 4: the record has 3 cells where the header has 2"},
        {"KEY,English,French\nempty,last,\n", "line 2: the record has 2 cells where the header has 3"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.message);
        TemporaryFolder content;
        content.WriteFile("Localization.csv", entry.bytes);
        LogCapture log;
        EXPECT_FALSE(BuildTable(content, "Localization.csv"));
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, std::string("q.json: TextAsset 1: Localization.csv: ") + entry.message);
    }
}

TEST(CsvTableTest, AWholeTableBuildsAndOtherTextFilesAreNotReadAsTables)
{
    TemporaryFolder content;
    // Quoted cells with commas, doubled quotation marks and line breaks; blank lines; a closing comma.
    content.WriteFile("Whole.csv", "KEY,English,French\r\n\r\nhello,\"Hi, \"\"you\"\"\nthere\",Salut\r\n"
                                   "\"bye\",Bye,\"Au revoir\",\nlast,\"\",\"\"");
    content.WriteFile("Notes.txt", "");
    LogCapture log;
    EXPECT_TRUE(BuildTable(content, "Whole.csv"));
    EXPECT_TRUE(BuildTable(content, "Notes.txt"));
    EXPECT_TRUE(log.GetEntries().empty());
}
}
}
