/*
 * Drives a fake graphics device through its setters and checks the state derived from them, such
 * as matrices, dirty flags, frame times, buffer lists and bound surfaces. Expected matrices are
 * built from plain rows by small helpers and compared float by float. The clip-space caps are
 * shared by the whole process, so the fixture saves them, selects zero-to-one depth without
 * reversal for each test and restores them afterwards. Several tests clear the dirty or changed
 * flags first, since a new device starts dirty and earlier setters leave marks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RunTogether.h"

namespace
{
// Writes by row and column through Get, so the expected values can be laid out as on paper
// whatever order the matrix stores them in.
Matrix4x4f WithRows(const Vector4f (&rows)[4])
{
    Matrix4x4f matrix;
    for (int row = 0; row < 4; ++row)
    {
        matrix.Get(row, 0) = rows[row].x;
        matrix.Get(row, 1) = rows[row].y;
        matrix.Get(row, 2) = rows[row].z;
        matrix.Get(row, 3) = rows[row].w;
    }
    return matrix;
}

Vector4f Row(const Matrix4x4f& matrix, int row)
{
    return Vector4f(matrix.Get(row, 0), matrix.Get(row, 1), matrix.Get(row, 2), matrix.Get(row, 3));
}

// Compares with a tolerance of a few units in the last place, and names the row so a failure
// inside a table of cases can be located.
void ExpectRow(const Vector4f& expected, const Matrix4x4f& matrix, int row)
{
    Vector4f actual = Row(matrix, row);
    EXPECT_FLOAT_EQ(expected.x, actual.x) << "row " << row;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << "row " << row;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << "row " << row;
    EXPECT_FLOAT_EQ(expected.w, actual.w) << "row " << row;
}

void ExpectMatrixEq(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    // The flat index follows the storage order. Both sides are read alike, so that order affects
    // only the element number in a failure message.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected[i], actual[i]) << "element " << i;
}

// A perspective projection: row 2 is (0, 0, a, b), row 3 (0, 0, -1, 0).
constexpr float kA = -1.25f;
// Like the value above, this is exact in binary, so halving and negating it in the expected rows
// adds no rounding.
constexpr float kB = -2.5f;
// Row 1 has three different non-zero entries, so a flip that touches only part of the row can be
// told from one that negates all of it.
const Matrix4x4f kProjection = WithRows({Vector4f(1.5f, 0, 0, 0), Vector4f(0, 2, 0.25f, 0.5f), Vector4f(0, 0, kA, kB),
                                         Vector4f(0, 0, -1, 0)});

Matrix4x4f MakeView()
{
    Matrix4x4f view;
    // Rotation and translation are combined so that a swapped multiplication order gives a
    // different matrix. The quaternion's squared length is only about 0.999.
    view.SetTranslationRotation(Vector3f(1, -2, 3), Quaternionf(0.1f, 0.2f, 0.3f, 0.927f));
    return view;
}

class GfxDeviceBaseStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedClip = caps.usesMinusOneToOneClipDepth;
        m_SavedReverseZ = caps.usesReverseZ;
        // Must follow the two saves above, or the values restored later would be the test's own.
        SetClipSpace(false, false);
    }
    // GoogleTest runs this after a failed assertion too, so a failing test does not pass its clip
    // space on to the next.
    void TearDown() override { SetClipSpace(m_SavedClip, m_SavedReverseZ); }

    static void SetClipSpace(bool minusOneToOne, bool reverseZ)
    {
        GetGraphicsCaps().usesMinusOneToOneClipDepth = minusOneToOne;
        GetGraphicsCaps().usesReverseZ = reverseZ;
    }

    // Returns the stored matrix as it is, without asking for an update, so a test can see when it
    // lags behind the projection.
    const Matrix4x4f& ViewProjection() const { return device.GetBuiltinParamValues().matrices[kShaderMatViewProj]; }

    // As a member it is constructed anew for each test, before SetUp changes the caps.
    FakeGfxDevice device;

private:
    bool m_SavedClip = false;
    bool m_SavedReverseZ = false;
};
}

TEST_F(GfxDeviceBaseStateTest, ConstructionSetsTheDocumentedDefaults)
{
    EXPECT_EQ(3, device.GetStereoActiveEyes());
    EXPECT_EQ(-1, device.GetForceCullMode());
    EXPECT_TRUE(device.IsStateDirty());
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_FALSE(device.IsStereoEnabled());
    EXPECT_EQ(0, device.GetSinglePassStereo());
    GfxDeviceState state;
    device.SaveDeviceState(state);
    // Read from a saved snapshot. The default is -1 because 0 is itself a valid cube face index.
    EXPECT_EQ(-1, state.flags.activeCubemapFace);
    ExpectMatrixEq(Matrix4x4f::identity, device.GetWorldMatrix());
}

// Only rows 1 and 2 are listed since no adjustment may touch the others; the loop checks rows 0
// and 3 against the input.
struct DeviceProjectionCase
{
    const char* name;
    bool minusOneToOne;
    bool reverseZ;
    bool invertY;
    Vector4f row1;
    Vector4f row2;
};

TEST_F(GfxDeviceBaseStateTest, DeviceProjectionAdjustsForClipSpaceDepthAndFlip)
{
    const Vector4f row1 = Row(kProjection, 1);
    const Vector4f flippedRow1(0, -2, -0.25f, -0.5f);
    // For zero-to-one depth the new row 2 is half of row 2 plus half of row 3: -0.625 - 0.5 =
    // -1.125 and -1.25. With reversed depth, row 2 is negated first, which gives 0.625 - 0.5 =
    // 0.125 and 1.25.
    const DeviceProjectionCase cases[] = {
        {"-1..1 leaves the matrix, ignoring the flip", true, false, true, row1, Vector4f(0, 0, kA, kB)},
        {"-1..1 reversed negates row 2", true, true, false, row1, Vector4f(0, 0, -kA, -kB)},
        {"0..1 halves row 2 toward row 3", false, false, false, row1, Vector4f(0, 0, 0.5f * kA - 0.5f, 0.5f * kB)},
        {"0..1 reversed", false, true, false, row1, Vector4f(0, 0, -0.5f * kA - 0.5f, -0.5f * kB)},
        {"0..1 flipped negates row 1", false, false, true, flippedRow1, Vector4f(0, 0, 0.5f * kA - 0.5f, 0.5f * kB)},
    };
    for (const DeviceProjectionCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The cap for clip depth stays off in every case while the argument varies, so the
        // argument must decide the range. Depth reversal has no argument and comes from the caps.
        SetClipSpace(false, test.reverseZ);
        // The method adjusts the matrix in place, so each case starts from a new copy.
        Matrix4x4f matrix = kProjection;
        device.CalculateDeviceProjectionMatrix(matrix, test.minusOneToOne, test.invertY);
        ExpectRow(Row(kProjection, 0), matrix, 0);
        ExpectRow(test.row1, matrix, 1);
        ExpectRow(test.row2, matrix, 2);
        ExpectRow(Row(kProjection, 3), matrix, 3);
    }
}

TEST_F(GfxDeviceBaseStateTest, ProjectionIsKeptAsGivenAndAdjustedWhileViewProjectionLags)
{
    const Matrix4x4f view = MakeView();
    device.SetProjectionMatrix(Matrix4x4f::identity);
    // Kept by value, because the device's own matrix is replaced by the second projection before
    // this one is needed.
    const Matrix4x4f firstProjection = device.GetDeviceProjectionMatrix();
    device.SetViewMatrix(view);
    // Clears the marks left by the first projection and the view, so the exact comparison below
    // sees the second projection alone.
    device.ClearMatricesChanged();
    device.SetProjectionMatrix(kProjection);

    ExpectMatrixEq(kProjection, device.GetProjectionMatrix());
    ExpectRow(Vector4f(0, 0, 0.5f * kA - 0.5f, 0.5f * kB), device.GetDeviceProjectionMatrix(), 2);
    EXPECT_EQ(kGfxProjectionMatrixChanged, device.GetMatricesChanged());
    // The view-projection still holds the projection before times the view.
    ExpectMatrixEq(firstProjection * view, ViewProjection());

    // Setting a projection does not refresh the product; this explicit call does.
    device.UpdateViewProjectionMatrix();
    ExpectMatrixEq(device.GetDeviceProjectionMatrix() * view, ViewProjection());
}

TEST_F(GfxDeviceBaseStateTest, ViewResetsTheWorldAndStoresItsInverse)
{
    const Matrix4x4f view = MakeView();
    Matrix4x4f world;
    world.SetTranslate(Vector3f(4, 5, 6));
    // Set before the view on purpose: the world-view matrix then equals the view alone, which
    // shows that setting the view put the world back to identity.
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    ExpectMatrixEq(view, device.GetWorldViewMatrix());
    Matrix4x4f roundTrip = view * device.GetBuiltinParamValues().matrices[kShaderMatInvView];
    // Inverting and multiplying both round, so this needs a wider tolerance than the element
    // comparisons elsewhere.
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, roundTrip, 1e-5f));
    // Masked to one bit, as the test makes no claim about other bits the calls may have set.
    EXPECT_EQ(kGfxViewMatrixChanged, device.GetMatricesChanged() & kGfxViewMatrixChanged);

    // An odd number of mirrored axes reverses the triangle winding, so the front face must flip
    // too. Type 0 takes the flip back.
    device.SetWorldMatrixAndType(world, kTransformOddNegativeScale);
    EXPECT_TRUE(device.frontFaceFlip);
    ExpectMatrixEq(view * world, device.GetWorldViewMatrix());
    device.SetWorldMatrixAndType(world, 0);
    EXPECT_FALSE(device.frontFaceFlip);
}

TEST_F(GfxDeviceBaseStateTest, InvertingTwiceFlipsOnceAndFalseRestores)
{
    device.SetProjectionMatrix(kProjection);
    const Matrix4x4f adjusted = device.GetDeviceProjectionMatrix();
    // A reference rather than a copy, so the later checks of x see the sign change and then change
    // back.
    const Vector4f& projectionParams = device.GetBuiltinParamValues().vectors[kShaderVecProjectionParams];

    device.ClearStateDirty();
    device.SetInvertProjectionMatrix(true);
    // The second call asks for the state already in place. Negating again would undo the first
    // call, so it must leave the matrix alone.
    device.SetInvertProjectionMatrix(true);
    const Matrix4x4f& inverted = device.GetDeviceProjectionMatrix();
    EXPECT_FLOAT_EQ(-adjusted.Get(1, 1), inverted.Get(1, 1));
    EXPECT_FLOAT_EQ(-adjusted.Get(1, 3), inverted.Get(1, 3));
    // Only two elements of row 1 change sign, 2 to -2 and 0.5 to -0.5, while this one keeps 0.25.
    EXPECT_FLOAT_EQ(adjusted.Get(1, 2), inverted.Get(1, 2));
    EXPECT_FLOAT_EQ(-1.0f, projectionParams.x);
    EXPECT_TRUE(device.IsStateDirty());
    // Unlike setting a projection, inverting brings the view-projection up to date at once.
    ExpectMatrixEq(inverted * device.GetViewMatrix(), ViewProjection());

    device.SetInvertProjectionMatrix(false);
    ExpectMatrixEq(adjusted, device.GetDeviceProjectionMatrix());
    EXPECT_FLOAT_EQ(1.0f, projectionParams.x);
}

TEST_F(GfxDeviceBaseStateTest, EveryEyeRendersOutsideSideBySideMode)
{
    struct EyeCase
    {
        int mode;
        int eye;
        int mask;
        bool otherEye;
        bool renders;
    };
    // In mode 1 an eye renders when its bit, 1 << eye, is in the mask; with the last flag set, the
    // other eye's bit is tested instead. Eye 0 with mask 2 is skipped, but with the flag it looks
    // at eye 1's bit and renders. In modes 0 and 2 even an empty mask renders.
    const EyeCase cases[] = {
        {0, 0, 0, false, true}, {0, 1, 0, false, true}, {0, 1, 1, true, true},  {2, 1, 0, false, true},
        {1, 0, 1, false, true}, {1, 0, 2, false, false}, {1, 1, 2, false, true}, {1, 1, 1, false, false},
        {1, 0, 2, true, true},  {1, 1, 2, true, false},
    };
    for (const EyeCase& test : cases)
    {
        device.SetSinglePassStereo(test.mode);
        EXPECT_EQ(test.renders, device.ShouldRenderStereoEye(test.eye, test.mask, test.otherEye))
            << "mode " << test.mode << " eye " << test.eye << " mask " << test.mask << " other " << test.otherEye;
    }
}

TEST_F(GfxDeviceBaseStateTest, RenderFlagsMarkTheStateDirty)
{
    device.ClearStateDirty();
    device.SetSinglePassStereo(0);
    EXPECT_FALSE(device.IsStateDirty()) << "the same mode again does nothing";
    device.SetSinglePassStereo(1);
    EXPECT_EQ(1, device.GetSinglePassStereo());
    EXPECT_TRUE(device.IsStateDirty());

    // The flag is cleared before each setter, so a dirty state can only come from the call being
    // tested.
    device.ClearStateDirty();
    device.SetUserDepthBias(1.5f, -0.25f);
    float bias = 0;
    float slope = 0;
    device.GetUserDepthBias(bias, slope);
    EXPECT_EQ(1.5f, bias);
    EXPECT_EQ(-0.25f, slope);
    EXPECT_TRUE(device.IsStateDirty());

    device.ClearStateDirty();
    device.SetStereoActiveEyes(2);
    EXPECT_EQ(2, device.GetStereoActiveEyes());
    EXPECT_TRUE(device.IsStateDirty());

    device.SetInvertCulling(true);
    device.SetForceCullMode(2);
    // Cleared after the two setters, so the dirty flag checked below comes from InvalidateState,
    // which also puts both culling settings back to their defaults.
    device.ClearStateDirty();
    device.InvalidateState();
    EXPECT_EQ(-1, device.GetForceCullMode());
    EXPECT_TRUE(device.IsStateDirty());
    GfxDeviceState state;
    device.SaveDeviceState(state);
    EXPECT_EQ(0, state.flags.invertCulling);
}

TEST_F(GfxDeviceBaseStateTest, AdoptStateFromClientCopiesTheSavedStateWhole)
{
    FakeGfxDevice client;
    // The client gets values that differ from a new device's defaults, so a field left out of the
    // copy would show up below.
    client.SetViewMatrix(MakeView());
    client.SetProjectionMatrix(kProjection);
    Matrix4x4f world;
    world.SetScale(Vector3f(2, 3, 4));
    client.SetWorldMatrix(world);
    client.SetInvertProjectionMatrix(true);
    client.SetStereoActiveEyes(1);
    client.SetUserDepthBias(0.5f, 0.75f);
    client.SetSinglePassStereo(1);
    client.GetBuiltinParamValues().vectors[kShaderVecTime] = Vector4f(1, 2, 3, 4);
    client.GetBuiltinParamValues().textures[5].textureID = 42;

    device.AdoptStateFromClient(client);

    GfxDeviceState expected;
    GfxDeviceState adopted;
    // Both snapshots are taken before the getters further down, so nothing those calls might
    // recompute can affect the comparison of the world-view dirty flag.
    client.SaveDeviceState(expected);
    device.SaveDeviceState(adopted);
    // Comparing bytes is stricter than comparing floats: even a zero with a different sign would
    // count as a difference.
    EXPECT_EQ(0, std::memcmp(expected.builtins.vectors, adopted.builtins.vectors, sizeof(expected.builtins.vectors)));
    EXPECT_EQ(0, std::memcmp(expected.builtins.matrices, adopted.builtins.matrices,
                             sizeof(expected.builtins.matrices)));
    EXPECT_EQ(0, std::memcmp(expected.builtins.textures, adopted.builtins.textures,
                             sizeof(expected.builtins.textures)));
    EXPECT_EQ(expected.builtins.changed, adopted.builtins.changed);
    ExpectMatrixEq(world, device.GetWorldMatrix());
    ExpectMatrixEq(kProjection, device.GetProjectionMatrix());
    EXPECT_EQ(expected.worldViewDirty, adopted.worldViewDirty);
    EXPECT_TRUE(device.GetInvertProjectionMatrix());
    EXPECT_EQ(1, device.GetStereoActiveEyes());
    EXPECT_EQ(1, device.GetSinglePassStereo());
    EXPECT_EQ(expected.flags.userDepthBias, adopted.flags.userDepthBias);
    EXPECT_EQ(expected.flags.userSlopeDepthBias, adopted.flags.userSlopeDepthBias);
    EXPECT_EQ(expected.flags.activeCubemapFace, adopted.flags.activeCubemapFace);
    ExpectMatrixEq(client.GetWorldViewMatrix(), device.GetWorldViewMatrix());
}

TEST_F(GfxDeviceBaseStateTest, FrameTimeAccumulatesUntilResetOrRestored)
{
    // A virtual clock makes the measured intervals exact, and 0.25 and 0.5 add up without
    // rounding.
    PlatformHost::SetVirtualClock(10.0);
    device.BeginFrameStats();
    EXPECT_EQ(1, device.GetFrameStats().statsCollecting);
    PlatformHost::AdvanceVirtualClock(0.25);
    device.EndFrameStats();
    EXPECT_EQ(0, device.GetFrameStats().statsCollecting);
    // Saves the total after the first interval. The second one brings it to 0.75, and restoring
    // goes back to 0.25.
    device.SaveFrameStats();
    device.BeginFrameStats();
    PlatformHost::AdvanceVirtualClock(0.5);
    device.EndFrameStats();
    EXPECT_FLOAT_EQ(0.75f, device.GetFrameStats().statsFrameTime);

    device.RestoreFrameStats();
    EXPECT_FLOAT_EQ(0.25f, device.GetFrameStats().statsFrameTime);
    device.ResetFrameStats();
    EXPECT_EQ(0.0f, device.GetFrameStats().statsFrameTime);
    // Hands time back to the real clock, so that tests running later do not see a frozen one.
    PlatformHost::ClearVirtualClock();
}

TEST_F(GfxDeviceBaseStateTest, BuffersJoinTheDeviceListUntilDeleted)
{
    GfxBuffer* first = device.CreateBuffer({16, 0, 16, device.AllocateBufferID()}, nullptr, 0);
    GfxBuffer* second = device.CreateBuffer({32, 0, 16, device.AllocateBufferID()}, nullptr, 0);
    EXPECT_TRUE(first->IsInList());
    // The IDs come from two separate statements with no other allocation between them, so they are
    // consecutive.
    EXPECT_EQ(first->GetDesc().id + 1, second->GetDesc().id);
    device.RegisterBuffer(first);  // again: moved to the head, still once
    device.DeleteBuffer(first);
    EXPECT_TRUE(second->IsInList());
    device.UnregisterBuffer(second);
    EXPECT_FALSE(second->IsInList());
    // Unregistering a buffer that is no longer in the list must do nothing, and deleting it
    // afterwards must still work.
    device.UnregisterBuffer(second);
    device.DeleteBuffer(second);
}

TEST_F(GfxDeviceBaseStateTest, RacingThreadsGetDistinctIdsAndOneDynamicVBO)
{
    constexpr int kThreads = 4;
    constexpr int kIdsPerThread = 200;
    std::vector<int> textureIDs(kThreads * kIdsPerThread);
    std::vector<int> bufferIDs(kThreads * kIdsPerThread);
    std::vector<DynamicVBO*> vbos(kThreads);
    RunTogetherOnThreads(kThreads, [&](int t) {
        // Asked for first on each thread, so the threads compete to create the one object.
        vbos[t] = &device.GetDynamicVBO();
        for (int i = 0; i < kIdsPerThread; ++i)
        {
            // Each thread writes only its own slice, for example 400 to 599 for thread 2, so the
            // vectors need no lock.
            textureIDs[t * kIdsPerThread + i] = device.AllocateTextureID();
            bufferIDs[t * kIdsPerThread + i] = device.AllocateBufferID();
        }
    });

    EXPECT_EQ(1, device.GetCallCount("CreateDynamicVBO"));
    for (DynamicVBO* vbo : vbos)
        EXPECT_EQ(vbos[0], vbo);
    // The counters are process-wide: a fresh process starts at 11 and 1.
    for (std::vector<int>* ids : {&textureIDs, &bufferIDs})
    {
        std::sort(ids->begin(), ids->end());
        // After sorting, the search looks for a neighbour that is not exactly one higher. Reaching
        // the end rules out both duplicates and gaps across all 800 IDs.
        EXPECT_EQ(ids->end(), std::adjacent_find(ids->begin(), ids->end(), [](int a, int b) { return b != a + 1; }));
    }
    EXPECT_GE(textureIDs.front(), 11);
    EXPECT_GE(bufferIDs.front(), 1);

    device.ReleaseDynamicVBO();
    device.GetDynamicVBO();
    // Releasing the object lets the next request create a new one, hence a second creation.
    EXPECT_EQ(2, device.GetCallCount("CreateDynamicVBO"));
}

TEST_F(GfxDeviceBaseStateTest, AThreadableDeviceRefusesMainThreadShaders)
{
    LogCapture log("SetShadersMainThread");
    const GpuProgramStageRecord stages[kShaderStageCount] = {};
    device.SetShadersMainThread(stages, nullptr, nullptr);
    // An assertion, because the lines below index the first entry and must not run on an empty
    // list.
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead",
              log.GetEntries()[0].message);
    EXPECT_EQ(kLogTypeError, log.GetEntries()[0].logType);
}

TEST_F(GfxDeviceBaseStateTest, PluginEventsAndDeviceThreadCallsAreBracketed)
{
    // The plugin function is a plain pointer, so its lambda cannot capture and finds the local
    // list through this static.
    static std::vector<int>* s_Events = nullptr;
    std::vector<int> events;
    s_Events = &events;
    SetRenderPluginEventFunction([](int event) { s_Events->push_back(event); });
    device.NotifyRenderPlugins(7);
    SetRenderPluginEventFunction(nullptr);
    // With the function removed this event reaches nobody, so 8 must not appear in the list.
    device.NotifyRenderPlugins(8);
    EXPECT_EQ(std::vector<int>{7}, events);

    device.InvokeRenderCallbackEvent([](int event) { s_Events->push_back(event * 2); }, 21);
    device.ClearStateDirty();
    device.RunOnDeviceThread([](void* userData) { static_cast<std::vector<int>*>(userData)->push_back(-1); }, &events);
    // The callback only appends to a list, so the dirty mark comes from RunOnDeviceThread itself.
    EXPECT_TRUE(device.IsStateDirty());
    EXPECT_EQ((std::vector<int>{7, 42, -1}), events);
    s_Events = nullptr;

    LogCapture log("RunOnDeviceThread");
    device.ClearStateDirty();
    // A null function is reported as an error and leaves the state clean, since nothing ran that
    // could have changed it.
    device.RunOnDeviceThread(nullptr, &events);
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ(kLogTypeError, log.GetEntries()[0].logType);
    EXPECT_FALSE(device.IsStateDirty());
}

TEST_F(GfxDeviceBaseStateTest, ActiveSurfacesAnswerFromTheBoundTargets)
{
    RenderSurfaceBase* color = device.AllocRenderSurface(true);
    RenderSurfaceBase* depth = device.AllocRenderSurface(false);
    EXPECT_EQ(1, color->samples);
    EXPECT_EQ(1, color->isColor);
    EXPECT_EQ(0, depth->isColor);
    // The size is set before the surface is handed over, because the device answers from its own
    // back buffer surface, which must pick up these values.
    color->width = 64;
    color->height = 32;
    device.SetBackBufferColorDepthSurface(color, depth);
    RenderSurfaceHandle backBuffer = device.GetBackBufferColorSurface();
    // The handle is not the surface passed in, though it reports the same width and is marked as a
    // back buffer.
    EXPECT_NE(color, backBuffer);
    EXPECT_EQ(64, backBuffer->width);
    EXPECT_EQ(1, backBuffer->isBackBuffer);
    EXPECT_EQ(1, device.GetBackBufferDepthSurface()->isBackBuffer);

    RenderTargetSetup setup = {};
    setup.color[0] = backBuffer;
    setup.depth = depth;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    RenderSurfaceHandle colors[kMaxColorRenderTargets] = {};
    EXPECT_EQ(depth, device.GetActiveRenderSurfaces(colors));
    EXPECT_EQ(backBuffer, colors[0]);
    // The depth surface was never given a size here, so 64 by 32 comes from the colour target.
    EXPECT_EQ(64, device.GetActiveRenderTargetWidth());
    EXPECT_EQ(32, device.GetActiveRenderTargetHeight());
    EXPECT_TRUE(device.IsActiveRenderTargetBackBuffer());

    // Only the two surfaces allocated by this test are freed; the back buffer surfaces belong to
    // the device.
    device.DeallocRenderSurface(color);
    device.DeallocRenderSurface(depth);
}
