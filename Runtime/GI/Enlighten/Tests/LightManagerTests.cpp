// The light manager's list and its transform change system.

#include "Runtime/GI/Enlighten/Tests/LightTestSupport.h"

#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"

namespace
{
using LightManagerTest = LightTest;

// Follows First() and Next() to the null end, so comparing the result with a literal vector checks
// membership and order together.
std::vector<Light*> ListedLights()
{
    std::vector<Light*> lights;
    const LightManager& manager = *GetLightManager();
    for (Light* light = manager.First(); light != nullptr; light = manager.Next(*light))
        lights.push_back(light);
    return lights;
}

TEST_F(LightManagerTest, AddingAListedLightMovesItToTheTailOnce)
{
    Light& second = MakeLight(Vector3f::zero);
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{m_Light, &second}));
    // The fixture's light was listed first, so it already has a place, which it must leave as it
    // joins the tail: {m_Light, second} becomes {second, m_Light} and the count stays 2.
    GetLightManager()->AddLight(*m_Light);
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{&second, m_Light}));
    EXPECT_EQ(GetLightManager()->CountLights(), 2);
}

TEST_F(LightManagerTest, DisablingRemovesTheLightAndRemovingAnUnlistedLightOnlyDropsTheInterest)
{
    m_Light->SetEnabled(false);
    EXPECT_FALSE(m_Light->IsInList());
    EXPECT_TRUE(ListedLights().empty());
    // Disabling has already unlisted the light, so this call is given a light that is not in the
    // list.
    GetLightManager()->RemoveLight(*m_Light);
    EXPECT_FALSE(m_Light->IsInList());
    EXPECT_FALSE(GetLightManager()->IsTransformUpToDate(*m_Light));
    // The access is read once and used again after the light is re-enabled, which relies on the
    // transform keeping its hierarchy and index in between.
    const TransformAccess access = m_Light->GetLightTransform()->GetTransformAccess();
    EXPECT_FALSE(TransformChangeDispatch::IsSystemInterested(*access.hierarchy, access.index, LightManager::kSystemTRS));
    m_Light->SetEnabled(true);
    EXPECT_TRUE(TransformChangeDispatch::IsSystemInterested(*access.hierarchy, access.index, LightManager::kSystemTRS));
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{m_Light}));
}

TEST_F(LightManagerTest, AMovedLightIsRecomputedOnceByWhicheverPassComesFirst)
{
    Transform& transform = *m_Light->GetLightTransform();
    transform.SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_FALSE(GetLightManager()->IsTransformUpToDate(*m_Light));
    const SharedLightData* before = &m_Light->GetLightData();
    // A reader's guard runs the pass.
    m_Light->EnsureTransformUpToDate();
    EXPECT_TRUE(GetLightManager()->IsTransformUpToDate(*m_Light));
    EXPECT_EQ(m_Light->GetLightData().GetPosition(), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(m_Light->GetLightData().shaderRecord.position, Vector4f(4.0f, 5.0f, 6.0f, 1.0f));
    // Nobody else held the record, so the pass wrote it in place and its address stays the same.
    EXPECT_EQ(&m_Light->GetLightData(), before);
    // A second pass finds nothing: a snapshot held meanwhile is not copied.
    m_Light->UnshareLightData().AddRef();
    // With a second reference held, a write would have to copy the record to a new address, so an
    // unchanged address shows that the pass wrote nothing.
    const SharedLightData* held = &m_Light->GetLightData();
    GetLightManager()->ProcessChangedTransforms();
    EXPECT_EQ(&m_Light->GetLightData(), held);
    const_cast<SharedLightData*>(held)->Release();
}

TEST_F(LightManagerTest, AfterCleanupTheHandleIsFreedAndNoManagerIsLeft)
{
    m_Light->SetEnabled(false);
    CleanupLightManager();
    EXPECT_EQ(LightManager::kSystemTRS, -1);
    EXPECT_EQ(GetLightManager(), nullptr);
    // Enabling without a manager lists nothing and changes nothing.
    m_Light->SetEnabled(true);
    EXPECT_FALSE(m_Light->IsInList());
    m_Light->SetEnabled(false);
    // The fixture's destructor cleans up the manager again, so one is made for it here.
    InitializeLightManager();
    EXPECT_GE(LightManager::kSystemTRS, 0);
}
}
