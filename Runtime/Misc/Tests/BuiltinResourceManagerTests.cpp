/*
 * Checks how built-in resources are looked up by name and class, loaded, unloaded and loaded
 * again. The fixture writes a small resource file with managers as its assets and points the
 * resource path of the persistent manager at it. InitializeResources then turns a table of file
 * ids, names and class names into sorted rows, and GetResource loads an object through its row on
 * the first request. The last test uses the engine's own table and looks only at the rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Managers stand in for the engine's own assets: they have stored forms.
constexpr BuiltinResourceEntry kTestTable[] = {
    {20, "Clock", "TimeManager"},
    {21, "Shared", "TimeManager"},
    {22, "Shared", "InputManager"},
    {23, "Settings", "InputManager"},
    {24, "Soft.psd", "TimeManager"},
    {25, "Missing", "NoSuchClass"},
    {26, "Managers", "GlobalGameManager"},
};

const char* const kNotLoadable = " could not be loaded from the resource file!";

class BuiltinResourceManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The classes come first because WriteResourceFile produces objects of them, and the
        // persistent manager before the file because the path remap is set on it.
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        CreatePersistentManager();
        WriteResourceFile();
    }
    void TearDown() override
    {
        // Done while the persistent manager still exists, since the loaded objects came through
        // it.
        manager.UnloadAllResources();
        DestroyPersistentManager();
    }

    void WriteResourceFile()
    {
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        TimeManager* times[4];
        for (TimeManager*& time : times)
            time = ProduceAsset<TimeManager>();
        InputManager* input = ProduceAsset<InputManager>();
        InputManager* settingsAsset = ProduceAsset<InputManager>();
        WritableObject clock(*times[0]), shared(*times[1]), sharedInput(*input), settings(*settingsAsset), soft(*times[2]),
            managers(*times[3]);
        // The ids are those of kTestTable. Id 25 is left out, as its class does not exist, and 26
        // is a TimeManager although its row names the base class GlobalGameManager.
        writer.AddObject(20, clock);
        writer.AddObject(21, shared);
        writer.AddObject(22, sharedInput);
        writer.AddObject(23, settings);
        writer.AddObject(24, soft);
        writer.AddObject(26, managers);
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.Write(bytes));
        // The source objects are freed once their bytes are written, so whatever a test gets later
        // was loaded from the file.
        for (Object* object : {static_cast<Object*>(times[0]), static_cast<Object*>(times[1]),
                               static_cast<Object*>(times[2]), static_cast<Object*>(times[3]),
                               static_cast<Object*>(input), static_cast<Object*>(settingsAsset)})
            DestroyAndFreeObject(object);
        const std::string path =
            m_Folder.WriteFile("default resources", std::string(bytes.begin(), bytes.end()));
        // Requests for the built-in resource path now open the temporary file.
        GetPersistentManager().SetPathRemap(BuiltinResourceManager::kResourcePath, path.c_str());
    }

    template<typename T>
    static T* ProduceAsset()
    {
        return static_cast<T*>(
            Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    }

    ScopedAsyncReadManager m_Reader;
    TemporaryFolder m_Folder;
    BuiltinResourceManager manager;
};

TEST_F(BuiltinResourceManagerTest, BeforeInitialisationOnlyTheSoftImageIsReported)
{
    LogCapture log;
    // Without a table an ordinary name gives null and no message; "Soft.psd" below gives null and
    // is reported.
    EXPECT_EQ(manager.GetResource(TimeManager::s_ClassTypeRecord, "Clock"), nullptr);
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_EQ(manager.GetResource(TimeManager::s_ClassTypeRecord, "Soft.psd"), nullptr);
    EXPECT_TRUE(log.HasMessage(std::string("The resource Soft.psd") + kNotLoadable));
}

TEST_F(BuiltinResourceManagerTest, ResourcesAreFoundByNameAndExactClass)
{
    manager.InitializeResources(kTestTable);
    const dynamic_array<BuiltinResource>& rows = manager.GetResources();
    // All seven rows are kept, also "Missing", whose class is unknown.
    ASSERT_EQ(rows.size(), 7u);
    // Equal neighbours are allowed because "Shared" is there twice. The table itself is not in
    // order: "Settings" stands after "Shared" and has to move ahead of it.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(std::strcmp(rows[i - 1].name, rows[i].name), 0);

    Object* clock = manager.GetResource(TimeManager::s_ClassTypeRecord, "Clock");
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->IsPersistent());
    EXPECT_EQ(clock->GetInstanceID(), manager.FindInstanceID(TimeManager::s_ClassTypeRecord, "Clock"));
    // A second request returns the object that is already loaded.
    EXPECT_EQ(manager.GetResource(TimeManager::s_ClassTypeRecord, "Clock"), clock);

    // Two rows share a name; each class finds its own.
    Object* sharedTime = manager.GetResource(TimeManager::s_ClassTypeRecord, "Shared");
    Object* sharedInput = manager.GetResource(InputManager::s_ClassTypeRecord, "Shared");
    ASSERT_TRUE(sharedTime && sharedInput);
    EXPECT_TRUE(sharedInput->IsDerivedFrom(InputManager::s_ClassTypeRecord));
    EXPECT_NE(sharedTime, sharedInput);

    // A row of a base class answers an object of a derived one.
    Object* managers = manager.GetResource(GlobalGameManager::s_ClassTypeRecord, "Managers");
    ASSERT_NE(managers, nullptr);
    EXPECT_TRUE(managers->IsDerivedFrom(TimeManager::s_ClassTypeRecord));

    // A name between two rows finds nothing and loads nothing.
    EXPECT_EQ(manager.FindInstanceID(TimeManager::s_ClassTypeRecord, "Cz"), 0);
}

TEST_F(BuiltinResourceManagerTest, MisfitRequestsReportTheResource)
{
    manager.InitializeResources(kTestTable);
    // The class asked for must be the one the row names, and neither a base nor a derived class
    // will do: "Clock" is registered as TimeManager, so a request for GlobalGameManager fails.
    // Each miss gives null and a message with the name.
    const struct
    {
        const ClassTypeRecord* type;
        const char* name;
    } cases[] = {
        {&GlobalGameManager::s_ClassTypeRecord, "Clock"},  // a base of the registered class
        {&TimeManager::s_ClassTypeRecord, "Font.mat"},     // no such row
        {&TimeManager::s_ClassTypeRecord, "Missing"},      // its class is not in the build
        {&BuildSettings::s_ClassTypeRecord, "Shared"},     // the name under other classes
        {&InputManager::s_ClassTypeRecord, "Managers"},    // a row of another class
    };
    for (const auto& test : cases)
    {
        LogCapture log;
        EXPECT_EQ(manager.GetResource(*test.type, test.name), nullptr) << test.name;
        EXPECT_TRUE(log.HasMessage(std::string("The resource ") + test.name + kNotLoadable)) << test.name;
    }
}

TEST_F(BuiltinResourceManagerTest, UnloadedResourcesLoadAgainUnderTheirId)
{
    manager.InitializeResources(kTestTable);
    Object* first = manager.GetResource(InputManager::s_ClassTypeRecord, "Settings");
    ASSERT_NE(first, nullptr);
    // Kept as a number because the object itself is gone after the unload.
    const int id = first->GetInstanceID();
    manager.UnloadResource(InputManager::s_ClassTypeRecord, "Settings");
    EXPECT_EQ(Object::FindLiveObject(id), nullptr);
    Object* again = manager.GetResource(InputManager::s_ClassTypeRecord, "Settings");
    ASSERT_NE(again, nullptr);
    // The row outlives the object and keeps its instance id, so ids held elsewhere are good again
    // after the reload.
    EXPECT_EQ(again->GetInstanceID(), id);

    // Unlike the single unload, this also drops the rows, so the name can no longer be found.
    manager.UnloadAllResources();
    EXPECT_EQ(Object::FindLiveObject(id), nullptr);
    EXPECT_TRUE(manager.GetResources().empty());
    LogCapture log;
    // The request is reported here, whereas an ordinary name before the first initialisation fails
    // without a message.
    EXPECT_EQ(manager.GetResource(InputManager::s_ClassTypeRecord, "Settings"), nullptr);
    EXPECT_TRUE(log.HasMessage(std::string("The resource Settings") + kNotLoadable));
}

TEST_F(BuiltinResourceManagerTest, TheEngineTableHasItsSeventyFiveRowsSorted)
{
    // Without an argument the engine's own table is used in place of the test's.
    manager.InitializeResources();
    const dynamic_array<BuiltinResource>& rows = manager.GetResources();
    ASSERT_EQ(rows.size(), 75u);
    int arial = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i > 0)
        {
            EXPECT_LE(std::strcmp(rows[i - 1].name, rows[i].name), 0);
        }
        // Adds 1 for each row of that name; three rows share it, so the name alone does not pick
        // one.
        arial += std::strcmp(rows[i].name, "Arial.ttf") == 0;
        EXPECT_GT(rows[i].instanceID, 0);
    }
    EXPECT_EQ(arial, 3);
    EXPECT_NE(GetBuiltinResourceManager(), nullptr);
}
}
