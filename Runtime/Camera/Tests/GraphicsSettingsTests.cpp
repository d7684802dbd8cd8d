/*
 * Checks how GraphicsSettings takes in stored data: converting reads from older versions, a stream
 * round trip, and the check of the render pipeline reference on awakening. Each test gets a fresh
 * settings object from the fixture. Small structs stand in for stored data: StoreRecord turns one
 * into a record under the class name "GraphicsSettings", and ConvertingReadObject reads that
 * record into the object, matching fields by name and heeding the version.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// The light switches as data of a given version stores them.
template<int16_t kVersion>
struct StoredLightSwitches
{
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is set only while the type tree is being built; other transfers just pass
        // the two fields. The branch is resolved at compile time, so those transfers are not asked
        // for a SetVersion.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
            transfer.SetVersion(kVersion);
        transfer.Transfer(sortMode, "m_TransparencySortMode");
        transfer.Transfer(linearIntensity, "m_LightsUseLinearIntensity");
    }

    int32_t sortMode = 2;
    // Stored as true for every version, so a switch that reads as false was turned off because of
    // the version and not by the data.
    bool linearIntensity = true;
};

class GraphicsSettingsTest : public testing::Test
{
protected:
    GraphicsSettingsTest()
    {
        // Classes have to be registered before the runtime type indices are assigned, and both
        // come before the object is produced.
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        m_Settings = static_cast<GraphicsSettings*>(Object::ProduceObject(GraphicsSettings::s_ClassTypeRecord,
                                                                          &GraphicsSettings::s_ClassTypeRecord, 0,
                                                                          kMemBaseObject, kCreateObjectDefault));
    }
    ~GraphicsSettingsTest() override { DestroyAndFreeObject(m_Settings); }

    GraphicsSettings* m_Settings;
};

TEST_F(GraphicsSettingsTest, TheLightSwitchesReadFromCurrentDataAndStayOffForVersionTenAndOlder)
{
    StoredLightSwitches<12> current;
    ConvertingReadObject(StoreRecord(current, "GraphicsSettings"), *m_Settings);
    EXPECT_TRUE(m_Settings->GetLightsUseLinearIntensity());
    EXPECT_FALSE(m_Settings->GetLightsUseColorTemperature()) << "absent from the data: left alone";
    EXPECT_EQ(m_Settings->GetTransparencySortMode(), 2);

    // Read into the same object, whose switch is true from the read above. A false result
    // therefore shows that old data turns it off rather than leaving it alone.
    StoredLightSwitches<10> old;
    ConvertingReadObject(StoreRecord(old, "GraphicsSettings"), *m_Settings);
    EXPECT_FALSE(m_Settings->GetLightsUseLinearIntensity());
}

// A pipeline reference to a manager would leave every frame to a pipeline
// that is not there: it is reported and the built-in loops draw.
TEST_F(GraphicsSettingsTest, ARenderPipelineThatIsNoPipelineAssetIsReportedAndDropped)
{
    // A live object of the wrong class, so the reference does resolve and its type is what gets
    // rejected.
    Object* manager = Object::ProduceObject(TimeManager::s_ClassTypeRecord, &TimeManager::s_ClassTypeRecord, 0,
                                            kMemBaseObject, kCreateObjectDefault);
    m_Settings->SetCustomRenderPipeline(manager->GetInstanceID());
    LogCapture log;
    m_Settings->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(m_Settings->GetCustomRenderPipeline(), 0);
    EXPECT_TRUE(log.HasMessage("The graphics settings of '' name a TimeManager as their render pipeline, which is no "
                               "render pipeline asset: the built-in render loops draw."));
    DestroyAndFreeObject(manager);
}

TEST_F(GraphicsSettingsTest, TheStreamRoundTripsAndTheDefinesOfTheRunningPlatformAreCached)
{
    const StoredForm stored = StoreObject(*m_Settings);
    // The byte count shows that the read consumed exactly what was written; a field handled on one
    // side only would change it.
    EXPECT_EQ(StreamReadObject(stored, *m_Settings), stored.bytes.size());
    EXPECT_EQ(m_Settings->GetBuiltinShaderSetting(kBuiltinShaderLensFlare).mode, 1);
    // Comparing addresses shows that 42 yields the very entry of kBuiltinShaderDeferred and not an
    // equal copy.
    EXPECT_EQ(&m_Settings->GetBuiltinShaderSetting(42), &m_Settings->GetBuiltinShaderSetting(kBuiltinShaderDeferred));
    EXPECT_EQ(m_Settings->GetSpritesDefaultMaterial(true), 0);

    m_Settings->CacheCurrentPlatformDefines(9);
    EXPECT_EQ(m_Settings->GetCurrentPlatformDefines().definesTier[0].bits, 0u) << "no entry: left as it was";
}
} // namespace
