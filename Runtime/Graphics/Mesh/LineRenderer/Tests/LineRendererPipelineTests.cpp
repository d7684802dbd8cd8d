// The line renderer's frame: bounds through the renderer updater, the robust
// inverse, the per-camera geometry schedule and the node draws, over the
// recording device.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineStrip.h"
#include "Runtime/Graphics/Mesh/LineRenderer/Tests/LineRendererFixture.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Drives one frame by hand in the order the line geometry needs: the transform info first, then
// the geometry schedule, then the checks on the written vertices. A test that schedules geometry
// also ends the device's geometry job frame itself, after its last look at the vertices.
class LineRendererPipelineTest : public LineRendererFixture
{
protected:
    // The returned reference is the renderer's own record, not a copy, so a later update of the
    // same line shows through it.
    const RendererTransformInfo& Updated(LineRenderer& line)
    {
        line.UpdateTransformInfo();
        return line.GetTransformInfo();
    }

    // The camera defaults to the identity, which is enough for lines whose alignment does not face
    // the camera. A camera-facing test passes its own matrix.
    void Schedule(std::vector<LineRenderer*> lines, const Matrix4x4f& worldToCamera = Matrix4x4f::identity)
    {
        // An array of derived pointers can't be passed as an array of base pointers, so each
        // pointer is converted into a new array that lives until the call returns.
        std::vector<BaseRenderer*> renderers(lines.begin(), lines.end());
        CullingParameters parameters{};
        ScheduleLineGeometry(renderers.data(), int(renderers.size()), parameters, worldToCamera);
    }

    int CountDraws() const
    {
        int draws = 0;
        // Searching backwards from position 0 can match only at the start of the entry, so this is
        // a prefix test: an entry that mentions DrawBuffers further in is not counted.
        for (const std::string& line : deviceLog)
            draws += line.rfind("DrawBuffers(", 0) == 0 ? 1 : 0;
        return draws;
    }
};

// Records the binding registrations the line renderer makes.
class RecordingAnimation : public IAnimation
{
public:
    // Keeps just the latest call. Unregistering comes through here too, as a registration with a
    // null binding, which is how the width test sees the binding go away.
    void RegisterAnimationBinding(const ClassTypeRecord& classRecord, int bindingType, IAnimationBinding* binding) override
    {
        registeredClass = &classRecord;
        kind = bindingType;
        registered = binding;
    }
    const ClassTypeRecord* registeredClass = nullptr;
    int kind = -1;
    IAnimationBinding* registered = nullptr;
};

// Extents are half sizes, measured from the centre: a box from -1 to 5 along x has centre 2 and
// extent 3.
void ExpectBox(const AABB& box, const Vector3f& centre, const Vector3f& extents)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(box.m_Center[i], centre[i], 1e-5f) << "centre " << i;
        EXPECT_NEAR(box.m_Extent[i], extents[i], 1e-5f) << "extent " << i;
    }
}
} // namespace

TEST_F(LineRendererPipelineTest, BoxesOfWorldAndLocalPointsOnAMovedTransform)
{
    struct Case
    {
        bool worldSpace;
        Vector3f worldCentre;
        Vector3f localCentre;
    };
    // The points run from x 0 to 4 and the transform stands at x 10. As world points their centre
    // is 2, which is 2 - 10 = -8 in local space. As local points the centre stays 2 there and
    // becomes 12 in the world.
    const Case cases[] = {{true, {2, 0, 0}, {-8, 0, 0}}, {false, {12, 0, 0}, {2, 0, 0}}};
    for (const Case& c : cases)
    {
        LineRenderer& line = MakeLine({{0, 0, 0}, {4, 0, 0}}, c.worldSpace, Vector3f(10, 0, 0));
        line.GetWritableParameters().widthMultiplier = 2.0f;
        // Writing through the returned reference runs no renderer code, so the change is announced
        // before the update that has to take in the new width.
        line.MarkTransformChanged();
        const RendererTransformInfo& info = Updated(line);
        // Half the length, 2, plus half the width, 1, gives 3 along x. Across the line the half
        // width alone remains, and it is added along z as well, since the box does not depend on
        // how the strip is turned.
        ExpectBox(info.worldBounds, c.worldCentre, {3, 1, 1});
        ExpectBox(info.localBounds, c.localCentre, {3, 1, 1});
        // The matrix carries the transform's position even when the points are given in world
        // space and don't need it.
        EXPECT_EQ(info.worldMatrix.GetPosition(), Vector3f(10, 0, 0));
    }
}

