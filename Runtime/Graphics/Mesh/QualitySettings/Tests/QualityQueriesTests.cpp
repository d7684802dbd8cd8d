// What the layers below the quality settings read of the current level
// through the queries the settings install: the render-surface scales'
// vertical-sync count and the asynchronous texture upload's buffer size.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
class ScaleRecordingDevice final : public FakeGfxDevice
{
public:
    void SetRenderSurfaceScale(const RenderSurfaceScale& scale) override
    {
        ++scaleCalls;
        lastScale = scale;
    }

    int scaleCalls = 0;
    RenderSurfaceScale lastScale = {};
};

// A quality settings object with one current level, set as the engine's
// quality manager while the fixture lives.
class QualityQueries : public testing::Test
{
protected:
    QualityQueries()
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        m_Quality = static_cast<QualitySettings*>(Object::ProduceObject(
            QualitySettings::s_ClassTypeRecord, &QualitySettings::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        if (m_Quality->EditLevels().empty())
            m_Quality->EditLevels().push_back(QualitySetting());
        SetGameManagerAt(kQualitySettingsSlot, m_Quality);
    }
    ~QualityQueries() override
    {
        SetGameManagerAt(kQualitySettingsSlot, nullptr);
        DestroyAndFreeObject(m_Quality);
    }

    QualitySetting& CurrentLevel() { return m_Quality->EditLevels()[size_t(m_Quality->GetCurrentIndex())]; }

    ScaleRecordingDevice device;
    QualitySettings* m_Quality;
};
} // namespace

TEST_F(QualityQueries, ScaleManagerRecordsTheLevelsVSyncAtConstructionAndHandsItToTheDevice)
{
    CurrentLevel().vSyncCount = 2;
    RenderSurfaceScaleManager manager;
    EXPECT_EQ(manager.GetHistoryRecord(0).vSyncCount, 2);
    EXPECT_EQ(device.scaleCalls, 1);
    EXPECT_EQ(device.lastScale.vSyncCount, 2);
}

TEST_F(QualityQueries, AsyncUploadBufferSizeFollowsTheCurrentLevelAndFallsBackWithoutSettings)
{
    CurrentLevel().asyncUploadBufferSize = 16;
    EXPECT_EQ(GetAsyncUploadBufferSize(), 16);
    CurrentLevel().asyncUploadBufferSize = 7;
    EXPECT_EQ(GetAsyncUploadBufferSize(), 7);

    SetGameManagerAt(kQualitySettingsSlot, nullptr);
    EXPECT_EQ(GetAsyncUploadBufferSize(), 4);
    SetGameManagerAt(kQualitySettingsSlot, m_Quality);
}
