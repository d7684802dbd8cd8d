/*
 * Culls cameras against renderers placed in the global renderer scene and checks the visible
 * lists, the flags, the callbacks and the lifetime of queued renderers. A renderer enters the
 * scene through the fixture's Register, which gives it a unit box and remembers its handle so that
 * the destructor can take the node out again. Two component types receive the engine messages sent
 * during a cull through free functions set up in the fixture's constructor. The culling callbacks
 * are plain functions without user data, so they write to the file-wide s_Seen, which is reset
 * before each test. The last test swaps the scene and light culling services for recorders that
 * share one record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/Mesh/CullingServices.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Camera/Tests/TestRenderers.h"
#include "Runtime/GI/VisibilityCulling.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Renderers without a game object, of the sprite type unless asked otherwise.
struct TestSpriteRenderer : TestRenderer
{
    // The layer is an inherited member, so it is set in the body and not in the initialiser list.
    // Without an argument the renderer is on layer 0; the layer distance test passes 5 to bring it
    // under that layer's limit.
    explicit TestSpriteRenderer(int layerOfRenderer = 0) : TestRenderer(kRendererSprite) { layer = layerOfRenderer; }
};

// A renderer component: counts the "OnWillRenderObject" messages of its game object.
class ComponentRenderer : public Component, public BaseRenderer
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    // With two polymorphic bases the Component part and the BaseRenderer part lie at different
    // addresses. The scene keeps the second and messages arrive through the first, so convert
    // between them with a cast that knows this type, never through void*.
    ComponentRenderer(MemLabelId label, ObjectCreationMode mode) : Component(label, mode), BaseRenderer(kRendererMesh) {}
    int GetLayer() const override { return 0; }
    // Culling needs bounds and node flags only, so the renderer offers no materials; with a count
    // of 0 there is no valid index for GetMaterial either.
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }

    // Raised once per message. After a single cull the tests expect exactly 1 for a visible
    // renderer and 0 for one behind the camera.
    int willRenderCount = 0;
};

// constinit forces the record to be built at compile time, so its base pointer and factory are in
// place before any dynamic initialisation or registration can read them.
constinit ClassTypeRecord ComponentRenderer::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<ComponentRenderer>,
                                                               .className = "CullingComponentRenderer",
                                                               .persistentTypeID = 9311,
                                                               .size = sizeof(ComponentRenderer)};

// On its camera's "OnPreCull": disables the camera, or culls it again.
class PreCullProbe : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Behaviour::Behaviour;
    // Both manager hooks are empty, so enabling the probe enters it in no update list. It acts
    // through its message handler alone.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Both switches start off, and a probe with neither set leaves the cull alone. Tests set them
    // after attaching the probe and before calling Cull.
    bool disableCamera = false;
    bool cullAgain = false;
    // Starts as true so that a false seen by the test can only come from the callback: it ran,
    // tried the inner cull and got invalid results.
    bool innerValid = true;
};

constinit ClassTypeRecord PreCullProbe::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<PreCullProbe>,
                                                          .className = "CullingPreCullProbe",
                                                          .persistentTypeID = 9312,
                                                          .size = sizeof(PreCullProbe)};

// Runs in the middle of Camera::Cull on the camera that is being culled. The message reaches the
// probe, not the camera, so the camera is looked up as a component of the same game object; a
// probe must therefore sit on an object that has one.
void OnPreCull(Object* receiver, int, MessageData&)
{
    auto& probe = *static_cast<PreCullProbe*>(receiver);
    Camera& camera = *static_cast<Camera*>(probe.GetGameObjectPtr()->QueryComponentByType(Camera::s_ClassTypeRecord));
    if (probe.disableCamera)
        camera.SetEnabled(false);
    if (probe.cullAgain)
    {
        // The inner cull gets results of its own. Passing the outer ones would let the refused
        // call disturb what the test checks afterwards.
        CullResults inner;
        camera.Cull(inner);
        probe.innerValid = inner.IsValid();
    }
}

void OnWillRenderObject(Object* receiver, int, MessageData&)
{
    // The cast is valid because the fixture sets this handler for the ComponentRenderer type.
    ++static_cast<ComponentRenderer*>(receiver)->willRenderCount;
}

// Compares all 16 floats with ==, without tolerance. That suits matrices that are handed on or
// built by the same steps; one computed along another route needs EXPECT_NEAR, as the oblique
// matrix test does.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr());
}

// What the culling-finished callbacks of the tests saw.
struct Seen
{
    // Gains kVisibleListCount entries per finished cull, in list order. A second cull would append
    // another run of entries rather than replace the first.
    std::vector<int> visibleCounts;
    // Also appended to, never cleared by the callback, so its length tells how often the sprite
    // callback ran for a renderer.
    std::vector<BaseRenderer*> spriteRenderers;
    // Holds the matrix of the latest call only. A camera's matrix differs from the identity even
    // at the origin, because view space looks down -z.
    Matrix4x4f spriteWorldToCamera = Matrix4x4f::identity;
};
Seen s_Seen;

void RecordCullingFinished(const VisibleNodeList* lists, const CullingOutput&)
{
    for (int k = 0; k < kVisibleListCount; ++k)
        s_Seen.visibleCounts.push_back(lists[k].count);
}

void RecordSprites(BaseRenderer* const* renderers, int count, const CullingParameters&, const Matrix4x4f& worldToCamera)
{
    // The array belongs to the caller, so the pointers are copied out during the call.
    s_Seen.spriteRenderers.insert(s_Seen.spriteRenderers.end(), renderers, renderers + count);
    s_Seen.spriteWorldToCamera = worldToCamera;
}

class CameraCullingTest : public CameraDeviceFixture
{
protected:
    // Runs once for the suite, so the two types are registered a single time, while their runtime
    // indices and handlers are set up again in the constructor for each test.
    static void SetUpTestSuite()
    {
        GetClassTypeRegistry().RegisterClass({&ComponentRenderer::s_ClassTypeRecord});
        GetClassTypeRegistry().RegisterClass({&PreCullProbe::s_ClassTypeRecord});
    }

    CameraCullingTest()
    {
        // The order matters for new test types: register the type in SetUpTestSuite, have indices
        // assigned here, then set its handlers before the BuildSupportTable call below.
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.SetMessageHandler(PreCullProbe::s_ClassTypeRecord, kOnPreCullMessage, &OnPreCull, nullptr);
        messages.SetMessageHandler(ComponentRenderer::s_ClassTypeRecord, kOnWillRenderObjectMessage,
                                   &OnWillRenderObject, nullptr);
        messages.BuildSupportTable();
        GIModuleInitialize();
        // What the camera class's start-up does.
        InstallCameraCullingCallbacksRunner();
        // s_Seen outlives the fixture, so entries of an earlier test would otherwise still be in
        // its vectors.
        s_Seen = Seen{};
    }

    ~CameraCullingTest() override
    {
        // By handle (the test's renderers are gone by now), last first, so that no removal moves a node still
        // to be removed.
        for (auto it = m_RegisteredHandles.rbegin(); it != m_RegisteredHandles.rend(); ++it)
            GetRendererScene().RemoveRenderer(*it);
        // Mirrors the constructor backwards: the runner was installed after the GI module was
        // initialised, so it is taken out before that module is cleaned up.
        SetCurrentCameraCullingCallbacksRunner(nullptr);
        GIModuleCleanup();
    }

    // Puts the renderer into the renderer scene with a unit box at the position.
    template<typename Renderer>
    Renderer& Register(Renderer& renderer, const Vector3f& position, uint32_t flags = 0)
    {
        RendererScene& scene = GetRendererScene();
        // The handle is needed three times: the renderer stores it, it addresses the node's bounds
        // and flags, and the destructor removes the node by it.
        const int handle = scene.AddRenderer(&renderer);
        renderer.SetSceneHandle(handle);
        // The second vector is the half size, so a renderer at z = 10 spans 9.5 to 10.5.
        scene.GetWritableBounds(handle) = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        // Flags are or-ed in, which keeps whatever AddRenderer has already set on the node.
        scene.GetNode(handle).flags |= flags;
        m_RegisteredHandles.push_back(handle);
        // Returning the renderer lets a test create and register it in one expression, as the
        // message test does.
        return renderer;
    }

    // Turns the dynamic scene list into renderer pointers. The list holds indices into a node
    // array, so each entry is resolved through indices[i] first. The list's order is kept, and the
    // tests compare it with the order of registration. Renderers queued for one camera are in
    // another list and do not appear here.
    static std::vector<BaseRenderer*> Visible(const CullResults& results)
    {
        std::vector<BaseRenderer*> visible;
        const VisibleNodeList list = results.GetVisibleList(kVisibleDynamicScene);
        for (int i = 0; i < list.count; ++i)
            visible.push_back(list.nodes[list.indices[i]].renderer);
        return visible;
    }

    // Attaches the probe to the camera's own game object, where the pre-cull message is delivered
    // and where OnPreCull finds the camera again.
    PreCullProbe& AddProbe(Camera& camera)
    {
        auto* probe = static_cast<PreCullProbe*>(Object::ProduceObject(
            PreCullProbe::s_ClassTypeRecord, &PreCullProbe::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        camera.GetGameObjectPtr()->AddComponentInternal(*probe);
        return *probe;
    }

    std::vector<int> m_RegisteredHandles;
};

TEST_F(CameraCullingTest, CullFlagsFollowTheCamerasOcclusionSetting)
{
    Camera& camera = MakeCamera(0.0f);
    struct Case
    {
        // The first two fields are the input; flags is expected in the culling output and
        // parameterFlags in the culling parameters.
        bool occlusion;
        bool replacement;
        uint32_t flags;
        uint32_t parameterFlags;
    };
    // Bit 2 is set in all four cases, bit 1 follows the occlusion setting and bit 0 the
    // replacement call. With both on the output has 4 + 2 + 1 = 7, while the parameters never
    // carry bit 0 and so have 6.
    for (const Case& c : {Case{false, false, 4, 4}, Case{true, false, 6, 6}, Case{false, true, 5, 4}, Case{true, true, 7, 6}})
    {
        camera.SetOcclusionCulling(c.occlusion);
        CullResults results;
        // The replacement shader passed is null, yet bit 0 is still expected: it tells which call
        // was made, not whether a shader was given.
        if (c.replacement)
            camera.CullWithReplacement(results, nullptr, core::string("RenderType"));
        else
            camera.Cull(results);
        EXPECT_TRUE(results.IsValid());
        EXPECT_EQ(results.GetOutput().cullingFlags, c.flags) << c.occlusion << c.replacement;
        EXPECT_EQ(results.GetParameters().flags, c.parameterFlags) << c.occlusion << c.replacement;
    }
}

TEST_F(CameraCullingTest, APreCullCallbackThatDisablesTheCameraLeavesTheResultsInvalid)
{
    Camera& camera = MakeCamera(0.0f);
    TestSpriteRenderer renderer;
    Register(renderer, Vector3f(0, 0, 10));
    // The renderer is in plain view, so an empty result can only be due to the camera being
    // switched off during the callback.
    AddProbe(camera).disableCamera = true;
    CullResults results;
    camera.Cull(results);
    EXPECT_FALSE(results.IsValid());
    EXPECT_EQ(results.GetTotalVisibleCount(), 0);
    // A renderer learns of its visibility when culling finishes, and an abandoned cull does not
    // get that far.
    EXPECT_FALSE(renderer.IsVisible());
    // The early exit also has to reset the culling mark, or the next cull would be refused as
    // recursive.
    EXPECT_FALSE(camera.IsCulling());

    // Flag bit 0 culls the camera all the same.
    CullResults replaced;
    // The camera is still disabled from the first cull when this one starts.
    camera.CullWithReplacement(replaced, nullptr, core::string());
    EXPECT_TRUE(replaced.IsValid());
    EXPECT_EQ(Visible(replaced), std::vector<BaseRenderer*>{&renderer});
}

TEST_F(CameraCullingTest, CullingTheSameCameraFromItsPreCullCallbackIsRefused)
{
    Camera& camera = MakeCamera(0.0f);
    TestSpriteRenderer renderer;
    Register(renderer, Vector3f(0, 0, 10));
    PreCullProbe& probe = AddProbe(camera);
    probe.cullAgain = true;
    LogCapture log("Recursive culling");
    CullResults results;
    camera.Cull(results);
    // One entry shows that the inner cull was refused once and that the callback was not entered
    // again through it.
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Recursive culling with the same camera is not possible.");
    EXPECT_EQ(log.GetEntries()[0].instanceID, camera.GetInstanceID());
    EXPECT_FALSE(probe.innerValid);
    // The refusal concerns the inner call alone: the outer cull goes on, finds the renderer and
    // clears its culling mark at the end.
    EXPECT_TRUE(results.IsValid());
    EXPECT_EQ(Visible(results), std::vector<BaseRenderer*>{&renderer});
    EXPECT_FALSE(camera.IsCulling());
}

TEST_F(CameraCullingTest, AnObliqueCullingMatrixCullsShadowsWithTheCamerasOwnProjection)
{
    Camera& camera = MakeCamera(0.0f);
    CullingParameters plain;
    ASSERT_TRUE(camera.GetCullingParameters(plain));
    // Without a culling matrix of its own the camera uses one matrix for both purposes, so the two
    // must agree bit for bit.
    EXPECT_TRUE(SameMatrix(plain.shadowCullingMatrix, camera.GetWorldToClipMatrix()));

    // An oblique near plane, tilted against the view: the far corners no
    // longer scale from the camera position by one ratio.
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4(projection, inverse));
    // A plane in view space: 0.3x - z - 2 = 0. With depth counted as -z it lies 2 units ahead on
    // the axis and 1.7 units ahead at x = 1, which is the tilt.
    const float clip[4] = {0.3f, 0.0f, -1.0f, -2.0f};
    // The clip-space corner farthest along the plane's normal: the signs of the plane's x and y (1
    // and 0), then 1 for far and 1 for w. The loops below carry it back to view space as q.
    const float corner[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    float q[4] = {};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            q[row] += inverse.Get(row, column) * corner[column];
    // Scales the plane so that its product with q is 2. The new third row is the scaled plane
    // minus the w row, so a point on the plane gets z = -w, the near side, and q, whose w is 1,
    // gets z = 2 - 1 = 1, the far side.
    const float scale = 2.0f / (clip[0] * q[0] + clip[1] * q[1] + clip[2] * q[2] + clip[3] * q[3]);
    Matrix4x4f oblique = projection;
    for (int column = 0; column < 4; ++column)
        oblique.Get(2, column) = clip[column] * scale - projection.Get(3, column);
    // The tilt goes into the culling matrix only. The camera's field of view, aspect, near and far
    // stay as they were, and the expected matrix is rebuilt from them.
    camera.SetCullingMatrix(oblique * camera.GetWorldToCameraMatrix());
    CullingParameters tilted;
    ASSERT_TRUE(camera.GetCullingParameters(tilted));
    Matrix4x4f own;
    own.SetPerspective(camera.GetFieldOfView(), camera.GetAspect(), camera.GetNear(), camera.GetFar());
    const Matrix4x4f expected = own * camera.GetWorldToCameraMatrix();
    // The expected matrix is computed separately here, so rounding may differ and a small
    // tolerance is used.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(tilted.shadowCullingMatrix[i], expected[i], 1e-5f) << i;
    // The main culling must still use the tilted matrix; only the shadow matrix goes back to the
    // plain projection.
    EXPECT_FALSE(SameMatrix(tilted.worldToClip, tilted.shadowCullingMatrix));
}

TEST_F(CameraCullingTest, ALayerCullDistanceCullsOnlyItsLayerAlongTheViewDirection)
{
    Camera& camera = MakeCamera(0.0f);
    float distances[Camera::kLayerCount] = {};
    // The other layers keep 0, which sets no limit of their own: the layer 0 renderer at 60 stays
    // visible. On layer 5 the one at 60 is past 50 and culled, the one at 40 is kept.
    distances[5] = 50.0f;
    camera.SetLayerCullDistances(distances);
    TestSpriteRenderer farLayer5(5), nearLayer5(5), farLayer0, beyondFar;
    Register(farLayer5, Vector3f(0, 0, 60));
    Register(nearLayer5, Vector3f(0, 0, 40));
    Register(farLayer0, Vector3f(0, 0, 60));
    // On layer 0 as well, but past the camera's far plane at 1000, which holds whatever the layer
    // distances say.
    Register(beyondFar, Vector3f(0, 0, 1100));
    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(Visible(results), (std::vector<BaseRenderer*>{&nearLayer5, &farLayer0}));

    // Spherical: measured from the camera position, so an off-axis renderer at 48 units forward is culled.
    TestSpriteRenderer offAxis(5);
    // The distance is sqrt(25² + 48²), about 54.1, and even the nearest corner of the box is some
    // 53.4 away, so it fails the limit of 50. Along the view direction alone, 48 would pass.
    Register(offAxis, Vector3f(25, 0, 48));
    camera.SetLayerCullSpherical(true);
    CullResults spherical;
    camera.Cull(spherical);
    EXPECT_EQ(Visible(spherical), (std::vector<BaseRenderer*>{&nearLayer5, &farLayer0}));
}

TEST_F(CameraCullingTest, AnOrthographicDeferredCameraCullsAsForward)
{
    // A deferred path needs both the installed loops and the device capability; without them path
    // 3 would already read as 1 for the perspective camera and the comparison would show nothing.
    ScopedDeferredLoops loops;
    Caps().hasDeferred = true;
    Camera& camera = MakeCamera(0.0f);
    camera.SetRenderingPath(3);
    CullResults perspective;
    camera.Cull(perspective);
    EXPECT_EQ(perspective.GetOutput().renderingPath, 3);
    // The projection is the only thing changed between the two culls, so it alone accounts for
    // path 3 turning into 1.
    camera.SetOrthographic(true);
    CullResults orthographic;
    camera.Cull(orthographic);
    EXPECT_EQ(orthographic.GetOutput().renderingPath, 1);
}

// Until a deferred loop is installed, a deferred camera renders forward.
TEST_F(CameraCullingTest, ADeferredPathWithoutItsLoopRendersAsForward)
{
    Caps().hasDeferred = true;
    Camera& camera = MakeCamera(0.0f);
    for (int path : {2, 3})
    {
        camera.SetRenderingPath(path);
        EXPECT_EQ(camera.GetRenderingPath(), 1) << path;
        // Created after the first check and destroyed at the end of the loop body, so the next
        // path starts without a loop again.
        ScopedDeferredLoops loops;
        EXPECT_EQ(camera.GetRenderingPath(), path);
    }
}

TEST_F(CameraCullingTest, VisibleRenderersGetTheirMessageAndTheirTypesCallbacks)
{
    Camera& camera = MakeCamera(0.0f);
    // Two game objects, because the message goes to the renderer's object; on a shared one the
    // hidden renderer would count the visible one's message.
    GameObject& seenObject = MakeGameObject();
    GameObject& hiddenObject = MakeGameObject();
    auto produce = [](GameObject& gameObject) -> ComponentRenderer& {
        auto* renderer = static_cast<ComponentRenderer*>(Object::ProduceObject(
            ComponentRenderer::s_ClassTypeRecord, &ComponentRenderer::s_ClassTypeRecord, 0, kMemBaseObject,
            kCreateObjectDefault));
        gameObject.AddComponentInternal(*renderer);
        return *renderer;
    };
    // Only nodes with this flag are candidates for the message, and they must also be visible. The
    // sprites are registered without it, so the will-render list ends up with one entry.
    ComponentRenderer& seen = Register(produce(seenObject), Vector3f(0, 0, 10), kSceneNodeWillRender);
    ComponentRenderer& hidden = Register(produce(hiddenObject), Vector3f(0, 0, -10), kSceneNodeWillRender);
    TestSpriteRenderer sprite, otherSprite, hiddenSprite;
    Register(sprite, Vector3f(1, 0, 10));
    Register(otherSprite, Vector3f(-1, 0, 10));
    Register(hiddenSprite, Vector3f(0, 0, 2000));

    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // These callback lists are global. They are registered just around the cull and taken out
    // before the checks, so that later culls do not write to s_Seen.
    callbacks.cullingFinished.Register(&RecordCullingFinished);
    GetRendererCullingCallbacks(kRendererSprite)->Register(&RecordSprites);
    CullResults results;
    camera.Cull(results);
    callbacks.cullingFinished.Unregister(&RecordCullingFinished);
    GetRendererCullingCallbacks(kRendererSprite)->Unregister(&RecordSprites);

    // The three visible renderers, one component and two sprites, are all in the second of the
    // five lists.
    EXPECT_EQ(s_Seen.visibleCounts, (std::vector<int>{0, 3, 0, 0, 0}));
    EXPECT_EQ(seen.willRenderCount, 1);
    EXPECT_EQ(hidden.willRenderCount, 0);
    EXPECT_EQ(results.GetWillRenderList().size(), 1u);
    // The callback is registered for the sprite type, so the visible component renderer, a mesh
    // type, is not passed to it; the third sprite lies past the far plane.
    EXPECT_EQ(s_Seen.spriteRenderers, (std::vector<BaseRenderer*>{&sprite, &otherSprite}));
    EXPECT_TRUE(SameMatrix(s_Seen.spriteWorldToCamera, camera.GetWorldToCameraMatrix()));
    // The renderer scene's became-visible notification is one of the culling-finished callbacks.
    EXPECT_TRUE(seen.IsVisible());
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_FALSE(hiddenSprite.IsVisible());
}

TEST_F(CameraCullingTest, PreRenderCallbacksOfOneRendererUseTheCurrentCamerasParameters)
{
    TestSpriteRenderer sprite;
    GetRendererCullingCallbacks(kRendererSprite)->Register(&RecordSprites);
    s_Seen.spriteWorldToCamera = Matrix4x4f::identity;
    // With no current camera there are no parameters to take over, and the callback is handed the
    // identity matrix.
    Manager().SetCurrentCamera(nullptr);
    sprite.RunPreRenderCallbacks();
    EXPECT_TRUE(SameMatrix(s_Seen.spriteWorldToCamera, Matrix4x4f::identity));

    Camera& camera = MakeCamera(0.0f);
    Manager().SetCurrentCamera(&camera);
    sprite.RunPreRenderCallbacks();
    GetRendererCullingCallbacks(kRendererSprite)->Unregister(&RecordSprites);
    EXPECT_TRUE(SameMatrix(s_Seen.spriteWorldToCamera, camera.GetWorldToCameraMatrix()));
    // Two entries prove that the callback ran both times, so the identity seen after the first run
    // was really passed in and not just left over.
    EXPECT_EQ(s_Seen.spriteRenderers, (std::vector<BaseRenderer*>{&sprite, &sprite}));
}

TEST_F(CameraCullingTest, SharedRenderDataFlattensEveryVisibleRendererOnce)
{
    Camera& camera = MakeCamera(0.0f);
    TestSpriteRenderer a, b, hidden;
    Register(a, Vector3f(0, 0, 10));
    Register(b, Vector3f(0, 1, 10));
    Register(hidden, Vector3f(0, 0, -10));
    CullResults results;
    camera.Cull(results);
    // Culling alone does not build the shared data. The first GetSharedRenderData call does, and
    // the second returns the same block.
    EXPECT_FALSE(results.HasSharedRenderData());
    CameraSharedRenderData& shared = results.GetSharedRenderData();
    EXPECT_EQ(&results.GetSharedRenderData(), &shared);
    ASSERT_NE(shared.queue, nullptr);
    std::vector<BaseRenderer*> flattened;
    for (const RenderNode& node : shared.queue->GetNodes())
        flattened.push_back(node.renderer);
    // Both sides are sorted by address because the test is about which renderers are in the queue,
    // not about their order.
    std::sort(flattened.begin(), flattened.end());
    std::vector<BaseRenderer*> expected{&a, &b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(flattened, expected);
    // A render loop's reference keeps the block past the results.
    shared.AddRef();
    // False means the block was not destroyed: the added reference is gone, the results still hold
    // theirs.
    EXPECT_FALSE(shared.Release());
}

TEST_F(CameraCullingTest, TheFrameWalkCullsEachCameraIntoTheRendererScene)
{
    MakeCamera(0.0f);
    TestSpriteRenderer seen, unseen;
    Register(seen, Vector3f(0, 0, 10));
    Register(unseen, Vector3f(0, 0, -10));
    // No CullResults is passed in here; the frame walk culls for itself, and the outcome is read
    // from the visibility it leaves on the renderers.
    Manager().RenderCameras(0);
    EXPECT_TRUE(seen.IsVisible());
    EXPECT_FALSE(unseen.IsVisible());
}

// Sets its flag when destroyed.
struct OwnedRenderer : TestRenderer
{
    explicit OwnedRenderer(bool& destroyedFlag) : TestRenderer(kRendererIntermediate), destroyed(destroyedFlag) {}
    ~OwnedRenderer() override { destroyed = true; }
    // A reference to a local of the test, since the flag is read after the renderer is gone. That
    // local must outlive the renderer.
    bool& destroyed;
};

// A camera leaving the render manager discards the immediate draws queued for it.
TEST_F(CameraCullingTest, ADisabledCameraDiscardsTheIntermediateRenderersQueuedForIt)
{
    Camera& camera = MakeCamera(0.0f);
    bool destroyed = false;
    // Get creates the camera's list when there is none, whereas Find returns null. The test uses
    // Find to see whether a list exists without making one.
    RendererList& list = GetCameraIntermediateRenderers(camera.GetInstanceID());
    SceneNode node = MakeEmptySceneNode();
    // The list takes over the renderer: the test never deletes it, and the flag shows that
    // discarding the list does.
    node.renderer = new OwnedRenderer(destroyed);
    list.nodes.push_back(node);
    list.bounds.push_back(AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    camera.SetEnabled(false);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(FindCameraIntermediateRenderers(camera.GetInstanceID()), nullptr);
}

TEST_F(CameraCullingTest, ACamerasOwnIntermediateRenderersAreCulledWithItAndDestroyedAfterItRendered)
{
    Camera& camera = MakeCamera(0.0f);
    Camera& other = MakeCamera(1.0f);
    EXPECT_EQ(FindCameraIntermediateRenderers(camera.GetInstanceID()), nullptr);
    bool seenDestroyed = false, hiddenDestroyed = false;
    RendererList& list = GetCameraIntermediateRenderers(camera.GetInstanceID());
    // One renderer in front of the camera and one behind. Only the first is visible, but both must
    // be destroyed after rendering, so destruction cannot depend on the cull result. Nodes and
    // bounds are parallel arrays and get one entry each per renderer.
    for (auto [flag, z] : {std::pair{&seenDestroyed, 10.0f}, std::pair{&hiddenDestroyed, -10.0f}})
    {
        SceneNode node = MakeEmptySceneNode();
        node.renderer = new OwnedRenderer(*flag);
        list.nodes.push_back(node);
        list.bounds.push_back(AABB(Vector3f(0, 0, z), Vector3f(1, 1, 1)));
    }
    EXPECT_EQ(FindCameraIntermediateRenderers(camera.GetInstanceID()), &list);

    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(results.GetVisibleList(kVisibleCameraIntermediate).count, 1);
    CullResults ofOther;
    other.Cull(ofOther);
    // The other camera would see the same spot, but the queue belongs to the first camera's
    // instance ID.
    EXPECT_EQ(ofOther.GetVisibleList(kVisibleCameraIntermediate).count, 0);

    Manager().RenderCameras(0);
    EXPECT_TRUE(seenDestroyed);
    EXPECT_TRUE(hiddenDestroyed);
    // Rendering empties the list but keeps it, so the reference is still good here. Only the
    // removal below drops it.
    EXPECT_EQ(list.size(), 0);
    RemoveCameraIntermediateRenderers(camera.GetInstanceID());
    EXPECT_EQ(FindCameraIntermediateRenderers(camera.GetInstanceID()), nullptr);
}

// What the culling services of the modules above were handed.
struct ServiceRecord
{
    int cullingGroupCameras = 0;
    // Starts negative so that a service that was never called cannot pass for one that received a
    // distance.
    float shadowDistance = -1.0f;
    bool lightsScheduled = false;
    bool sharedLighting = false;
};

class RecordingSceneCulling final : public SceneCullingService
{
public:
    explicit RecordingSceneCulling(ServiceRecord& record) : m_Record(record) {}
    // Still runs the real visibility culling, because the test also checks which renderers are
    // visible; an empty body would leave that list unfilled.
    void ScheduleSceneCulling(CullingOutput& output, JobFence& fence) override
    {
        ScheduleVisibilityCulling(output, fence);
    }
    void ProcessCullingGroups(const CullingParameters& parameters, JobFence, JobFence&) override
    {
        // Counts only calls that carry a camera's instance ID, so one cull of one camera must give
        // 1.
        m_Record.cullingGroupCameras += parameters.cameraInstanceID != 0 ? 1 : 0;
    }

private:
    ServiceRecord& m_Record;
};

class RecordingLightCulling final : public LightCullingService
{
public:
    explicit RecordingLightCulling(ServiceRecord& record) : m_Record(record) {}
    // The light steps only note that they were called and, here, with which distance. They leave
    // the results as they are.
    void SetupShadowCulling(CullResults&, float distance) override { m_Record.shadowDistance = distance; }
    void ScheduleLightCulling(CullResults&, JobFence) override { m_Record.lightsScheduled = true; }
    void PrepareSharedLighting(CullResults&, CameraSharedRenderData&) override { m_Record.sharedLighting = true; }

private:
    ServiceRecord& m_Record;
};

// Installs a stand-in for the test and puts back what was installed before.
template<typename Service>
class ScopedService
{
public:
    // The previous service is saved in the initialiser list, before the body installs the new one
    // over it. Get is called only when something is installed.
    explicit ScopedService(Service& standIn)
        : m_Previous(ServiceRegistry::IsInstalled<Service>() ? &ServiceRegistry::Get<Service>() : nullptr),
          m_StandIn(standIn)
    {
        ServiceRegistry::Install<Service>(standIn);
    }
    ~ScopedService()
    {
        // The new service is taken out first, then the old one, if there was one, goes back in.
        ServiceRegistry::Uninstall<Service>(m_StandIn);
        if (m_Previous != nullptr)
            ServiceRegistry::Install<Service>(*m_Previous);
    }

private:
    Service* m_Previous;
    Service& m_StandIn;
};

TEST_F(CameraCullingTest, TheModulesAboveCarryTheirStepsOutThroughTheCullingServices)
{
    ServiceRecord record;
    Quality().SetShadowDistance(40.0f);
    RecordingSceneCulling sceneCulling(record);
    RecordingLightCulling lightCulling(record);
    // Declared after the recorders and so destroyed before them, which keeps the registry from
    // pointing at a recorder that no longer exists.
    ScopedService<SceneCullingService> sceneStandIn(sceneCulling);
    ScopedService<LightCullingService> lightStandIn(lightCulling);
    // Group 1 at the renderers, one unit across: 10 units away only its level 1 (bit 1) shows.
    LODGroup group;
    group.groupIndex = 1;
    group.levels.resize_fill(2);
    group.levels[0].screenRelativeHeight = 0.5f;
    group.levels[1].screenRelativeHeight = 0.01f;
    ASSERT_NE(GetLODGroupManagerPtr(), nullptr);
    // A size of 1 at 10 units covers about 1 / (2 * 10 * tan 30°) = 0.087 of the height of a 60
    // degree view: below the 0.5 of level 0, above the 0.01 of level 1.
    GetLODGroupManagerPtr()->UpdateGroupEntry(1, group, Vector3f(0, 0, 10), 1.0f);

    Camera& camera = MakeCamera(0.0f);
    TestSpriteRenderer shown, hidden, ungrouped;
    Register(shown, Vector3f(0, 0, 10), 1);
    Register(hidden, Vector3f(0, 1, 10), 1);
    Register(ungrouped, Vector3f(0, 2, 10));
    RendererScene& scene = GetRendererScene();
    // The mask names the levels a node belongs to: 0x2 is level 1, the active one, so the node
    // shows, while 0x1 is level 0 and gets culled. The third renderer has no group and is not
    // subject to the test.
    scene.GetNode(shown.GetSceneHandle()).lodMask = 0x2;
    scene.GetNode(hidden.GetSceneHandle()).lodMask = 0x1;
    CullResults results;
    camera.Cull(results);
    // Called for its side effect: building the shared data is what makes the light service prepare
    // the shared lighting.
    results.GetSharedRenderData();

    EXPECT_EQ(Visible(results), (std::vector<BaseRenderer*>{&shown, &ungrouped}));
    EXPECT_EQ(record.cullingGroupCameras, 1);
    EXPECT_FLOAT_EQ(record.shadowDistance, 40.0f);
    EXPECT_TRUE(record.lightsScheduled);
    EXPECT_TRUE(record.sharedLighting);
}
}
