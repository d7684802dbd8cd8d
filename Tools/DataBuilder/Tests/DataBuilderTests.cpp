#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
std::string OneObject(const char* className, const char* fields)
{
    return std::string("{\"objects\": [{\"class\": \"") + className + "\", \"id\": 1, \"fields\": " + fields + "}]}";
}

TEST(DataBuilderTest, AMalformedSourceFailsWithAMessageNamingTheFileObjectAndField)
{
    struct Case
    {
        std::string source;
        std::string message;
    };
    const std::vector<Case> cases = {
        {OneObject("QualitySettings", "{\"m_QualitySettings\": [{\"nam\": \"Fast\"}]}"),
         "q.json: QualitySettings 1: field \"m_QualitySettings[0].nam\": no such field"},
        {OneObject("QualitySettings", "{\"m_CurrentQuality\": \"high\"}"),
         "q.json: QualitySettings 1: field \"m_CurrentQuality\": expected an integer"},
        {OneObject("QualitySettings", "{\"m_CurrentQuality\": 4294967296}"),
         "q.json: QualitySettings 1: field \"m_CurrentQuality\": integer out of range"},
        {OneObject("QualitySettings", "{\"m_QualitySettings\": [{\"softParticles\": 1}]}"),
         "q.json: QualitySettings 1: field \"m_QualitySettings[0].softParticles\": expected true or false"},
        {OneObject("QualitySettings", "{\"m_QualitySettings\": {\"name\": \"Fast\"}}"),
         "q.json: QualitySettings 1: field \"m_QualitySettings\": expected an array"},
        {OneObject("ResourceManager", "{\"m_Container\": [{\"first\": \"a\", \"second\": {\"fileID\": \"x\"}}]}"),
         "q.json: ResourceManager 1: field \"m_Container[0].second.fileID\": not a reference field or not an integer"},
        {OneObject("ResourceManager", "{\"m_Container\": [{\"first\": \"a\", \"second\": {\"fileID\": 1, \"pathID\": 2}}]}"),
         "q.json: ResourceManager 1: field \"m_Container[0].second.fileID\": file 1 is neither this file (0) nor one of its 0 externals"},
        {"{\"externals\": [\"a\"], \"objects\": [{\"class\": \"ResourceManager\", \"id\": 1, \"fields\": {\"m_Container\": "
         "[{\"first\": \"a\", \"second\": {\"fileID\": 2, \"pathID\": 2}}]}}]}",
         "q.json: ResourceManager 1: field \"m_Container[0].second.fileID\": file 2 is neither this file (0) nor one of its 1 externals"},
        {"{\"objects\": [], \"extrnals\": []}", "q.json: unknown key \"extrnals\""},
        {OneObject("ScriptBehaviour", "{\"m_Script\": {\"fileID\": 0, \"pathID\": 1}}"),
         "q.json: ScriptBehaviour 1: field \"m_Script\": object 1 of \"q\" is no ScriptAsset built before this object"},
        {OneObject("ScriptBehaviour", "{}"), "q.json: ScriptBehaviour 1: field \"m_Script\": a script behaviour names its ScriptAsset"},
        {R"({"objects": [{"class": "ScriptBehaviour", "id": 1, "fields": {"m_Script": {"fileID": 0, "pathID": 2}}},
                         {"class": "ScriptAsset", "id": 2, "fields": {"m_ClassName": "Gone", "m_Namespace": "Game",
                                                                      "m_AssemblyName": "Game.dll"}}]})",
         "q.json: ScriptBehaviour 1: field \"m_Script\": the script class Game.Gone of Game.dll is not registered"},
        {OneObject("Nonsense", "{}"), "q.json: Nonsense 1: no class of that name can be made"},
        {"{\"objects\": [{\"class\": \"QualitySettings\"}]}", "q.json: every object needs a \"class\" name and an integer \"id\""},
        {"{\"objects\": [", "q.json: JSON error at offset"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        LogCapture log;
        dynamic_array<uint8_t> file(kMemTest);
        EXPECT_FALSE(BuildSerializedFileFromJson("q.json", c.source.c_str(), file));
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message.rfind(c.message, 0), 0u) << log.GetEntries()[0].message;
    }
}

TEST(DataBuilderTest, AFolderWithOneMalformedSourceFailsTheBuild)
{
    TemporaryFolder content;
    content.WriteFile("boot.config.json", "{\"frames\": \"3\", \"headless\": null}");
    content.WriteFile("globalgamemanagers.json", OneObject("TimeManager", "{\"m_TimeScale\": true}"));
    TemporaryFolder out;
    LogCapture log;
    EXPECT_FALSE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false));
    EXPECT_TRUE(log.HasMessage("globalgamemanagers.json: TimeManager 1: field \"m_TimeScale\": expected a number"));
}

