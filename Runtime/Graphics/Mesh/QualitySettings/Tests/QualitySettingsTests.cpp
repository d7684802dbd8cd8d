/*
 * Checks how quality settings are repaired, stored, read back, converted from older layouts and
 * applied. Each test works on a fresh object from the fixture, and the stored-form helpers turn
 * objects or hand-written legacy records into data to read. The preference hook is global state
 * shared between tests, so a test that sets it must clear it again.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Produces one settings object per test through its class record and frees it afterwards. Classes
// are registered and runtime indices assigned before the object is produced. The level list is
// still empty when a test begins.
class QualitySettingsTest : public testing::Test
{
protected:
    QualitySettingsTest()
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        m_Settings = static_cast<QualitySettings*>(Object::ProduceObject(
            QualitySettings::s_ClassTypeRecord, &QualitySettings::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    }
    ~QualitySettingsTest() override { DestroyAndFreeObject(m_Settings); }

    QualitySettings* m_Settings;
};

TEST_F(QualitySettingsTest, TheConsistencyCheckRepairsAnEmptyListAndClampsEveryValue)
{
    // Nothing has filled the list yet, so this takes the repair path and yields the single
    // built-in "High" level.
    m_Settings->CheckConsistency();
    ASSERT_EQ(m_Settings->GetLevels().size(), 1u);
    EXPECT_EQ(m_Settings->GetLevels()[0].name, "High");
    EXPECT_EQ(m_Settings->GetLevels()[0].pixelLightCount, 2);

    struct Case
    {
        int32_t cascades, blendWeights, antiAliasing, maximumLOD;
        float lodBias;
        int32_t expectedCascades, expectedBlendWeights, expectedAntiAliasing, expectedMaximumLOD;
        float expectedLodBias;
    };
    // Inputs come first, then the expected results. The rows cover values below, between and above
    // the allowed steps, and the last row mixes values that must survive with 9 samples, which
    // become 8. A bias of exactly 0.01 stays as it is.
    const Case cases[] = {
        {3, 0, 1, 9, 0.0f, 2, 1, 0, 7, 0.01f},
        {0, 3, 3, -1, 0.5f, 1, 2, 2, 0, 0.5f},
        {9, 5, 5, 3, 0.01f, 4, 4, 4, 3, 0.01f},
        {4, 4, 9, 7, 2.0f, 4, 4, 8, 7, 2.0f},
    };
    dynamic_array<QualitySetting>& levels = m_Settings->EditLevels();
    // Drops the repaired "High" level so that list positions match the rows of the table.
    levels.clear();
    for (const Case& c : cases)
    {
        QualitySetting& level = levels.emplace_back();
        level.shadowCascades = c.cascades;
        level.blendWeights = c.blendWeights;
        level.antiAliasing = c.antiAliasing;
        level.maximumLODLevel = c.maximumLOD;
        level.lodBias = c.lodBias;
    }
    m_Settings->CheckConsistency();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        const QualitySetting& level = m_Settings->GetLevels()[i];
        EXPECT_EQ(level.shadowCascades, cases[i].expectedCascades);
        EXPECT_EQ(level.blendWeights, cases[i].expectedBlendWeights);
        EXPECT_EQ(level.antiAliasing, cases[i].expectedAntiAliasing);
        EXPECT_EQ(level.maximumLODLevel, cases[i].expectedMaximumLOD);
        EXPECT_FLOAT_EQ(level.lodBias, cases[i].expectedLodBias);
    }
}

TEST_F(QualitySettingsTest, TheStoredFormReadsBackAndTheLevelIsAppliedAfterLoad)
{
    m_Settings->ResetToDefaults();
    EXPECT_EQ(m_Settings->GetCurrentIndex(), 5);
    // Differs from the built-in 0.7, so finding 0.9 later proves the value travelled through the
    // stored form.
    m_Settings->EditLevels()[2].lodBias = 0.9f;
    const StoredForm stored = StoreObject(*m_Settings);
    auto* copy = static_cast<QualitySettings*>(Object::ProduceObject(
        QualitySettings::s_ClassTypeRecord, &QualitySettings::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    // Equal sizes show that the reader consumed exactly what the writer produced, with no field
    // skipped or read twice.
    EXPECT_EQ(StreamReadObject(stored, *copy), stored.bytes.size());
    ASSERT_EQ(copy->GetLevels().size(), 6u);
    EXPECT_EQ(copy->GetLevels()[4].name, "Very High");
    EXPECT_EQ(copy->GetLevels()[5].particleRaycastBudget, 4096);

    // The preferred level is taken when it is stored, clamped into the list.
    SetQualityPreferenceQuery([](int32_t& level) {
        level = 2;
        return true;
    });
    copy->AwakeAfterLoad(kAwakeAfterLoad);
    // The hook outlives this test, so leaving it set would change the level chosen by later loads.
    SetQualityPreferenceQuery(nullptr);
    EXPECT_EQ(copy->GetCurrentIndex(), 2);
    // Comes from level 2 of the copy, so the preferred index was in place before the level was
    // applied.
    EXPECT_FLOAT_EQ(copy->GetAppliedLODBias(), 0.9f);
    DestroyAndFreeObject(copy);
}

// Data of version 4 and older.
template<int16_t kVersion>
struct LegacyQualitySettings
{
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only the type tree carries the version, which the converting reader later compares
        // against.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
            transfer.SetVersion(kVersion);
        transfer.Transfer(current, "m_CurrentQuality");
        // Version 4 stores a level list; for older versions one named level is enough, and the
        // other five are left out on purpose.
        if constexpr (kVersion == 4)
            transfer.Transfer(levels, "m_QualitySettings", kAlignBytesFlag);
        else
            transfer.Transfer(good, "Good");
        transfer.Transfer(mobileDefault, "m_DefaultMobileQuality");
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    }

    // Differs from mobileDefault, so the test can tell which of the two ends up as the index.
    int32_t current = 5;
    dynamic_array<QualitySetting> levels{kMemTest};
    QualitySetting good;
    int32_t mobileDefault = 1;
    int32_t stripped = 2;
};

TEST_F(QualitySettingsTest, OldDataTakesTheMobileDefaultAndTheLevelNames)
{
    LegacyQualitySettings<4> version4;
    QualitySettings::BuildDefaultLevels(version4.levels);
    // A name that no built-in level has, so the names checked below can only come from the
    // conversion.
    for (QualitySetting& level : version4.levels)
        level.name = "Old";
    ConvertingReadObject(StoreRecord(version4, "QualitySettings"), *m_Settings);
    ASSERT_EQ(m_Settings->GetLevels().size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(m_Settings->GetLevels()[i].name, kQualityLevelNames[i]);
    // The mobile default of 1 wins over the stored index 5.
    EXPECT_EQ(m_Settings->GetCurrentIndex(), 1);
    EXPECT_EQ(m_Settings->GetStrippedMaximumLODLevel(), 2);

    // Version 2: the six levels by their old names, without shadow projection.
    LegacyQualitySettings<2> version2;
    // The built-in level at this position has 2, so a 7 must come from the data.
    version2.good.pixelLightCount = 7;
    // Reads into the same object, whose six levels from version 4 are replaced as a whole.
    ConvertingReadObject(StoreRecord(version2, "QualitySettings"), *m_Settings);
    ASSERT_EQ(m_Settings->GetLevels().size(), 6u);
    // "Good" is the fourth of the old names, hence index 3.
    EXPECT_EQ(m_Settings->GetLevels()[3].pixelLightCount, 7);
    EXPECT_EQ(m_Settings->GetLevels()[5].particleRaycastBudget, 4096) << "\"Fantastic\" keeps the built-in level";
    // The record was written with projection 1, and the levels missing from the data start with 1
    // too, so a 0 everywhere shows that the conversion set it.
    for (const QualitySetting& level : m_Settings->GetLevels())
        EXPECT_EQ(level.shadowProjection, 0);
}
} // namespace
