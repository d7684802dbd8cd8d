// The services a camera render calls: the LOD group manager from culling,
// billboard vectors from the camera set-up and command buffers at events.
#include <gtest/gtest.h>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Billboard/BillboardSupport.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
using CameraRenderServicesTest = CameraDeviceFixture;

TEST_F(CameraRenderServicesTest, CullingAsksTheLODManagerOnceAFrameForEachCamera)
{
    LODGroupManager* lod = GetLODGroupManagerPtr();
    ASSERT_NE(lod, nullptr) << "the rendering module made it";
    LODGroup group;
    group.groupIndex = 1;
    LODLevel level;
    level.screenRelativeHeight = 0.5f;
    group.levels.push_back(level);
    // Ten units across and 5 away, the group covers about 10 / (2 * 5 * tan 30°) = 1.7 of the view
    // height, well over the 0.5 of level 0.
    lod->UpdateGroupEntry(1, group, Vector3f(0, 0, 5), 10.0f);

    Camera& camera = MakeCamera(0.0f);
    CullResults first;
    camera.Cull(first);
    ASSERT_EQ(first.GetLODData().size(), 1u);
    // The masks are indexed by group index, hence entry 1 for group 1.
    const uint8_t mask = first.GetLODData()[0].activeMasks[1];
    EXPECT_EQ(mask, 0b1) << "near enough for level 0";
    // From 505 units the group would cover only about 0.017, below 0.5. A fresh evaluation would
    // give an empty mask, so an unchanged one shows that the first was reused.
    static_cast<Transform*>(camera.GetGameObjectPtr()->QueryTransform())->SetPosition(Vector3f(0, 0, -500));
    CullResults second;
    camera.Cull(second);
    EXPECT_EQ(second.GetLODData()[0].activeMasks[1], mask) << "far enough to cull, but the frame's first result stands";
    // Two culls of one camera share a single state.
    EXPECT_EQ(lod->GetCameraStateCount(), 1);
    // The manager belongs to the rendering module and not to the test, so the group is taken out
    // again.
    lod->RemoveGroupEntry(1);
}

TEST_F(CameraRenderServicesTest, TheCameraSetUpWritesTheBillboardVectors)
{
    Camera& camera = MakeCamera(0.0f);
    static_cast<Transform*>(camera.GetGameObjectPtr()->QueryTransform())->SetPosition(Vector3f(1, 2, 3));
    // Changes the quality level in use; the set-up below reads it both for the vectors and for the
    // keyword.
    Quality().EditLevels()[size_t(Quality().GetCurrentIndex())].billboardsFaceCameraPosition = true;
    camera.SetCameraShaderParams(camera.GetRenderMatrices());
    const Vector4f& params = device.GetBuiltinParamValues().vectors[kShaderVecBillboardCameraParams];
    // The camera stands at (1, 2, 3), so x and z are its position.
    EXPECT_FLOAT_EQ(params.x, 1.0f);
    EXPECT_FLOAT_EQ(params.z, 3.0f);
    EXPECT_TRUE(gGlobalPassApplyContext->keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
}

TEST_F(CameraRenderServicesTest, ACommandBufferOfAnEventRunsWhenTheCameraRendersAndIsCleanedUpAfter)
{
    Camera& camera = MakeCamera(0.0f);
    const int value = AddAfterEverythingFloat(camera, "_AfterEverythingValue");
    Manager().RenderCameras(0);
    // The buffer is what sets this global, so finding it proves that the buffer ran.
    ASSERT_TRUE(HasGlobalFloat(value));
    camera.GetRenderEvents().RemoveAllCommandBuffers();
    EXPECT_EQ(camera.GetRenderEvents().GetCommandBufferCount(), 0);
}
} // namespace