TEST_F(LineRendererPipelineTest, AZeroScaleCollapsesTheLocalBoxAndNoPositionsGiveThePoint)
{
    LineRenderer& scaled = MakeLine({{0, 0, 0}, {4, 0, 0}}, true, Vector3f(10, 0, 0));
    // World-space points don't pass through the transform, so the world box keeps its size under a
    // zero scale. The local box has to be brought back through a matrix with no inverse and
    // shrinks to the origin.
    TransformOf(scaled).SetLocalScale(Vector3f(0, 0, 0));
    const RendererTransformInfo& info = Updated(scaled);
    ExpectBox(info.localBounds, {0, 0, 0}, {0, 0, 0});
    ExpectBox(info.worldBounds, {2, 0, 0}, {2.5f, 0.5f, 0.5f});

    // Without points there is nothing to widen: the box is the transform's position with zero
    // extents, and no half width is added.
    LineRenderer& empty = MakeLine({}, true, Vector3f(1, 2, 3));
    const RendererTransformInfo& point = Updated(empty);
    ExpectBox(point.worldBounds, {1, 2, 3}, {0, 0, 0});
    ExpectBox(point.localBounds, {0, 0, 0}, {0, 0, 0});
}

TEST_F(LineRendererPipelineTest, TheRobustInverseInvertsRegularMatricesAndPseudoInvertsSingularOnes)
{
    Matrix4x4f regular;
    // The quaternion is (1, 2, 3, 4) divided by the square root of 30, so it has unit length.
    // Rotation with uneven scale makes sure that a mere transpose would not pass as the inverse.
    regular.SetTRS(Vector3f(1, -2, 3), Quaternionf(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f), Vector3f(2, 3, 0.5f));
    Matrix4x4f expected;
    ASSERT_TRUE(InvertAffineMatrix4x4(regular, expected));
    const Matrix4x4f inverse = InvertAffineRobust(regular);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(inverse[i], expected[i], 1e-4f) << i;

    // A flat scale keeps the two live axes and drops the third.
    Matrix4x4f flat;
    // The live axes invert to 1/2 and 1/4, while the flat one gives 0 instead of a division by
    // zero. The translation follows from these: x is -(2 * 0.5) = -1, and z is 0 because 6 is
    // multiplied by the dropped axis.
    flat.SetScale(Vector3f(2, 4, 0));
    flat.SetPosition(Vector3f(2, 4, 6));
    const Matrix4x4f pseudo = InvertAffineRobust(flat);
    EXPECT_NEAR(pseudo.Get(0, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(pseudo.Get(1, 1), 0.25f, 1e-5f);
    EXPECT_NEAR(pseudo.Get(2, 2), 0.0f, 1e-5f);
    EXPECT_NEAR(pseudo.Get(0, 3), -1.0f, 1e-5f);
    EXPECT_NEAR(pseudo.Get(2, 3), 0.0f, 1e-5f);

    Matrix4x4f vanishing;
    vanishing.SetScale(Vector3f(0, 0, 0));
    vanishing.SetPosition(Vector3f(5, 5, 5));
    // With no live axis the translation vanishes too, although the position was (5, 5, 5). The
    // loop stops before element 15, the homogeneous corner, which is not part of this expectation.
    const Matrix4x4f zero = InvertAffineRobust(vanishing);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(zero[i], 0.0f) << i;
}

TEST_F(LineRendererPipelineTest, OneScheduleLaysOutEveryLineInOneChunkAtItsStrideMultiple)
{
    // Five open points: 10 vertices of 24 bytes, then a lit line at 240 rounded up to 52.
    LineRenderer& first = MakeLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // The unlit strip ends at byte 240. The next multiple of 52 is 5 * 52 = 260, so the offset is
    // a whole number of lit vertices from the start of the chunk.
    LineRenderer& lit = MakeLine({{0, 1, 0}, {4, 1, 0}});
    // One point makes no segment. This line stands between the other two in the schedule to show
    // that it takes no room in the chunk and moves no offset.
    LineRenderer& single = MakeLine({{0, 0, 0}});
    // In this alignment the strips widen along y whatever the camera is, so the positions below
    // can be written down directly.
    for (LineRenderer* line : {&first, &lit})
        line->GetWritableParameters().alignment = kLineTransformXY;
    lit.GetWritableParameters().generateLightingData = true;
    first.UpdateTransformInfo();
    lit.UpdateTransformInfo();

    Schedule({&first, &single, &lit});
    EXPECT_EQ(first.GetVertexOffset(), 0u);
    EXPECT_FALSE(first.GetHasLightingData());
    EXPECT_EQ(lit.GetVertexOffset(), 260u);
    EXPECT_TRUE(lit.GetHasLightingData());
    // The handle points at the start of the shared chunk, not at the line's own strip. A reader
    // has to add the line's vertex offset, as the lit vertices below do with 260.
    const DynamicVBOChunkHandle& chunk = first.GetChunkHandle();
    ASSERT_NE(chunk.vertexPointer, nullptr);
    EXPECT_EQ(lit.GetChunkHandle().id, chunk.id);
    // An id of -1 tells that the line was given no chunk in this schedule.
    EXPECT_EQ(single.GetChunkHandle().id, -1);

    // The jobs wrote world-space strips and let go of their snapshots.
    const auto* vertices = static_cast<const LineVertex*>(chunk.vertexPointer);
    EXPECT_NEAR(vertices[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(vertices[0].position.y, -0.5f, 1e-5f);
    // Vertices come in pairs, one pair for each point: 9 is the upper edge of the fifth point, at
    // x 4.
    EXPECT_NEAR(vertices[9].position.x, 4.0f, 1e-5f);
    EXPECT_NEAR(vertices[9].position.y, 0.5f, 1e-5f);
    const auto* litVertices =
        reinterpret_cast<const LitLineVertex*>(static_cast<const uint8_t*>(chunk.vertexPointer) + 260);
    // The lit line runs at y 1, so its lower edge lies at 1 - 0.5.
    EXPECT_NEAR(litVertices[0].position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(litVertices[3].position.x, 4.0f, 1e-5f);
    // A count of 1 leaves the renderer as the sole holder. A job that kept its reference would
    // make the next edit copy the block.
    EXPECT_EQ(first.GetPositionsBlock()->GetRefCount(), 1);
    EXPECT_EQ(lit.GetParametersBlock()->GetRefCount(), 1);
    GetGfxDevice().EndGeometryJobFrame();
}

TEST_F(LineRendererPipelineTest, ALocalCameraFacingLineIsWidenedAcrossTheViewInWorldSpace)
{
    // The points are local, so the transform puts the line at world z 5.
    LineRenderer& line = MakeLine({{-1, 0, 0}, {1, 0, 0}}, false, Vector3f(0, 0, 5));
    line.UpdateTransformInfo();
    // The camera at z 10 looks down -z at the line, 5 in front of it.
    Matrix4x4f worldToCamera;
    // The matrix is the inverse of the camera's placement: world z 5 becomes 5 - 10 = -5 in view
    // space. Finding z 5 in the vertices below shows that they were brought back to world space.
    worldToCamera.SetTranslate(Vector3f(0, 0, -10));
    Schedule({&line}, worldToCamera);
    const auto* vertices = static_cast<const LineVertex*>(line.GetChunkHandle().vertexPointer);
    ASSERT_NE(vertices, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(vertices[i].position.z, 5.0f, 1e-4f) << i;
        // The line runs along x and is seen along z, which leaves y for the width. The absolute
        // value keeps the test free of which edge comes first.
        EXPECT_NEAR(std::fabs(vertices[i].position.y), 0.5f, 1e-4f) << i;
    }
    EXPECT_NEAR(vertices[0].position.x, -1.0f, 1e-4f);
    EXPECT_NEAR(vertices[3].position.x, 1.0f, 1e-4f);
    GetGfxDevice().EndGeometryJobFrame();
}

TEST_F(LineRendererPipelineTest, NodesCarryTheLayoutAndABatchOfAHundredDrawsInOneDeviceCall)
{
    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    LineRenderer& lone = MakeLine({{0, 0, 0}});
    line.UpdateTransformInfo();
    Schedule({&line});

    constexpr int kNodes = 100;
    RenderNodeQueue queue(kMemTempAlloc);
    // The nodes hold no usable values until Flatten fills them. The array gets its full size
    // first, so the data pointer stays the same through the loop.
    queue.GetNodes().resize_uninitialized(kNodes);
    PageCursor cursor;
    cursor.Initialize(queue.GetPageMemory());
    // A line too short to draw answers -1 and claims no node, so slot 0 is still free for the
    // first pass of the loop below.
    EXPECT_EQ(lone.Flatten(queue.GetNodes().data(), {&lone, 0.0f, 0, &cursor}), -1);
    std::vector<int> indices;
    for (int i = 0; i < kNodes; ++i)
    {
        ASSERT_EQ(line.Flatten(queue.GetNodes().data(), {&line, 0.0f, i, &cursor}), i);
        indices.push_back(i);
    }
    const RenderNode& node = queue.GetNode(0);
    const auto* data = static_cast<const LineRenderNodeData*>(node.typeData);
    ASSERT_NE(data, nullptr);
    // Three open points without round corners or caps give two vertices each.
    EXPECT_EQ(data->vertexCount, 6);
    EXPECT_EQ(data->chunk.id, line.GetChunkHandle().id);
    EXPECT_EQ(node.drawFlags, uint32_t(kRenderNodeBatchable));
    EXPECT_EQ(node.drawCompatibility, kLineBatchKey);

    // Forgets what was logged while scheduling, so the counts below start from the draws alone.
    deviceLog.clear();
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // All hundred nodes come from one line and refer to the same chunk, so they can share a single
    // device call.
    DrawLineRenderNodes(queue, indices.data(), kNodes, channels);
    EXPECT_EQ(CountDraws(), 1);
    DrawLineRenderNode(queue, 0, channels);
    // The log was not cleared in between: the count is the batch plus the single draw.
    EXPECT_EQ(CountDraws(), 2);
    GetGfxDevice().EndGeometryJobFrame();
}

TEST_F(LineRendererPipelineTest, TheClassHooksFillTheNodeRowTheUpdaterAndTheCullingList)
{
    EXPECT_EQ(GetRendererTypeCallbacks(kRendererLine).mainThreadFlatten, &AddLineRenderNodes);
    EXPECT_EQ(GetRendererTypeCallbacks(kRendererLine).jobFlatten, &AddLineRenderNodesNoBuild);
    EXPECT_EQ(GetRendererUpdater().GetEntry(kRendererLine).visit, &UpdateLineTransformInfo);
    // Held by reference, so the counts below follow the list as the class leaves it and joins it
    // again.
    RendererCullingCallbacks& list = *GetRendererCullingCallbacks(kRendererLine);
    EXPECT_EQ(list.GetCount(), 1u);
    LineRenderer::CleanupClass();
    EXPECT_EQ(list.GetCount(), 0u);
    // Cleanup comes first and initialization last: the list goes from 1 to 0 and back to 1, and
    // the class stays hooked up for the tests that run afterwards.
    LineRenderer::PostInitializeClass();
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(LineRendererPipelineTest, TheWidthBindingAnimatesTheMultiplierOnceTheAnimationModuleAnswers)
{
    RecordingAnimation animation;
    // The module has to be in place before the registration, which goes through this interface.
    SetIAnimation(&animation);
    RegisterLineWidthBinding();
    EXPECT_EQ(animation.kind, 29);
    EXPECT_EQ(animation.registeredClass, &LineRenderer::s_ClassTypeRecord);
    ASSERT_NE(animation.registered, nullptr);

    LineRenderer& line = MakeLine({{0, 0, 0}, {1, 0, 0}});
    GenericBinding binding;
    ASSERT_TRUE(animation.registered->GenerateBinding(core::string("m_Parameters.widthMultiplier"), false, binding));
    BoundCurve bound;
    // Binding answers the value's type and fills the bound curve, through which the later reads
    // and writes reach the line's multiplier.
    EXPECT_EQ(animation.registered->BindValue(line, binding, bound), &PlainType::Float);
    animation.registered->SetFloatValue(bound, 2.5f);
    EXPECT_EQ(line.GetParameters().widthMultiplier, 2.5f);
    EXPECT_EQ(animation.registered->GetFloatValue(bound), 2.5f);

    // Needs the module still set, since the removal goes through it as well.
    UnregisterLineWidthBinding();
    EXPECT_EQ(animation.registered, nullptr);
    // The recorder is a local object, so the global pointer is cleared before it goes out of
    // scope.
    SetIAnimation(nullptr);
}

TEST_F(LineRendererPipelineTest, TransformXYCapsBulgeTheSameWayWhereverTheLineIs)
{
    // The same capped line at the origin and 100 along the transforms' z axis.
    LineRenderer& near = MakeLine({{0, 0, 0}, {2, 0, 0}}, false);
    LineRenderer& far = MakeLine({{0, 0, 0}, {2, 0, 0}}, false, Vector3f(0, 0, 100));
    for (LineRenderer* line : {&near, &far})
    {
        LineParameters& style = line->GetWritableParameters();
        style.alignment = kLineTransformXY;
        // One cap vertex gives 16 vertices in each line: 4 for the segment and 6 for each end.
        style.numCapVertices = 1;
        line->UpdateTransformInfo();
    }
    Schedule({&near, &far});
    // Both lines were laid out by one schedule, so the base taken from the near line serves the
    // far one as well, each with its own offset.
    const auto* base = static_cast<const uint8_t*>(near.GetChunkHandle().vertexPointer);
    ASSERT_NE(base, nullptr);
    const auto* nearStrip = reinterpret_cast<const LineVertex*>(base + near.GetVertexOffset());
    const auto* farStrip = reinterpret_cast<const LineVertex*>(base + far.GetVertexOffset());
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(farStrip[i].position.x, nearStrip[i].position.x, 1e-4f) << i;
        EXPECT_NEAR(farStrip[i].position.y, nearStrip[i].position.y, 1e-4f) << i;
        // Only z may differ between the two strips. A cap built from positions relative to the
        // wrong origin would show up in x or y.
        EXPECT_NEAR(farStrip[i].position.z, 100.0f, 1e-3f) << i;
    }
    // The start cap reaches back to x -0.5.
    EXPECT_NEAR(nearStrip[2].position.x, -0.5f, 1e-4f);
    GetGfxDevice().EndGeometryJobFrame();
}

TEST_F(LineRendererPipelineTest, TheNodeBuildersSkipShortLinesAndGiveTheOthersTheirRecord)
{
    LineRenderer& first = MakeLine({{0, 0, 0}, {1, 0, 0}});
    LineRenderer& lone = MakeLine({{0, 0, 0}});
    LineRenderer& closed = MakeLine({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // Closing the line adds a pair of vertices that repeats the first point: (3 + 1) * 2 = 8.
    closed.SetLoop(true);
    std::vector<SceneNode> nodes;
    for (LineRenderer* line : {&first, &lone, &closed})
    {
        SceneNode node = MakeEmptySceneNode();
        node.renderer = line;
        nodes.push_back(node);
    }
    const int32_t indices[3] = {0, 1, 2};
    VisibleNodeList lists[kVisibleListCount];
    // The list holds the nodes, the indices that select among them and their count. The three
    // indices here take the nodes in order.
    lists[kVisibleDynamicScene] = {nodes.data(), indices, 3};

    RenderNodeQueue queue(kMemTempJobAlloc);
    // The queue is read only after the finishing call has returned.
    FinishPrepareRenderNodes(PrepareRenderNodes(queue, lists, nullptr, 0));
    // Three visible lines leave two nodes: the single point is skipped without a gap, and the
    // others keep their order.
    ASSERT_EQ(queue.GetNodes().size(), 2u);
    const int vertexCounts[2] = {4, 8};
    for (int i = 0; i < 2; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        const auto* data = static_cast<const LineRenderNodeData*>(node.typeData);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->vertexCount, vertexCounts[i]);
        EXPECT_NE(node.singleDraw, nullptr);
        EXPECT_NE(node.batchDraw, nullptr);
        EXPECT_EQ(node.GetRendererType(), kRendererLine);
    }
}
