/*
 * Tests a trail's point ring, expiry, autodestruct, serialized form, bounds and drawing. The
 * fixture registers the trail pipeline around each test and owns the game objects that MakeTrail
 * creates. Points are mostly fed in with explicit times through AddPointAt and
 * RemoveExpiredPointsAt, so the expected counts follow from the numbers in the test and not from
 * the game clock. The move test instead goes through the transform and the renderer updater, then
 * schedules geometry and flattens a node from it. LegacyTrail stands for an old record and is read
 * back through the converting path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineStrip.h"
#include "Runtime/Graphics/Mesh/LineRenderer/Tests/LineRendererFixture.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRenderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRendererPipeline.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
class TrailRendererTest : public LineRendererFixture
{
protected:
    TrailRendererTest() { TrailRenderer::PostInitializeClass(); }
    ~TrailRendererTest() override
    {
        // Objects go before the pipeline is unregistered, because a trail that leaves the scene
        // still uses the add-point system to drop its transform interest.
        DestroyTestGameObjects(m_TrailObjects);
        TrailRenderer::CleanupClass();
    }

    TrailRenderer& MakeTrail(const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject& gameObject = MakeTestGameObject(m_TrailObjects, position);
        auto* trail = static_cast<TrailRenderer*>(
            AddComponentWithScriptClass(gameObject, TrailRenderer::s_ClassTypeRecord, nullptr, nullptr));
        EXPECT_NE(trail, nullptr);
        gameObject.Activate();
        // Comes after creation and activation, so a first point recorded on the way is cleared as
        // well. It also replaces the zero lifetime and distance a new trail starts with by 5 and
        // 0.1.
        trail->ResetToDefaults();
        return *trail;
    }

    static Transform& TransformOf(TrailRenderer& trail)
    {
        return *static_cast<Transform*>(trail.GetGameObjectPtr()->QueryTransform());
    }

    void Schedule(std::vector<TrailRenderer*> trails, const Matrix4x4f& worldToCamera = Matrix4x4f::identity)
    {
        // The scheduler takes base pointers, so the trail pointers are converted into a second
        // array that lives until the call returns.
        std::vector<BaseRenderer*> renderers(trails.begin(), trails.end());
        CullingParameters parameters{};
        ScheduleTrailGeometry(renderers.data(), int(renderers.size()), parameters, worldToCamera);
    }

private:
    std::vector<int> m_TrailObjects;
};

// A trail as the first versions stored it: two widths and five packed colours after the current fields.
struct LegacyTrail
{
    float time = 2.0f;
    float startWidth = 0.5f;
    float endWidth = 2.0f;
    // The tests read red from the lowest byte and alpha from the highest: 0xFF0000FF is opaque
    // red, and 0x80FFFFFF is white with alpha 128/255.
    PackedColorRGBA colors[5] = {{0xFF0000FFu}, {0xFF00FF00u}, {0xFFFF0000u}, {0x80FFFFFFu}, {0x00000000u}};

    static const char* GetTypeString() { return "TrailRenderer"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Version 1 makes the converting read take its legacy branch, which runs for versions up
        // to 1.
        transfer.SetVersion(1);
        transfer.Transfer(time, "m_Time");
        transfer.Transfer(startWidth, "m_StartWidth");
        transfer.Transfer(endWidth, "m_EndWidth");
        // The colours are stored as a nested record, so a small wrapper pointing back at the trail
        // stands in for it during the transfer.
        LegacyColors legacy{this};
        transfer.Transfer(legacy, "m_Colors");
    }
    struct LegacyColors
    {
        LegacyTrail* owner;
        static const char* GetTypeString() { return "DeprecatedColors"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // These names have to match the ones the reader asks for, brackets included.
            const char* names[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
            for (int i = 0; i < 5; ++i)
                transfer.Transfer(owner->colors[i], names[i]);
        }
    };
};

TEST_F(TrailRendererTest, PointsAreAddedOnlyBeyondTheMinimumDistance)
{
    TrailRenderer& trail = MakeTrail();
    trail.Clear();
    trail.AddPointAt(Vector3f(0, 0, 0), 0.0f);
    trail.AddPointAt(Vector3f(0.05f, 0, 0), 0.1f);
    EXPECT_EQ(trail.GetPointCount(), 1);
    // The distance is taken from the last stored point at x = 0, not from the rejected one at
    // 0.05, so 0.2 counts as beyond 0.1.
    trail.AddPointAt(Vector3f(0.2f, 0, 0), 0.2f);
    EXPECT_EQ(trail.GetPointCount(), 2);
    trail.AddPointAt(Vector3f(0.2f, 0.1f, 0), 0.3f);
    EXPECT_EQ(trail.GetPointCount(), 2) << "exactly the minimum distance is not beyond it";

    trail.Clear();
    // A minimum of zero still rejects a repeated position, since 0 > 0 is false, while any
    // measurable move is accepted.
    trail.SetMinVertexDistance(0.0f);
    trail.AddPointAt(Vector3f(1, 1, 1), 0.0f);
    trail.AddPointAt(Vector3f(1, 1, 1), 0.1f);
    EXPECT_EQ(trail.GetPointCount(), 1);
    trail.AddPointAt(Vector3f(1, 1, 1.001f), 0.2f);
    EXPECT_EQ(trail.GetPointCount(), 2);
}

TEST_F(TrailRendererTest, PointsExpireOnlyOnceTheTimeExceedsTheirLifetime)
{
    TrailRenderer& trail = MakeTrail();
    trail.Clear();
    trail.SetTime(1.0f);
    trail.AddPointAt(Vector3f(0, 0, 0), 0.0f);
    trail.AddPointAt(Vector3f(1, 0, 0), 0.5f);
    trail.AddPointAt(Vector3f(2, 0, 0), 1.2f);
    // The point stamped 0 goes because 1.5 > 0 + 1. The one stamped 0.5 stays because 1.5 > 0.5 +
    // 1 is false.
    trail.RemoveExpiredPointsAt(0, 1.5f);
    EXPECT_EQ(trail.GetPointCount(), 2);
    EXPECT_EQ(trail.GetPoint(0).time, 0.5f);
    trail.RemoveExpiredPointsAt(0, 1.6f);
    ASSERT_EQ(trail.GetPointCount(), 1);
    EXPECT_EQ(trail.GetPoint(0).time, 1.2f);
    // The last pass stopped at a live point, and that is what arms the trail.
    EXPECT_TRUE(trail.IsAutodestructArmed());
}

TEST_F(TrailRendererTest, TheRingGrowsBySlotsAndReusesAnExpiredOne)
{
    TrailRenderer& trail = MakeTrail();
    trail.Clear();
    trail.SetTime(1.0f);
    for (int i = 0; i < 3; ++i)
    {
        trail.AddPointAt(Vector3f(float(i), 0, 0), float(i));
        EXPECT_EQ(trail.GetRing().size(), size_t(i + 1));
    }
    // Only the point stamped 0 is older than one second. Its slot 0 becomes free, but the ring
    // keeps its three slots.
    trail.RemoveExpiredPointsAt(0, 1.5f);
    EXPECT_EQ(trail.GetPointCount(), 2);
    trail.AddPointAt(Vector3f(3, 0, 0), 3.0f);
    EXPECT_EQ(trail.GetRing().size(), 3u);
    // The newest index wraps from 2 to (2 + 1) % 3 = 0. The oldest is now 1, so age 2 also
    // resolves to slot 0.
    EXPECT_EQ(trail.GetNewestIndex(), 0);
    EXPECT_EQ(trail.GetPoint(2).position.x, 3.0f);

    // A job's reference keeps its ring: the next change writes a copy.
    TrailPoints* held = trail.GetPointsBlock();
    held->AddRef();
    // The ring is full again, so this add grows it to four slots in the trail's own copy while the
    // held block stays at three.
    trail.AddPointAt(Vector3f(4, 0, 0), 4.0f);
    EXPECT_NE(trail.GetPointsBlock(), held);
    EXPECT_EQ(held->Get().size(), 3u);
    held->Release();
}

TEST_F(TrailRendererTest, AutodestructNeedsAnArmedTrailAndAPlayingWorld)
{
    TrailRenderer& never = MakeTrail();
    never.Clear();
    never.SetAutodestruct(true);
    // With no points the expiry loop never meets a live one, so the trail is not armed and
    // autodestruct cannot trigger, even in mode 1.
    never.RemoveExpiredPointsAt(1, 10.0f);
    EXPECT_FALSE(never.IsAutodestructArmed());

    TrailRenderer& trail = MakeTrail();
    trail.Clear();
    trail.SetAutodestruct(true);
    trail.AddPointAt(Vector3f(0, 0, 0), 0.0f);
    // The default lifetime is 5, so at time 1 the point is still alive and the pass arms the
    // trail.
    trail.RemoveExpiredPointsAt(1, 1.0f);
    EXPECT_TRUE(trail.IsAutodestructArmed());
    // Outside play the last expiry leaves the object alone.
    trail.RemoveExpiredPointsAt(1, 100.0f);
    // The trail is now empty, armed and set to autodestruct in mode 1, which leaves the playing
    // check as the condition that holds the destruction back.
    EXPECT_EQ(trail.GetPointCount(), 0);
    EXPECT_NE(trail.GetGameObjectPtr(), nullptr);
}

TEST_F(TrailRendererTest, TheSerializedFormRoundTripsAndReadsOlderWidthsAndColours)
{
    TrailRenderer& source = MakeTrail();
    source.SetTime(3.0f);
    source.SetMinVertexDistance(0.25f);
    source.SetAutodestruct(false);
    source.GetWritableParameters().numCapVertices = 4;
    StoredForm stored = StoreObject(source);
    EXPECT_FALSE(stored.tree.Root().FindByPath("m_Parameters").IsEmpty());

    TrailRenderer& copy = MakeTrail();
    copy.SetAutodestruct(true);
    copy.AddPointAt(Vector3f(0, 0, 0), 0.0f);
    // At time 0 the point has not expired, so this pass only arms the copy. The read below can
    // then show that a stored autodestruct of false disarms it.
    copy.RemoveExpiredPointsAt(0, 0.0f);
    ASSERT_TRUE(copy.IsAutodestructArmed());
    StreamReadObject(stored, copy);
    EXPECT_EQ(copy.GetTime(), 3.0f);
    EXPECT_EQ(copy.GetMinVertexDistance(), 0.25f);
    EXPECT_EQ(copy.GetParameters().numCapVertices, 4);
    EXPECT_FALSE(copy.IsAutodestructArmed());

    LegacyTrail legacy;
    StoredForm old = StoreRecord(legacy, "TrailRenderer");
    TrailRenderer& converted = MakeTrail();
    // The converting read is needed here, because the legacy widths and colours are handled for
    // that transfer type alone.
    ConvertingReadObject(old, converted);
    EXPECT_EQ(converted.GetTime(), 2.0f);
    const LineParameters& parameters = converted.GetParameters();
    // Key value times multiplier gives back the stored widths: 0.25 * 2 = 0.5 at the start and 1 *
    // 2 = 2 at the end.
    EXPECT_EQ(parameters.widthMultiplier, 2.0f);
    ASSERT_EQ(parameters.widthCurve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(parameters.widthCurve.GetKey(0).value, 0.25f);
    EXPECT_FLOAT_EQ(parameters.widthCurve.GetKey(1).value, 1.0f);
    const Gradient& gradient = parameters.colorGradient;
    ASSERT_EQ(gradient.m_NumColorKeys, 5);
    ASSERT_EQ(gradient.m_NumAlphaKeys, 5);
    EXPECT_EQ(gradient.m_Keys[0].r, 1.0f);
    EXPECT_EQ(gradient.m_Keys[1].g, 1.0f);
    EXPECT_EQ(gradient.m_Keys[2].b, 1.0f);
    EXPECT_NEAR(gradient.m_Keys[3].a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(gradient.m_Keys[4].a, 0.0f);
}

TEST_F(TrailRendererTest, AnEmptyTrailFarAwayIsBoundedAtItsOwnPosition)
{
    TrailRenderer& trail = MakeTrail(Vector3f(100, 0, 0));
    trail.Clear();
    trail.GetWritableParameters().widthMultiplier = 2.0f;
    trail.UpdateTransformInfo();
    const AABB& world = trail.GetTransformInfo().worldBounds;
    EXPECT_FLOAT_EQ(world.m_Center.x, 100.0f);
    // The box around an empty trail is padded by half the width, so a multiplier of 2 gives an
    // extent of 1.
    EXPECT_FLOAT_EQ(world.m_Extent.x, 1.0f);

    trail.AddPointAt(Vector3f(90, 0, 0), 0.0f);
    // AddPointAt leaves the bounds alone, so the test widens them itself.
    trail.ExtendPointBounds(Vector3f(90, 0, 0));
    trail.UpdateTransformInfo();
    // The box spans the point at 90 and the object at 100: centre 95, half size 5, plus half the
    // width makes 6. Relative to the object the centre is 95 - 100 = -5.
    EXPECT_FLOAT_EQ(trail.GetTransformInfo().worldBounds.m_Center.x, 95.0f);
    EXPECT_FLOAT_EQ(trail.GetTransformInfo().worldBounds.m_Extent.x, 6.0f);
    EXPECT_FLOAT_EQ(trail.GetTransformInfo().localBounds.m_Center.x, -5.0f);
}

TEST_F(TrailRendererTest, MovesRecordPointsAndOnePointIsDrawnFromTheHeadAsOneSegment)
{
    TrailRenderer& trail = MakeTrail();
    const int before = trail.GetPointCount();
    TransformOf(trail).SetPosition(Vector3f(0, 0, 5));
    // The updater pass is what turns the transform change into a recorded point; setting the
    // position alone is not enough to rely on.
    GetRendererUpdater().UpdateAll(GetRendererScene());
    EXPECT_EQ(trail.GetPointCount(), before + 1);
    EXPECT_EQ(trail.GetPoint(trail.GetPointCount() - 1).position.z, 5.0f);

    trail.Clear();
    trail.AddPointAt(Vector3f(4, 0, 0), 0.0f);
    // Scheduling checks expiry against the game clock, so a long lifetime keeps the point stamped
    // 0 alive.
    trail.SetTime(1000.0f);
    TransformOf(trail).SetPosition(Vector3f(0, 0, 0));
    trail.UpdateTransformInfo();
    // Starts over after the move, so that exactly one point is left whatever the move recorded.
    trail.Clear();
    trail.AddPointAt(Vector3f(4, 0, 0), 0.0f);
    Schedule({&trail});
    const DynamicVBOChunkHandle& chunk = trail.GetChunkHandle();
    ASSERT_NE(chunk.vertexPointer, nullptr);
    const auto* vertices = static_cast<const LineVertex*>(chunk.vertexPointer);
    // P = 2: four vertices from the head at the origin to the point at x = 4.
    EXPECT_NEAR(vertices[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(vertices[3].position.x, 4.0f, 1e-5f);
    // A count of 1 means that no geometry job still holds the ring, so the next change need not
    // copy it.
    EXPECT_EQ(trail.GetPointsBlock()->GetRefCount(), 1);

    RenderNodeQueue queue(kMemTempAlloc);
    // Flatten writes into the node array it is given, so one slot must exist before the call.
    queue.GetNodes().resize_uninitialized(1);
    PageCursor cursor;
    cursor.Initialize(queue.GetPageMemory());
    ASSERT_EQ(trail.Flatten(queue.GetNodes().data(), {&trail, 0.0f, 0, &cursor}), 0);
    const auto* data = static_cast<const LineRenderNodeData*>(queue.GetNode(0).typeData);
    ASSERT_NE(data, nullptr);
    // The head and the recorded point make two line points with two vertices each.
    EXPECT_EQ(data->vertexCount, 4);
    EXPECT_EQ(queue.GetNode(0).drawCompatibility, kTrailBatchKey);
    GetGfxDevice().EndGeometryJobFrame();

    trail.Clear();
    // An empty trail is turned away before any node is written, so reusing the same slot and
    // cursor does not matter.
    EXPECT_EQ(trail.Flatten(queue.GetNodes().data(), {&trail, 0.0f, 0, &cursor}), -1);
}

TEST_F(TrailRendererTest, TheClassHooksFillTheNodeRowTheUpdaterAndTheAddPointSystem)
{
    EXPECT_EQ(GetRendererTypeCallbacks(kRendererTrail).mainThreadFlatten, &AddTrailRenderNodes);
    EXPECT_EQ(GetRendererTypeCallbacks(kRendererTrail).jobFlatten, &AddTrailRenderNodesNoBuild);
    EXPECT_GE(GetTrailAddPointSystem(), 0);
    TrailRenderer& trail = MakeTrail();
    EXPECT_EQ(trail.GetRendererType(), kRendererTrail);
    // The probe usage comes from the constructor, while the lifetime and distance below come from
    // ResetToDefaults in MakeTrail.
    EXPECT_EQ(trail.GetLightProbeUsage(), 0);
    EXPECT_EQ(trail.GetTime(), 5.0f);
    EXPECT_FLOAT_EQ(trail.GetMinVertexDistance(), 0.1f);
}
} // namespace