// The written file loads back with the given fields and, elsewhere, the class's defaults.
TEST(DataBuilderTest, WrittenFieldsLoadBackOverTheDefaultsWithTheirReferences)
{
    const char* source = R"({"objects": [
        {"class": "QualitySettings", "id": 1, "fields": {"m_CurrentQuality": 1,
            "m_QualitySettings": [{"lodBias": 0.5}, {"name": "Sharp", "antiAliasing": 4}]}},
        {"class": "ResourceManager", "id": 2, "fields": {"m_Container": [
            {"first": "boards/red", "second": {"fileID": 0, "pathID": 3}}]}},
        {"class": "PreloadData", "id": 3, "fields": {"m_Name": "Red", "m_Dependencies": ["level0"]}}]})";
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("assets.json", source, bytes));
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("assets", std::string(bytes.begin(), bytes.end()));

    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
    auto load = [&](int64_t id) { return Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), id)); };
    auto* quality = static_cast<QualitySettings*>(load(1));
    auto* resources = static_cast<ResourceManager*>(load(2));
    auto* red = static_cast<PreloadData*>(load(3));
    ASSERT_TRUE(quality != nullptr && resources != nullptr && red != nullptr);

    ASSERT_EQ(quality->GetLevels().size(), 2u);
    EXPECT_EQ(quality->GetCurrentIndex(), 1);
    EXPECT_EQ(quality->GetLevels()[0].name, "Very Low") << "the default level of that index";
    EXPECT_FLOAT_EQ(quality->GetLevels()[0].lodBias, 0.5f);
    EXPECT_EQ(quality->GetLevels()[0].particleRaycastBudget, 4);
    EXPECT_EQ(quality->GetLevels()[1].name, "Sharp");
    EXPECT_EQ(quality->GetLevels()[1].antiAliasing, 4);
    EXPECT_EQ(quality->GetLevels()[1].particleRaycastBudget, 16) << "the \"Low\" default";
    EXPECT_EQ(red->GetName(), std::string("Red"));
    ASSERT_EQ(red->m_Dependencies.size(), 1u);

    SetGameManagerAt(kResourceManagerSlot, resources);
    EXPECT_EQ(LoadResourceOfClass(core::string("Boards/Red"), PreloadData::s_ClassTypeRecord), red);
    SetGameManagerAt(kResourceManagerSlot, nullptr);
    for (Object* object : {static_cast<Object*>(quality), static_cast<Object*>(resources), static_cast<Object*>(red)})
        DestroyAndFreeObject(object);
    DestroyPersistentManager();
}
TEST(DataBuilderTest, ATexturesPNGIsDecodedIntoRGBA32WithMipsAndABadOneFailsTheObject)
{
    const char* source = R"({"objects": [{"class": "Texture2D", "id": 1, "png": "Textures/FenraSplash-cube.png",
                                           "fields": {"m_Name": "Cube"}}]})";
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("textures.json", source, bytes, FENRA_CONTENT_FOLDER));
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("textures", std::string(bytes.begin(), bytes.end()));
    {
        ScopedAsyncReadManager reads;
        CreatePersistentManager();
        ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
        auto* texture = static_cast<Texture2D*>(
            Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), 1)));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(std::string(texture->GetName()), "Cube");
        EXPECT_EQ(texture->GetDataWidth(), 128);
        EXPECT_EQ(texture->GetDataHeight(), 128);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
        ASSERT_NE(texture->GetImageData(), nullptr);
        EXPECT_EQ(texture->GetImageData()->GetMipCount(), 8);
        // The cube's front face at the centre; the corners are transparent.
        const uint8_t* pixels = const_cast<TextureImageData*>(texture->GetImageData())->GetImageData(0);
        EXPECT_EQ(std::vector<uint8_t>(pixels + (64 * 128 + 64) * 4, pixels + (64 * 128 + 64) * 4 + 4),
                  (std::vector<uint8_t>{232, 232, 232, 255}));
        EXPECT_EQ(pixels[3], 0);
        DestroyAndFreeObject(texture);
        DestroyPersistentManager();
    }

    struct Case
    {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [{"class": "Texture2D", "id": 1, "png": "Textures/none.png"}]})",
         "t.json: Texture2D 1: Textures/none.png: cannot be read"},
        {R"({"objects": [{"class": "Texture2D", "id": 1, "png": "boot.config.json"}]})",
         "t.json: Texture2D 1: boot.config.json: not a PNG image"},
        {R"({"objects": [{"class": "Texture2D", "id": 1, "png": 7}]})", "t.json: Texture2D 1: \"png\" names the image file"},
        {R"({"objects": [{"class": "Mesh", "id": 1, "png": "Textures/FenraSplash-cube.png"}]})",
         "t.json: Mesh 1: unknown key \"png\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        LogCapture log;
        dynamic_array<uint8_t> file(kMemTest);
        EXPECT_FALSE(BuildSerializedFileFromJson("t.json", c.source, file, FENRA_CONTENT_FOLDER));
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message.rfind(c.message, 0), 0u) << log.GetEntries()[0].message;
    }
}
} // namespace
