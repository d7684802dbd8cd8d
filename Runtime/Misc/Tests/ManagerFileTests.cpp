/*
 * Puts five global managers into one serialized file, loads that file through the persistent
 * manager and compares each loaded object with its source by their streamed bytes. The fixture
 * registers the classes and creates the persistent manager before it produces the sources; the
 * test then writes them, loads the file and looks the objects up by path and file ID. The same
 * body runs once with type trees in the file and once without.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialization/ObjectByteCopy.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The streamed form stands in for an equality operator: two objects count as equal when they write
// the same bytes, so no class needs its own field comparison. A field that is not streamed goes
// unnoticed.
std::vector<uint8_t> StreamBytes(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteObjectToVector(object, bytes, kNoTransferInstructionFlags);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

Object* Produce(const ClassTypeRecord& type)
{
    return Object::ProduceObject(type, &type, 0, kMemBaseObject, kCreateObjectDefault);
}

// The global managers of the build, each away from its defaults where it has
// settings, stored in one file and loaded back through the persistent manager.
class ManagerFileTest : public testing::TestWithParam<SerializedFileWriter::TypeTreeMode>
{
protected:
    ManagerFileTest()
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        CreatePersistentManager();

        auto* time = static_cast<TimeManager*>(Produce(TimeManager::s_ClassTypeRecord));
        // The reset comes before the setters, since a later one would undo the values that set
        // this object apart from a default one.
        time->ResetToDefaults();
        time->SetFixedDeltaTime(0.01f);
        time->SetTimeScale(0.5f);
        auto* input = static_cast<InputManager*>(Produce(InputManager::s_ClassTypeRecord));
        input->ResetToDefaults();
        auto* build = static_cast<BuildSettings*>(Produce(BuildSettings::s_ClassTypeRecord));
        build->EditValues().scenes.push_back(core::string("Assets/Scenes/Main.fenra"));
        build->EditValues().version = "5.4.0f1";
        build->EditValues().graphicsAPIs.push_back(11);
        auto* tags = static_cast<TagManager*>(Produce(TagManager::s_ClassTypeRecord));
        tags->ResetToDefaults();
        tags->RegisterTag(20000, "Runner");
        tags->RegisterLayer(9, "Terrain");
        // The order here fixes the file IDs, because the test stores index i under i + 1: the
        // TimeManager gets 1 and the DelayedCallManager 5.
        m_Sources = {time, input, build, tags, Produce(DelayedCallManager::s_ClassTypeRecord)};
    }
    ~ManagerFileTest() override
    {
        // The loaded objects go first, while the persistent manager that loaded them still exists.
        // After a failed assertion the list holds just the objects found until then.
        for (Object* object : m_Loaded)
            DestroyAndFreeObject(object);
        DestroyPersistentManager();
        for (Object* object : m_Sources)
            DestroyAndFreeObject(object);
    }

    ScopedAsyncReadManager m_Reads;
    TemporaryFolder m_Folder;
    std::vector<Object*> m_Sources;
    std::vector<Object*> m_Loaded;
};

TEST_P(ManagerFileTest, EveryManagerLoadsBackWithItsStoredFields)
{
    SerializedFileWriter writer(GetParam(), kTransferFileReferences);
    std::vector<WritableObject> writables;
    // The writer is handed a reference to each element. Reserving the full size keeps the vector
    // from reallocating, which would leave earlier references dangling before Write runs.
    writables.reserve(m_Sources.size());
    for (size_t i = 0; i < m_Sources.size(); ++i)
        writer.AddObject(static_cast<int64_t>(i + 1), writables.emplace_back(*m_Sources[i]));
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(writer.Write(bytes));
    const std::string path = m_Folder.WriteFile("globalgamemanagers", std::string(bytes.begin(), bytes.end()));

    // Capturing starts before the load, so that a message logged while reading the file fails the
    // test at its end.
    LogCapture log;
    ASSERT_EQ(GetPersistentManager().LoadFileCompletely(path.c_str()), 0);
    for (size_t i = 0; i < m_Sources.size(); ++i)
    {
        SCOPED_TRACE(m_Sources[i]->GetClassTypeRecord()->className);
        const int instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), int64_t(i + 1));
        Object* loaded = Object::FindLiveObject(instanceID);
        ASSERT_NE(loaded, nullptr);
        // Stored ahead of the comparisons, so the fixture frees the object even if a later
        // assertion ends the test.
        m_Loaded.push_back(loaded);
        EXPECT_EQ(loaded->GetClassTypeRecord(), m_Sources[i]->GetClassTypeRecord());
        EXPECT_EQ(StreamBytes(*loaded), StreamBytes(*m_Sources[i]));
    }
    // The streamed message is evaluated only when the expectation fails, so entry 0 exists
    // whenever it is read.
    EXPECT_TRUE(log.GetEntries().empty()) << log.GetEntries()[0].message;
}

INSTANTIATE_TEST_SUITE_P(TypeTrees, ManagerFileTest,
                         testing::Values(SerializedFileWriter::kWriteTypeTrees, SerializedFileWriter::kWithoutTypeTrees));
}
