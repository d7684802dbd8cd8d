/*
 * Feeds JSON documents to the data builder and checks both sides of its work: a bad document makes
 * the build return false with a log message that locates the fault, and a good one gives bytes
 * that the engine's own loader reads back. The error tests are tables of source and expected
 * message, run through BuildSerializedFileFromJson for one document or BuildDataFolder for a
 * folder of them. The round-trip tests write or build the file into a temporary folder, create the
 * persistent manager, load the file completely, find objects by path and id, and destroy those
 * objects before the manager. The persistent manager and the graphics caps are shared by the whole
 * process, so what one test leaves in them reaches the next.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedSerializationClasses.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
// Every logged message, one a line, for a failure's report.
std::string AllMessages(const LogCapture& log)
{
    std::string text;
    for (const auto& entry : log.GetEntries())
        text += entry.message + "\n";
    return text;
}

// Pastes both arguments into the JSON unescaped, so fields must be a whole JSON value, braces
// included; a duplicate key or a bad byte in it reaches the parser as written. The id is fixed at
// 1, which is why the expected messages read "QualitySettings 1" or "Sprite 1". For example,
// ("Nonsense", "{}") gives {"objects": [{"class": "Nonsense", "id": 1, "fields": {}}]}.
std::string OneObject(const char* className, const char* fields)
{
    return std::string("{\"objects\": [{\"class\": \"") + className + "\", \"id\": 1, \"fields\": " + fields + "}]}";
}

TEST(DataBuilderTest, AMalformedSourceFailsWithAMessageNamingTheFileObjectAndField)
{
    struct Case
    {
        std::string source;
        // Compared as a prefix, so a case can stop where the parser's own wording begins, as "not
        // JSON: " does.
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
        {"{\"objects\": [", "q.json: line 1: not JSON: "},
        {"{\"objects\": [],\n \"externals\": [], \"objects\": []}", "q.json: line 2: the key \"objects\" appears twice in one object"},
        {OneObject("PreloadData", "{\"m_Name\": \"a\",\n\n \"m_Name\": \"b\"}"),
         "q.json: line 3: the key \"m_Name\" appears twice in one object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        LogCapture log;
        dynamic_array<uint8_t> file(kMemTest);
        EXPECT_FALSE(BuildSerializedFileFromJson("q.json", c.source.c_str(), file));
        // Exactly one message is allowed, so a fault must not set off further reports. This is an
        // ASSERT because the next line reads entry 0, which an empty log does not have.
        ASSERT_EQ(log.GetEntries().size(), 1u);
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with", and anything else gives npos.
        EXPECT_EQ(log.GetEntries()[0].message.rfind(c.message, 0), 0u) << log.GetEntries()[0].message;
    }
}

// Content a careless or hostile author may write: each is refused naming the
// file, the object and the field, and nothing crashes on it.
TEST(DataBuilderTest, BadContentIsABuildErrorNamingTheFileObjectAndField)
{
    // Balanced brackets, so depth is the only thing wrong with the text. A parser that recursed
    // once per level without a limit would risk running out of stack at 200000 levels; the builder
    // has to stop at 512.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // 100 levels lies between the two limits: under the parser's 512, so the text is read, and
    // over the 64 allowed in the fields of an atlas or font, so it is that check which answers.
    const std::string shallow = std::string(100, '[') + std::string(100, ']');
    struct Case
    {
        std::string source;
        std::string message;
    };
    // The parent loops cover a Transform that is its own father and two that name each other; the
    // second is reported once, on the Transform listed first. 1e39 fits a double but passes the
    // largest float, about 3.4e38. "\xc3" opens a two-byte UTF-8 sequence that the closing
    // quotation mark cuts off, and "\xed\xa0\x80" would encode a surrogate, which UTF-8 forbids.
    // In the last case the renderer's index 0 picks the lightmap to be baked, while its mesh does
    // not ask for "lightmapUVs"; the error names the renderer, not the mesh.
    const std::vector<Case> cases = {
        {R"({"objects": [{"class": "Transform", "id": 2, "fields": {"m_Father": {"fileID": 0, "pathID": 2}}}]})",
         "q.json: Transform 2: field \"m_Father\": the Transform is its own ancestor"},
        {R"({"objects": [{"class": "Transform", "id": 2, "fields": {"m_Father": {"fileID": 0, "pathID": 3}}},
                         {"class": "Transform", "id": 3, "fields": {"m_Father": {"fileID": 0, "pathID": 2}}}]})",
         "q.json: Transform 2: field \"m_Father\": the Transform is its own ancestor"},
        {OneObject("MeshFilter", R"({"m_Mesh": {"fileID": 0, "pathID": 99}})"),
         "q.json: MeshFilter 1: field \"m_Mesh\": this file has no object 99"},
        {R"({"objects": [{"class": "MeshFilter", "id": 1, "fields": {"m_Mesh": {"fileID": 0, "pathID": 2}}},
                         {"class": "PreloadData", "id": 2}]})",
         "q.json: MeshFilter 1: field \"m_Mesh\": object 2 of this file is a PreloadData, not a Mesh"},
        {OneObject("Sprite", R"({"m_Rect": {"x": 0, "y": 0, "width": -32, "height": 32}})"),
         "q.json: Sprite 1: field \"m_Rect\": a sprite's rectangle has a negative corner or size"},
        {OneObject("QualitySettings", R"({"m_QualitySettings": [{"lodBias": 1e39}]})"),
         "q.json: QualitySettings 1: field \"m_QualitySettings[0].lodBias\": number out of the range of a float"},
        {OneObject("PreloadData", "{\"m_Name\": \"Caf\xc3\"}"),
         "q.json: PreloadData 1: field \"m_Name\": text that is not UTF-8"},
        {OneObject("PreloadData", "{\"m_Name\": \"\xed\xa0\x80\"}"),
         "q.json: PreloadData 1: field \"m_Name\": text that is not UTF-8"},
        {OneObject("PreloadData", ("{\"m_Name\": " + deep + "}").c_str()),
         "q.json: line 1: the text nests objects and arrays deeper than 512 levels"},
        {deep, "q.json: line 1: the text nests objects and arrays deeper than 512 levels"},
        {R"({"objects": [{"class": "Texture2D", "id": 1, "atlas": "A.json", "fields": {"m_Name": )" + shallow + "}}]}",
         "q.json: Texture2D 1: the fields of an atlas or font nest more than 64 levels deep"},
        {R"({"objects": [{"class": "Texture2D", "id": 1, "bake": {"width": 0, "height": 4}}]})",
         "q.json: Texture2D 1: \"bake\" gives the lightmap's \"width\" and \"height\", 1 to 16384 texels"},
        {R"({"objects": [{"class": "Mesh", "id": 1, "lightmapUVs": true}]})",
         "q.json: Mesh 1: \"lightmapUVs\" is true or false, beside \"generate\""},
        {R"({"objects": [{"class": "Texture2D", "id": 1, "bake": {"width": 4, "height": 4}},
                         {"class": "LightmapSettings", "id": 2, "fields": {"m_Lightmaps": [{"m_Lightmap": {"fileID": 0, "pathID": 1}}]}},
                         {"class": "Mesh", "id": 3, "generate": "Quad.fbx"},
                         {"class": "GameObject", "id": 4},
                         {"class": "MeshFilter", "id": 5, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}, "m_Mesh": {"fileID": 0, "pathID": 3}}},
                         {"class": "MeshRenderer", "id": 6, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}, "m_LightmapIndex": 0}}]})",
         "q.json: MeshRenderer 6: its mesh has no lightmap UVs (\"lightmapUVs\") or normals"},
    };
    for (const Case& c : cases)
    {
        // Traces the message where the test above traces the source: two of these sources hold
        // 400000 brackets, which a failure would print in full.
        SCOPED_TRACE(c.message);
        LogCapture log;
        dynamic_array<uint8_t> file(kMemTest);
        EXPECT_FALSE(BuildSerializedFileFromJson("q.json", c.source.c_str(), file));
        ASSERT_EQ(log.GetEntries().size(), 1u) << AllMessages(log);
        EXPECT_EQ(log.GetEntries()[0].message.rfind(c.message, 0), 0u) << log.GetEntries()[0].message;
    }
    // Text in other scripts stays.
    dynamic_array<uint8_t> file(kMemTest);
    // The name holds characters of two, three and four UTF-8 bytes, so a check that refused
    // everything beyond ASCII, or beyond three bytes, would fail here. Only acceptance is checked;
    // the name is not read back.
    EXPECT_TRUE(BuildSerializedFileFromJson("q.json", OneObject("PreloadData", "{\"m_Name\": \"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x82\"}").c_str(), file));
}

// References into the folder's other files are checked once all are built.
TEST(DataBuilderTest, AnExternalOrAReferenceIntoItThatTheFolderLacksFailsTheBuild)
{
    // The cases below lean on this document's single object: id 3 exists but is a PreloadData, and
    // id 4 does not exist.
    const std::string assets = R"({"objects": [{"class": "PreloadData", "id": 3}]})";
    struct Case
    {
        std::string scene;
        std::string message;
    };
    // Within one document the builder can tell only that a fileID is in range; whether the
    // external exists, and what its objects are, takes the whole folder. The three cases fail one
    // step further each time: no such file, an object of the wrong class, no such object.
    const Case cases[] = {
        {R"({"externals": ["nothing.assets"], "objects": []})",
         "level0.json: the external \"nothing.assets\" is no file of this data folder"},
        {R"({"externals": ["assets"], "objects": [{"class": "MeshFilter", "id": 8,
                                                   "fields": {"m_Mesh": {"fileID": 1, "pathID": 3}}}]})",
         "level0.json: MeshFilter 8: field \"m_Mesh\": object 3 of \"assets\" is a PreloadData, not a Mesh"},
        {R"({"externals": ["assets"], "objects": [{"class": "ResourceManager", "id": 9, "fields": {"m_Container":
                                                   [{"first": "a", "second": {"fileID": 1, "pathID": 4}}]}}]})",
         "level0.json: ResourceManager 9: field \"m_Container[0].second\": \"assets\" has no object 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        TemporaryFolder content;
        content.WriteFile("assets.json", assets);
        content.WriteFile("level0.json", c.scene);
        TemporaryFolder out;
        LogCapture log;
        EXPECT_FALSE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false));
        ASSERT_EQ(log.GetEntries().size(), 1u) << AllMessages(log);
        // The whole message is compared here, not just its beginning.
        EXPECT_EQ(log.GetEntries()[0].message, c.message);
    }
    // The same m_Container reference as in the last case, with pathID 3 in place of 4, now builds.
    // So it was the missing object that failed there, and a container entry accepts a PreloadData
    // where m_Mesh does not.
    TemporaryFolder content;
    content.WriteFile("assets.json", assets);
    content.WriteFile("level0.json", R"({"externals": ["assets"], "objects": [{"class": "ResourceManager", "id": 9,
                                         "fields": {"m_Container": [{"first": "a", "second": {"fileID": 1, "pathID": 3}}]}}]})");
    TemporaryFolder out;
    EXPECT_TRUE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false));
}

TEST(DataBuilderTest, AFolderWithOneMalformedSourceFailsTheBuild)
{
    TemporaryFolder content;
    content.WriteFile("boot.config.json", "{\"frames\": \"3\", \"headless\": null}");
    // true is not taken for the number 1: a float field accepts only a JSON number.
    content.WriteFile("globalgamemanagers.json", OneObject("TimeManager", "{\"m_TimeScale\": true}"));
    TemporaryFolder out;
    LogCapture log;
    EXPECT_FALSE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false));
    // Looks for the one message without counting the entries, so other messages from the folder's
    // build do not matter here.
    EXPECT_TRUE(log.HasMessage("globalgamemanagers.json: TimeManager 1: field \"m_TimeScale\": expected a number"));
}

// The written file loads back with the given fields and, elsewhere, the class's defaults.
TEST(DataBuilderTest, WrittenFieldsLoadBackOverTheDefaultsWithTheirReferences)
{
    // Each quality level gives only some of its fields, and a different set each time, so the
    // checks can tell written values from defaults. Level 0 leaves out its name, level 1 its
    // raycast budget.
    const char* source = R"({"objects": [
        {"class": "QualitySettings", "id": 1, "fields": {"m_CurrentQuality": 1,
            "m_QualitySettings": [{"lodBias": 0.5}, {"name": "Sharp", "antiAliasing": 4}]}},
        {"class": "ResourceManager", "id": 2, "fields": {"m_Container": [
            {"first": "boards/red", "second": {"fileID": 0, "pathID": 3}}]}},
        {"class": "PreloadData", "id": 3, "fields": {"m_Name": "Red", "m_Dependencies": ["level0"]}}]})";
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("assets.json", source, bytes));
    TemporaryFolder folder;
    // The iterator pair carries the length, so zero bytes in the binary file do not cut the string
    // short.
    const std::string path = folder.WriteFile("assets", std::string(bytes.begin(), bytes.end()));

    // Stands ahead of the load and, as a local, outlives the persistent manager, which is
    // destroyed by hand at the end of the test.
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
    // Turns path and file id into an instance ID, then looks for the object under it. It relies on
    // LoadFileCompletely having already made the objects. The casts below are unchecked and hold
    // only because the ids in the source fix each class: 1 QualitySettings, 2 ResourceManager, 3
    // PreloadData.
    auto load = [&](int64_t id) { return Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), id)); };
    auto* quality = static_cast<QualitySettings*>(load(1));
    auto* resources = static_cast<ResourceManager*>(load(2));
    auto* red = static_cast<PreloadData*>(load(3));
    ASSERT_TRUE(quality != nullptr && resources != nullptr && red != nullptr);

    // The array has just the two levels the JSON gives, and each starts from the engine's default
    // level at the same index. Element 0 is therefore "Very Low" with a raycast budget of 4, and
    // element 1 starts as "Low" with 16 and has only its name and antiAliasing replaced. Starting
    // every element from one common default would fail on the 4 or on the 16.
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

    // LoadResourceOfClass gets its container from the manager in this slot, so the loaded one has
    // to be installed first.
    SetGameManagerAt(kResourceManagerSlot, resources);
    // The JSON says "boards/red" and the request "Boards/Red", so the lookup must disregard case.
    // The result being the very object found above also shows that the reference with fileID 0 was
    // resolved within the file.
    EXPECT_EQ(LoadResourceOfClass(core::string("Boards/Red"), PreloadData::s_ClassTypeRecord), red);
    // Emptied before the loop below frees the manager, or the slot would keep a pointer to a
    // destroyed object.
    SetGameManagerAt(kResourceManagerSlot, nullptr);
    for (Object* object : {static_cast<Object*>(quality), static_cast<Object*>(resources), static_cast<Object*>(red)})
        DestroyAndFreeObject(object);
    DestroyPersistentManager();
}
// A renderer list given to the build replaces the build settings' list of
// graphics APIs, the document's other fields kept; without one the list stays.
TEST(DataBuilderTest, AGivenRendererListReplacesTheBuildSettingsGraphicsAPIs)
{
    TemporaryFolder content;
    content.WriteFile("globalgamemanagers.json", R"({"objects": [{"class": "BuildSettings", "id": 11, "fields":
        {"m_Version": "7.4.10f1", "m_GraphicsAPIs": [11, 8]}}]})");
    // The first round gives a list longer than the document's two entries, so a merge or a partial
    // overwrite would show. The second gives an empty list, which means "none given" and must not
    // clear the document's 11 and 8.
    for (const std::vector<int32_t>& given : {std::vector<int32_t>{16, 11, 8}, std::vector<int32_t>{}})
    {
        TemporaryFolder out;
        ASSERT_TRUE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false, kGameSceneFolder, given));
        const std::string path = out.Path() + "/globalgamemanagers";
        ScopedAsyncReadManager reads;
        CreatePersistentManager();
        ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
        auto* build = static_cast<BuildSettings*>(
            Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), 11)));
        ASSERT_NE(build, nullptr);
        // Refers into the BuildSettings object, so it has to be read before that object is
        // destroyed below.
        const dynamic_array<int32_t>& apis = build->GetValues().graphicsAPIs;
        const std::vector<int32_t> expected = given.empty() ? std::vector<int32_t>{11, 8} : given;
        EXPECT_EQ(std::vector<int32_t>(apis.begin(), apis.end()), expected);
        EXPECT_EQ(build->GetValues().version, "7.4.10f1");
        DestroyAndFreeObject(build);
        DestroyPersistentManager();
    }
}

// A material's texture entry that the JSON gives in part keeps the engine's
// scale (1, 1) where the JSON leaves it out, and the JSON's scale where it does not.
TEST(DataBuilderTest, AMaterialsTextureEntryKeepsTheEngineScaleTheJsonLeavesOut)
{
    // The two entries leave out opposite halves: _MainTex gives only an offset, _MaskTex only a
    // scale.
    const char* source = R"({"objects": [{"class": "Material", "id": 1, "fields": {"m_Name": "Tinted",
        "m_SavedProperties": {"m_TexEnvs": [
            {"first": "_MainTex", "second": {"m_Offset": {"x": 0.25, "y": 0.5}}},
            {"first": "_MaskTex", "second": {"m_Scale": {"x": 2, "y": 3}}}]}}}]})";
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("materials.json", source, bytes));
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("materials", std::string(bytes.begin(), bytes.end()));

    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
    auto* material = static_cast<Material*>(
        Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), 1)));
    ASSERT_NE(material, nullptr);
    const auto& textures = material->GetSavedProperties().m_TexEnvs;
    // The map is keyed by the id of a property name, not by its text, so each name goes through
    // GetID first.
    const auto main = textures.find(FastPropertyName::GetID("_MainTex"));
    const auto mask = textures.find(FastPropertyName::GetID("_MaskTex"));
    ASSERT_TRUE(main != textures.end() && mask != textures.end());
    // An entry filled from zeros would have scale (0, 0), which maps a whole surface to a single
    // point of the texture. The default offset really is (0, 0), as the last check on _MaskTex
    // expects.
    EXPECT_EQ(main->second.m_Scale, Vector2f(1.0f, 1.0f));
    EXPECT_EQ(main->second.m_Offset, Vector2f(0.25f, 0.5f));
    EXPECT_EQ(mask->second.m_Scale, Vector2f(2.0f, 3.0f));
    EXPECT_EQ(mask->second.m_Offset, Vector2f(0.0f, 0.0f));
    DestroyAndFreeObject(material);
    DestroyPersistentManager();
}

// A script's array and list elements of a serializable class start from the
// class's constructor defaults, as a single field of that class does.
TEST(DataBuilderTest, NewElementsOfAScriptsArrayAndListOfAClassKeepTheClassDefaultsTheJsonLeavesOut)
{
    using managed_test::Collections;
    // The test core module lacks some engine classes, which the domain's start reports.
    const LogCapture startupLog("Unable to find");
    // Has to exist before the build, not just before the load: the builder looks up the script's
    // class and fails a behaviour whose class is not registered. It also has to outlive the
    // behaviour, whose managed instance is read below.
    managed_test::ManagedSerializationDomain domain;
    const char* source = R"({"objects": [
        {"class": "ScriptAsset", "id": 1, "fields": {"m_ClassName": "Collections", "m_Namespace": "Game",
                                                     "m_AssemblyName": "Game.dll"}},
        {"class": "ScriptBehaviour", "id": 2, "fields": {"m_Script": {"fileID": 0, "pathID": 1},
            "m_Items": [{"m_Label": "first"}, {"m_Weight": 2}], "m_ItemList": [{}]}}]})";
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("scripts.json", source, bytes));
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("scripts", std::string(bytes.begin(), bytes.end()));

    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
    auto load = [&](int64_t id) { return Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), id)); };
    auto* behaviour = static_cast<ScriptBehaviour*>(load(2));
    ASSERT_NE(behaviour, nullptr);
    // The cast is unchecked; it holds because the ScriptAsset in the source names
    // Game.Collections.
    auto* collections = reinterpret_cast<Collections*>(behaviour->GetInstance());
    ASSERT_NE(collections, nullptr);
    ASSERT_TRUE(collections->m_Items != nullptr && collections->m_Items->GetLength() == 2);
    // The class's constructor sets m_Weight to 5. Item 0 gives only a label and keeps the 5, item
    // 1 gives 2, and the list's one element is an empty object, so it is 5 as well. A new element
    // left at zero would fail the first and last of these checks.
    EXPECT_EQ((*collections->m_Items)[0]->m_Weight, 5) << "left out: the constructor's value";
    EXPECT_EQ((*collections->m_Items)[0]->m_Label->ToUtf8(), "first");
    EXPECT_EQ((*collections->m_Items)[1]->m_Weight, 2);
    ASSERT_TRUE(collections->m_ItemList != nullptr && collections->m_ItemList->get_Count() == 1);
    EXPECT_EQ(collections->m_ItemList->get_Item(0)->m_Weight, 5);
    // The behaviour goes before the ScriptAsset it refers to.
    DestroyAndFreeObject(behaviour);
    DestroyAndFreeObject(load(1));
    DestroyPersistentManager();
}

// Four parts: a square image checked down to its pixels, a side that is no power of two, a side
// past the limit, and then sources that name no usable image. Parts that load a texture set up and
// destroy their own persistent manager.
TEST(DataBuilderTest, ATexturesPNGIsDecodedIntoRGBA32WithMipsAndABadOneFailsTheObject)
{
    const char* source = R"({"objects": [{"class": "Texture2D", "id": 1, "png": "Textures/FenraSplash-cube.png",
                                           "fields": {"m_Name": "Cube"}}]})";
    dynamic_array<uint8_t> bytes(kMemTest);
    // The "png" path is relative to the folder passed last.
    ASSERT_TRUE(BuildSerializedFileFromJson("textures.json", source, bytes, FENRA_CONTENT_FOLDER));
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("textures", std::string(bytes.begin(), bytes.end()));
    {
        // Lives in this block only, so it is gone before the next part makes its own.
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
        // Halving 128 down to 1 gives 128, 64, 32, 16, 8, 4, 2 and 1: eight levels.
        EXPECT_EQ(texture->GetImageData()->GetMipCount(), 8);
        // The cube's front face at the centre; the corners are transparent.
        const uint8_t* pixels = const_cast<TextureImageData*>(texture->GetImageData())->GetImageData(0);
        // RGBA32 takes 4 bytes a pixel and rows are 128 pixels long, so the pixel at row 64,
        // column 64 starts at byte (64 * 128 + 64) * 4 = 33024.
        EXPECT_EQ(std::vector<uint8_t>(pixels + (64 * 128 + 64) * 4, pixels + (64 * 128 + 64) * 4 + 4),
                  (std::vector<uint8_t>{232, 232, 232, 255}));
        // Byte 3 is the alpha of the first pixel, a corner.
        EXPECT_EQ(pixels[3], 0);
        DestroyAndFreeObject(texture);
        DestroyPersistentManager();
    }

    // A side that is no power of two: the chain is the side's own (48, 24, 12, 6, 3, 1), which a player
    // whose device takes any side loads.
    TemporaryFolder content;
    {
        // libpng expects the structure cleared and its version set before use. The zero row stride
        // passed to the write below means tightly packed rows, which matches the 32 * 48 * 4 bytes
        // of pixels.
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 32;
        image.height = 48;
        image.format = PNG_FORMAT_RGBA;
        const std::vector<uint8_t> pixels(32 * 48 * 4, 200);
        ASSERT_TRUE(png_image_write_to_file(&image, (content / "tall.png").c_str(), 0, pixels.data(), 0, nullptr));
        dynamic_array<uint8_t> file(kMemTest);
        ASSERT_TRUE(BuildSerializedFileFromJson(
            "t.json", R"({"objects": [{"class": "Texture2D", "id": 1, "png": "tall.png"}]})", file, content.Path().c_str()));
        const std::string path = folder.WriteFile("tall", std::string(file.begin(), file.end()));
        GraphicsCaps& caps = GetGraphicsCaps();
        const int32_t previous = caps.npotSupport;
        // Makes the device count as one that takes any side, whatever the machine running the test
        // has, since the load consults these caps. The old value is kept because the caps are
        // shared.
        caps.npotSupport = 2;
        ScopedAsyncReadManager reads;
        CreatePersistentManager();
        LogCapture log;
        ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
        auto* texture = static_cast<Texture2D*>(
            Object::FindLiveObject(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), 1)));
        // Put back as soon as the load is done, ahead of the assertion below, which leaves the
        // test at once if it fails.
        caps.npotSupport = previous;
        ASSERT_NE(texture, nullptr);
        // Other messages during the load are allowed; only one that reports a refusal fails the
        // test.
        for (const LogCapture::Entry& entry : log.GetEntries())
            EXPECT_EQ(entry.message.find("is refused"), std::string::npos) << entry.message;
        ASSERT_NE(texture->GetImageData(), nullptr);
        // Six levels, counted from the longer side, 48, with halves rounded down, so 3 goes to 1.
        // Counting from the 32 would also give six, so what this rules out is a chain for a side
        // rounded up to 64, which has seven.
        EXPECT_EQ(texture->GetImageData()->GetMipCount(), 6);
        DestroyAndFreeObject(texture);
        DestroyPersistentManager();
    }
    // A side past the largest is refused from the header, before its pixels are decoded.
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        // One past the limit of 16384. A height of 1 keeps the image down to 65540 bytes.
        image.width = 16385;
        image.height = 1;
        image.format = PNG_FORMAT_RGBA;
        const std::vector<uint8_t> row(16385 * 4, 255);
        ASSERT_TRUE(png_image_write_to_file(&image, (content / "wide.png").c_str(), 0, row.data(), 0, nullptr));
    }
    {
        LogCapture log;
        dynamic_array<uint8_t> file(kMemTest);
        EXPECT_FALSE(BuildSerializedFileFromJson(
            "t.json", R"({"objects": [{"class": "Texture2D", "id": 1, "png": "wide.png"}]})", file, content.Path().c_str()));
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message,
                  "t.json: Texture2D 1: wide.png: 16385 x 1 pixels, more than a texture's largest side of 16384");
    }

    struct Case
    {
        const char* source;
        const char* message;
    };
    // The second case needs a file that exists in the content folder, or the build would stop at
    // "cannot be read" before looking at the format. The last names a good image but on a Mesh:
    // "png" is a key of the object's class, so it is refused as unknown there.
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

// A scene folder's documents sort before the root's global managers, whose
// build settings give the scene path that realtime GI's data folder follows.
TEST(DataBuilderTest, RealtimeGIOfTheDefaultSceneFindsItsPathInTheBuildSettings)
{
    TemporaryFolder content;
    content.WriteFile("globalgamemanagers.json", R"({"objects": [{"class": "BuildSettings", "id": 11, "fields":
        {"scenes": ["Assets/Scenes/Start.fenra"], "m_Version": "7.4.10f1"}}]})");
    // The scene document goes into the same folder that is passed to the build below, while the
    // build settings stay in the root. Built strictly in sorted order, the scene would come up
    // before the settings holding its path had been read.
    content.WriteFile(std::string(kDefaultSceneFolder) + "/level0.json", R"({"objects": [
        {"class": "LightmapSettings", "id": 1, "realtimeGI": {"atlasSize": 16, "patchTexels": 4}}]})");
    TemporaryFolder out;
    LogCapture log;
    EXPECT_TRUE(BuildDataFolder(content.Path().c_str(), out.Path().c_str(), false, kDefaultSceneFolder))
        << AllMessages(log);
    // Looks for the message apart from the build's result, so a missing scene path is noticed even
    // if the build would carry on without it.
    EXPECT_FALSE(log.HasMessage("realtime GI needs the scene's path in the build settings (its GI data folder follows it)"));
}
