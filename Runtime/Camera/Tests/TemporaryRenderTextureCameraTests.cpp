// The temporary pool sizes relative requests by the current camera.
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/GfxDevice/TextureDimension.h"

namespace
{
using TemporaryRenderTextureCameraTest = CameraFixture;

TEST_F(TemporaryRenderTextureCameraTest, ANegativeSideDividesTheCamerasSideAndTheOtherTakesTheCameras)
{
    Screen().width = 1920;
    Screen().height = 1080;
    Camera& camera = MakeCamera(0.0f);
    // A relative size is resolved against the current camera, so this must be set before the
    // request.
    Manager().SetCurrentCamera(&camera);
    RenderBufferManager pool;

    RenderTextureDescriptor relative;
    // 1920 / 2 = 960. One negative side makes the whole request relative, so the height of 100
    // gives way to the camera's 1080. The results are written back into the descriptor.
    relative.width = -2;
    relative.height = 100;
    RenderTexture* texture = pool.GetTempBuffer(relative);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(960, relative.width);
    EXPECT_EQ(1080, relative.height);
    EXPECT_EQ(960, texture->GetDataWidth());

    RenderTextureDescriptor cube;
    // A cube request with a zero side gets no texture.
    cube.width = 0;
    cube.height = 64;
    cube.dimension = kTexDimCube;
    EXPECT_EQ(nullptr, pool.GetTempBuffer(cube));
    Manager().SetCurrentCamera(nullptr);
    pool.DestroyAll();
}
}  // namespace
