// The game's content as the data builder program builds it: a copy of the
// content folder with one reference of the game's documents broken fails the
// build, naming the file, the object and the field path.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "Tests/Support/DataBuilderProgram.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of every member whose name ends with the suffix, in the value however deep.
void CollectTexts(const rapidjson::Value& value, const std::string& suffix, std::set<std::string>& texts)
{
    if (value.IsArray())
        for (const rapidjson::Value& element : value.GetArray())
            CollectTexts(element, suffix, texts);
    if (!value.IsObject())
        return;
    for (const auto& member : value.GetObject())
    {
        const std::string name = member.name.GetString();
        // An option's or a toggle group's preference key names a stored preference, not a text.
        if (member.value.IsString() && name != "preferenceKey" && name != "prefKey" && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            texts.insert(member.value.GetString());
        CollectTexts(member.value, suffix, texts);
    }
}

rapidjson::Document ReadContentDocument(const char* file)
{
    rapidjson::Document document;
    document.Parse(ReadWhole(std::filesystem::path(FENRA_CONTENT_DIR) / file).c_str());
    return document;
}

struct BrokenReference
{
    const char* file;
    // The text just before the reference's path id, first found in the file.
    const char* marker;
    const char* pathID;
    // The object's class in the message, the field path and what is wrong.
    const char* objectClass;
    const char* field;
    const char* problem;
};

TEST(GameContentBuildTest, ABrokenReferenceInACopyOfTheGameContentFailsTheBuildNamingFileObjectAndField)
{
    const BrokenReference cases[] = {
        {"Game/level1.json", R"("modes": [{"fileID": 0, "pathID": )", "99999", "ScriptBehaviour", "modes[0]",
         "this file has no object 99999"},
        {"Game/level1.json", R"("m_Sprite": {"fileID": 3, "pathID": )", "99999", "SpriteRenderer", "m_Sprite",
         "\"sharedassets1.assets\" has no object 99999"},
        // Object 1 of the scene is its first data asset, a score event.
        {"Game/level1.json", R"("stats": {"fileID": 0, "pathID": )", "1", "ScriptBehaviour", "stats",
         "object 1 of this file is a ScoreEvent, not a CharacterStats"},
        {"Game/sharedassets1.assets.json", R"("m_RD": {"texture": {"fileID": 0, "pathID": )", "1", "Sprite",
         "m_RD.texture", "object 1 of this file is a PreloadData, not a Texture2D"},
    };
    for (const BrokenReference& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + ": " + c.field);
        TemporaryFolder root;
        const std::filesystem::path content = root / "Content";
        std::filesystem::copy(FENRA_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        std::string text = ReadWhole(content / c.file);
        const size_t at = text.find(c.marker);
        ASSERT_NE(at, std::string::npos);
        const size_t number = at + std::strlen(c.marker);
        text.replace(number, text.find('}', number) - number, c.pathID);
        // The object whose field it is: the id written first on its line.
        const size_t line = text.rfind('\n', at) + 1;
        const size_t id = text.find("\"id\": ", line) + 6;
        const std::string objectID = text.substr(id, text.find_first_of(",}", id) - id);
        std::ofstream(content / c.file, std::ios::binary | std::ios::trunc) << text;

        std::string output;
        EXPECT_EQ(RunDataBuilderProgram({content, root / "Data"}, output), 1);
        const std::string expected = std::string(c.file) + ": " + c.objectClass + " " + objectID + ": field \"" +
                                     c.field + "\": " + c.problem;
        EXPECT_NE(output.find(expected), std::string::npos) << "expected: " << expected << "\n" << output;
    }
}

// The localization keys that the game scene's objects name are rows of the main table (the sound events they
// name are checked against the bank by GameSoundBankTests.cpp).
TEST(GameContentBuildTest, EveryLocalizationKeyOfTheGameSceneIsInItsTable)
{
    const rapidjson::Document scene = ReadContentDocument("Game/level1.json");
    ASSERT_FALSE(scene.HasParseError());
    std::set<std::string> keys;
    CollectTexts(scene["objects"], "Key", keys);
    ASSERT_GE(keys.size(), 10u);

    std::set<std::string> rows;
    std::istringstream table(ReadWhole(std::filesystem::path(FENRA_CONTENT_DIR) / "Game/Localization/Localization.csv"));
    for (std::string line; std::getline(table, line);)
        rows.insert(line.substr(0, line.find(',')));
    for (const std::string& key : keys)
        EXPECT_EQ(rows.count(key), 1u) << "no localization row " << key;
}
}
