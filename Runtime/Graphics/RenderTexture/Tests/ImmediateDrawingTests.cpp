/*
 * Checks the immediate drawing functions by the device state they leave, the device calls they
 * make and the messages they log. The matrix tests push and pop the world, view and projection
 * stacks together; the clear and procedural tests switch device capabilities on and off to steer
 * which path is taken.
 */
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/RenderTexture/Tests/RenderTextureTestSupport.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class ImmediateDrawingTest : public RenderTextureTest
{
protected:
    // The matrix stacks belong to the process, not to the fixture, so they are reset on both sides
    // of each test.
    ImmediateDrawingTest() { ResetGLMatrixStacks(); }
    ~ImmediateDrawingTest() override { ResetGLMatrixStacks(); }

    // Counts exact matches, because one push or pop can log the same message once for each of the
    // three stacks.
    int CountOf(const LogCapture& log, const std::string& message) const
    {
        int count = 0;
        for (const LogCapture::Entry& entry : log.GetEntries())
            count += entry.message == message ? 1 : 0;
        return count;
    }
};

TEST_F(ImmediateDrawingTest, FifteenPushesNestAndTheSixteenthFailsOnEveryStack)
{
    Matrix4x4f pushed = Matrix4x4f::identity;
    pushed.m_Data[12] = 5.0f;
    device.SetViewMatrix(pushed);
    LogCapture log;
    for (int i = 0; i < 15; ++i)
        GLPushMatrix();
    EXPECT_TRUE(log.GetEntries().empty());
    GLPushMatrix();
    EXPECT_EQ(3, CountOf(log, "Matrix stack full depth reached"));

    // With the device's view matrix overwritten, the 5 read at the end can only come from the
    // stack. The failed push stored nothing, so 15 pops reach the first saved matrix.
    device.SetViewMatrix(Matrix4x4f::identity);
    for (int i = 0; i < 15; ++i)
        GLPopMatrix();
    EXPECT_EQ(5.0f, device.GetViewMatrix().m_Data[12]);
}

TEST_F(ImmediateDrawingTest, PoppingWithoutAPushReportsAndGivesTheDeviceTheIdentities)
{
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.m_Data[13] = 2.0f;
    device.SetWorldMatrix(moved);
    device.SetProjectionMatrix(moved);
    LogCapture log;
    GLPopMatrix();
    EXPECT_EQ(3, CountOf(log, "Matrix stack empty"));
    EXPECT_EQ(0.0f, device.GetWorldMatrix().m_Data[13]);
    EXPECT_EQ(0.0f, device.GetProjectionMatrix().m_Data[13]);
}

TEST_F(ImmediateDrawingTest, GLBeginTakesTheFiveModesOnly)
{
    // The refused mode's number appears in the error text; an accepted mode leaves the text empty.
    for (int mode : {3, 6, 0, 8})
    {
        core::string error;
        EXPECT_FALSE(GLBegin(mode, error));
        EXPECT_EQ(std::string("Invalid mode for GL.Begin: ") + std::to_string(mode), error.c_str());
    }
    core::string error;
    EXPECT_TRUE(GLBegin(7, error));
    EXPECT_TRUE(error.empty());
    GLEnd();
}

TEST_F(ImmediateDrawingTest, AClearOfPartOfTheTargetIsLeftToTheQuad)
{
    RenderTexture& target = MakeRenderTexture(64, 64);
    RenderTexture::SetActive(&target);
    PassApplyContext context;
    const float color[4] = {1, 0, 0, 1};
    ClearRenderTarget(kGfxClearColor, color, 1.0f, 0, context);
    EXPECT_EQ(1, device.GetCallCount("Clear"));
    EXPECT_EQ(uint32_t(kGfxClearColor), device.lastClearFlags);

    // The viewport now covers 32 of the 64 columns, so a device clear would touch too much and the
    // count stays at 1. Once the device can clear a partial viewport it rises to 2, but a device
    // that requires quad clears overrides that and it stays at 2.
    device.SetViewport({0, 0, 32, 64});
    ClearRenderTarget(kGfxClearColor, color, 1.0f, 0, context);
    EXPECT_EQ(1, device.GetCallCount("Clear"));
    Caps().canClearPartialViewport = true;
    ClearRenderTarget(kGfxClearColor, color, 1.0f, 0, context);
    EXPECT_EQ(2, device.GetCallCount("Clear"));
    Caps().requiresQuadClears = true;
    ClearRenderTarget(kGfxClearColor, color, 1.0f, 0, context);
    EXPECT_EQ(2, device.GetCallCount("Clear"));
}

TEST_F(ImmediateDrawingTest, ProceduralDrawsNeedTheirCapabilities)
{
    Caps().shaderCaps &= ~uint32_t(kGfxCapsInstancing | kGfxCapsCompute);
    LogCapture log;
    DrawProcedural(0, 3, 2);
    EXPECT_TRUE(log.HasMessage("Can't do instanced Graphics.DrawProcedural"));
    const int drawCalls = device.GetFrameStats().drawCalls;
    // One instance needs no instancing, so this draw goes through without the capability.
    DrawProcedural(0, 3, 1);
    EXPECT_EQ(drawCalls + 1, device.GetFrameStats().drawCalls);

    DrawProceduralIndirect(0, nullptr, 0);
    EXPECT_TRUE(log.HasMessage("Can't do indirect Graphics.DrawProcedural"));
    // With compute and indirect draws available the capability check passes, and the null buffer
    // is what gets reported.
    Caps().shaderCaps |= kGfxCapsCompute;
    Caps().gles.hasDrawIndirect = true;
    DrawProceduralIndirect(0, nullptr, 0);
    EXPECT_TRUE(log.HasMessage("Graphics.DrawProceduralIndirect with invalid buffer"));
}
}  // namespace
