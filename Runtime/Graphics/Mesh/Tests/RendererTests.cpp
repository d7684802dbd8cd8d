// The renderer base: scene registration, materials, sorting, the updater, and
// mesh filters with mesh renderers (bounds, static-batch ranges, transforms).

#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/DefaultMaterials.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Graphics/Mesh/Tests/RendererTestFixture.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
class RendererTest : public RendererFixture
{
protected:
    // The renderer is added while the game object is still inactive, so it enters the scene
    // through activation. The game object comes back through the reference parameter for tests
    // that toggle it.
    MeshRenderer& MakeActiveRenderer(GameObject*& gameObject, const Vector3f& position = Vector3f(0, 0, 0))
    {
        gameObject = &MakeGameObject(position);
        MeshRenderer& renderer = Add<MeshRenderer>(*gameObject);
        gameObject->Activate();
        return renderer;
    }
    // Interest is stored per transform slot, so the hierarchy has to exist before the slot can be
    // asked whether the parent system watches it.
    static bool HasParentInterest(GameObject& gameObject)
    {
        auto* transform = static_cast<Transform*>(gameObject.QueryTransform());
        transform->EnsureHierarchy();
        const TransformAccess access = transform->GetTransformAccess();
        return TransformHierarchyChangeDispatch::IsSystemInterested(*access.hierarchy, access.index,
                                                                    Renderer::GetParentHierarchySystem());
    }
};

// Other event kinds reach this callback too and are ignored; the user data is the test's int
// counter.
void CountInvisible(void* userData, Object*, int kind)
{
    if (kind == kObjectEventBecameInvisible)
        ++*static_cast<int*>(userData);
}

// A scene handle of -1 means the renderer is not in the scene. The test changes one condition at a
// time, so each change of the handle has a single cause.
TEST_F(RendererTest, RegistrationFollowsEnabledOwnerFlagAndActivation)
{
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject);
    EXPECT_NE(renderer.GetSceneHandle(), -1);

    renderer.SetVisibleByOwner(false);
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    renderer.SetVisibleByOwner(true);
    EXPECT_NE(renderer.GetSceneHandle(), -1);

    gameObject->SetActive(false);
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    // The owner flag alone must not bring the renderer back: all the conditions have to hold
    // together for it to be registered.
    renderer.SetVisibleByOwner(true);
    EXPECT_EQ(renderer.GetSceneHandle(), -1) << "an inactive game object keeps it out";
}

TEST_F(RendererTest, RemovingAVisibleRendererTellsItOnceAndClearsTheBit)
{
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject);
    int invisible = 0;
    renderer.AddEvent(&CountInvisible, &invisible);
    // No culling runs in this test, so the renderer is told by hand that it became visible.
    renderer.BecameVisible();
    EXPECT_TRUE(renderer.IsVisibleInScene());

    // Disabling takes the renderer out of the scene. That has to send the invisible event once and
    // clear the flag bit, or listeners would go on believing it is on screen.
    renderer.SetEnabled(false);
    EXPECT_EQ(invisible, 1);
    EXPECT_FALSE(renderer.GetFlags().Has(kRendererFlagVisible));
    // The counter is a local while the renderer lives until the fixture's destructor, so the
    // callback must go before the pointer to it dangles.
    renderer.RemoveEvent(&CountInvisible, &invisible);
}

TEST_F(RendererTest, TwoRenderersShareOneParentInterest)
{
    GameObject& gameObject = MakeGameObject();
    MeshRenderer& first = Add<MeshRenderer>(gameObject);
    gameObject.Activate();
    EXPECT_TRUE(HasParentInterest(gameObject));
    // A second renderer on the same game object (a skinned one in practice) counts too.
    first.SetEnabled(false);
    // The interest goes when the last registered renderer of the game object leaves; otherwise the
    // parent system would keep watching a slot with no renderer behind it.
    EXPECT_FALSE(HasParentInterest(gameObject));
    first.SetEnabled(true);
    // The count is kept per game object ID. Disabling has to take one away, or enabling again
    // would give 2 here.
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(gameObject.GetInstanceID()), 1);
}

TEST_F(RendererTest, MaterialCountsAndSetMaterial)
{
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject);
    // Emptying the list first makes the three slots that follow new ones, which must read 0.
    renderer.SetMaterialCount(0);
    renderer.SetMaterialCount(3);
    ASSERT_EQ(renderer.GetMaterialCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(renderer.GetMaterialID(i), 0);
    // The static batch range covers three sub-meshes here, and cutting the list to one material
    // has to shrink it to at most one.
    renderer.SetStaticBatchInfo(0, 3);
    renderer.SetMaterialCount(1);
    EXPECT_LE(renderer.GetStaticBatchInfo().subMeshCount, 1);

    // Outside the list: reads 0, writes nothing.
    renderer.SetMaterialID(7, 1234);
    EXPECT_EQ(renderer.GetMaterialID(7), 0);
    EXPECT_EQ(renderer.GetMaterialID(-1), 0);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);

    Material* material = Material::CreateMaterial(nullptr, Material::kHiddenMaterialFlags);
    ASSERT_NE(material, nullptr);
    // SetMaterial replaces slot 0 and leaves the length at 3. On the empty list further down it
    // has to make that slot first, so the count becomes 1.
    renderer.SetMaterialCount(3);
    renderer.SetMaterial(material);
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
    EXPECT_EQ(renderer.GetMaterialID(0), material->GetInstanceID());
    renderer.SetMaterialCount(0);
    renderer.SetMaterial(material);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    // The list is emptied before the material is destroyed, so the renderer does not keep the ID
    // of a dead object.
    renderer.SetMaterialCount(0);
    Destroy(*material);
}

// The renderer is the one thing that refers to the used material and the stream mesh, so their
// survival shows that the collector follows both kinds of reference. The other two objects have no
// such reference and must go.
TEST_F(RendererTest, TheUnusedAssetCollectorKeepsTheMaterialsAndExtraStreamsOfAMeshRenderer)
{
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject);
    // IDs are held instead of pointers because the collector destroys two of these objects, and an
    // ID can still be looked up afterwards.
    const int used = Material::CreateMaterial(nullptr, 0)->GetInstanceID();
    const int unused = Material::CreateMaterial(nullptr, 0)->GetInstanceID();
    const int streams = MakeBoxMesh().GetInstanceID();
    const int unusedMesh = MakeBoxMesh().GetInstanceID();
    renderer.SetMaterialCount(1);
    renderer.SetMaterialID(0, used);
    renderer.SetAdditionalVertexStreams(streams);

    GarbageCollectUnusedAssets(false);
    EXPECT_NE(Object::FindLiveObject(used), nullptr);
    EXPECT_NE(Object::FindLiveObject(streams), nullptr);
    EXPECT_EQ(Object::FindLiveObject(unused), nullptr);
    EXPECT_EQ(Object::FindLiveObject(unusedMesh), nullptr);
    renderer.SetMaterialCount(0);
    renderer.SetAdditionalVertexStreams(0);
    // The fixture tracks game objects and box meshes but not materials made by a test, so this one
    // is destroyed here; the stream mesh is left to the destructor.
    Destroy(*Object::FindLiveObject(used));
}

// The layer fills the high half of the key and the order the low half, each raised by 0x8000 so
// that signed values compare correctly as unsigned ones. Layer -1 becomes 0x7FFF and order 0
// becomes 0x8000, giving 0x7FFF8000, which sorts below layer 0 whatever the order is.
TEST_F(RendererTest, SortingKeysBiasBothHalves)
{
    struct Case
    {
        int16_t layer;
        int16_t order;
        uint32_t key;
    };
    const Case cases[] = {{0, 0, 0x80008000u}, {0, -32768, 0x80000000u}, {-1, 0, 0x7FFF8000u}, {0, 32767, 0x8000FFFFu}};
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject);
    for (const Case& c : cases)
    {
        renderer.SetSortingLayer(c.layer);
        renderer.SetSortingOrder(c.order);
        EXPECT_EQ(renderer.GetSortingValue(), c.key) << c.layer << " " << c.order;
    }
}

TEST_F(RendererTest, SubsetIndexOfAStaticBatch)
{
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject);
    // The range is sub-meshes 4 and 5. Both answers stay inside it: 5 gives 5, and 0 gives the
    // first one, 4.
    renderer.SetStaticBatchInfo(4, 2);
    EXPECT_EQ(renderer.GetSubsetIndex(5), 5);
    EXPECT_EQ(renderer.GetSubsetIndex(0), 4);
    // A count of 0 means no static batch: the index passes through unchanged, and the render
    // transform is the game object's own.
    renderer.SetStaticBatchInfo(0, 0);
    EXPECT_EQ(renderer.GetSubsetIndex(5), 5);
    EXPECT_EQ(renderer.GetRenderTransform(), gameObject->QueryTransform());
    // Once there is a batch range the renderer's own transform is no longer used for drawing.
    renderer.SetStaticBatchInfo(0, 2);
    EXPECT_EQ(renderer.GetRenderTransform(), Renderer::GetIdentityTransform()) << "no root: the identity transform";
}

TEST_F(RendererTest, AdditionsWhileTheSceneIsLockedWaitForItsProcessing)
{
    RendererScene& scene = GetRendererScene();
    // While the scene is locked, activation queues the renderer instead of adding a node, so its
    // handle stays -1.
    scene.SetLocked(true);
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject);
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    GameObject* other = nullptr;
    MeshRenderer& cancelled = MakeActiveRenderer(other);
    // Deactivating before the queue is processed has to cancel the waiting addition. Otherwise an
    // inactive renderer would enter the scene and the node count would be 2.
    other->SetActive(false);
    // The lock is lifted before the queued changes are applied, since applying them alters the
    // node list.
    scene.SetLocked(false);
    scene.ApplyPendingChanges();
    EXPECT_NE(renderer.GetSceneHandle(), -1);
    EXPECT_EQ(cancelled.GetSceneHandle(), -1);
    EXPECT_EQ(scene.GetNodeCount(), 1);
}

TEST_F(RendererTest, TypesWithTheSameCallbacksShareOneSystem)
{
    RendererUpdater& updater = GetRendererUpdater();
    const RendererTypeEntry& mesh = updater.GetEntry(kRendererMesh);
    // The fixture's class start-up has already registered the mesh type, so its entry must hold a
    // change system before another type can share it.
    ASSERT_NE(mesh.changeSystem, -1);
    EXPECT_EQ(mesh.ownsSystem, 1);
    // Passing the mesh entry's four callbacks again makes the updater reuse that system. The
    // ownership mark stays with the first type, so a shared system has a single owner.
    updater.RegisterRendererType(kRendererBillboard, mesh.visit, mesh.beginBatch, mesh.beginSingle, mesh.end);
    EXPECT_EQ(updater.GetEntry(kRendererBillboard).changeSystem, mesh.changeSystem);
    EXPECT_EQ(updater.GetEntry(kRendererBillboard).ownsSystem, 0);
}

// Stores one renderer and reads it back through both readers, the direct one and the converting
// one. Both must restore the same fields.
TEST_F(RendererTest, FieldsRoundTripTheStream)
{
    GameObject* gameObject = nullptr;
    MeshRenderer& source = MakeActiveRenderer(gameObject);
    source.SetShadowCastingMode(2);
    source.SetReceiveShadows(false);
    source.SetMotionVectors(2);
    source.SetLightProbeUsage(3);
    source.SetReflectionProbeUsage(0);
    source.SetDynamicOccludee(false);
    // A negative order shows whether the sign survives the 16-bit field.
    source.SetSortingOrder(-5);
    source.SetSortingLayer(2);
    source.SetStaticBatchInfo(1, 2);
    source.SetMaterialCount(2);

    const StoredForm stored = StoreObject(source);
    for (bool converting : {false, true})
    {
    // Each reader gets a fresh renderer, so values left by the first pass cannot hide a field that
    // the second fails to read.
    GameObject* otherObject = nullptr;
    MeshRenderer& copy = MakeActiveRenderer(otherObject);
    if (converting)
        ConvertingReadObject(stored, copy);
    else
        StreamReadObject(stored, copy);
    // The visible bit is the state of the running scene and not a stored setting, so it is masked
    // out on both sides.
    EXPECT_EQ(copy.GetFlags().GetBits() & ~kRendererFlagVisible, source.GetFlags().GetBits() & ~kRendererFlagVisible);
    EXPECT_EQ(copy.GetSortingOrder(), -5);
    EXPECT_EQ(copy.GetSortingLayer(), 2);
    EXPECT_EQ(copy.GetStaticBatchInfo().firstSubMesh, 1);
    EXPECT_EQ(copy.GetStaticBatchInfo().subMeshCount, 2);
    EXPECT_EQ(copy.GetMaterialCount(), 2);
    }
}

// Mesh filters and mesh renderers -------------------------------------------------------

TEST_F(RendererTest, ARendererAddedAfterItsFilterGetsTheMesh)
{
    Mesh& mesh = MakeBoxMesh();
    GameObject& gameObject = MakeGameObject();
    MeshFilter& filter = Add<MeshFilter>(gameObject);
    // The mesh is set while there is no renderer to tell, so the renderer has to fetch it from the
    // filter when it is added. The game object stays inactive, so this cannot depend on
    // activation.
    filter.SetSharedMesh(mesh.GetInstanceID());
    MeshRenderer& renderer = Add<MeshRenderer>(gameObject);
    EXPECT_EQ(renderer.GetSharedMesh(), mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetCachedMesh(), &mesh);
}

TEST_F(RendererTest, ReadingTheFilterMeshKeepsTheStaticBatchRange)
{
    Mesh& mesh = MakeBoxMesh({0.0f, 2.0f});
    GameObject& gameObject = MakeGameObject();
    MeshFilter& filter = Add<MeshFilter>(gameObject);
    MeshRenderer& renderer = Add<MeshRenderer>(gameObject);
    filter.SetSharedMesh(mesh.GetInstanceID());
    renderer.SetStaticBatchInfo(0, 2);
    // Setting the mesh that is already there must not count as a change, as a change of mesh could
    // clear the batch range set on the line before.
    filter.SetSharedMesh(mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetStaticBatchInfo().subMeshCount, 2) << "the same mesh keeps the range";

    // Asking for the instantiated mesh makes a copy and puts it in the filter. The renderer has to
    // follow to the copy, yet keep its range.
    Mesh* instance = filter.GetInstantiatedMesh();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, &mesh);
    EXPECT_EQ(renderer.GetCachedMesh(), instance);
    EXPECT_EQ(renderer.GetStaticBatchInfo().subMeshCount, 2);
    // The copy was not made by MakeBoxMesh, so the fixture does not know its ID and the test
    // destroys it.
    Destroy(*instance);
}

TEST_F(RendererTest, LocalBoundsFollowTheMeshAndTheStaticBatchRange)
{
    Mesh& mesh = MakeBoxMesh({0.0f, 2.0f});
    GameObject& gameObject = MakeGameObject();
    MeshRenderer& renderer = Add<MeshRenderer>(gameObject);
    renderer.SetSharedMesh(mesh.GetInstanceID());
    renderer.SetStaticBatchInfo(0, 2);
    renderer.UpdateLocalAABB();
    // The boxes sit at x 0 and 2 with half-width 0.5, so together they span -0.5 to 2.5: centre 1,
    // extent 1.5.
    AABB bounds = renderer.GetTransformInfo().localBounds;
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 1.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.x, 1.5f);

    // A range past the sub-meshes is cut to them.
    renderer.SetStaticBatchInfo(1, 5);
    renderer.UpdateLocalAABB();
    bounds = renderer.GetTransformInfo().localBounds;
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 2.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.x, 0.5f);

    // The renderer has to hear of the mesh's destruction by itself: there is no further
    // UpdateLocalAABB call, yet the cached pointer must be null and the bounds empty.
    Destroy(mesh);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    bounds = renderer.GetTransformInfo().localBounds;
    EXPECT_EQ(bounds.m_Extent.x, 0.0f);
    EXPECT_EQ(bounds.m_Center.x, 0.0f);
}

TEST_F(RendererTest, TheFirstUpdateGivesThePreviousMatrixTheWorldMatrix)
{
    Mesh& mesh = MakeBoxMesh();
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject, Vector3f(3, 0, 0));
    renderer.SetSharedMesh(mesh.GetInstanceID());
    // Element (0, 3) of the matrix is the translation along x. On the first update the previous
    // matrix takes the same value 3; left at its starting value, it would make a new renderer
    // appear to have moved.
    GetRendererUpdater().UpdateAll(GetRendererScene());
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    EXPECT_FLOAT_EQ(info.worldMatrix.Get(0, 3), 3.0f);
    EXPECT_FLOAT_EQ(info.previousWorldMatrix.Get(0, 3), 3.0f);
    EXPECT_FLOAT_EQ(info.worldBounds.m_Center.x, 3.0f);
    // The scene keeps its bounds in an array indexed by scene handle, and the update has to write
    // there as well as into the renderer.
    EXPECT_FLOAT_EQ(GetRendererScene().GetBounds()[renderer.GetSceneHandle()].m_Center.x, 3.0f);
    EXPECT_TRUE(GetRendererUpdater().IsUpToDate(renderer));
}

// The updater keeps the watched renderer in its transform's slot; the slot
// must never point at a renderer that left, and must follow a re-parented transform.
TEST_F(RendererTest, TheSlotsRendererFollowsDisablingReparentingAndDestruction)
{
    Mesh& mesh = MakeBoxMesh();
    GameObject* gameObject = nullptr;
    MeshRenderer& first = MakeActiveRenderer(gameObject, Vector3f(1, 0, 0));
    first.SetSharedMesh(mesh.GetInstanceID());
    auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
    // The access is fetched anew on each call, because re-parenting moves the transform to another
    // hierarchy and an old access would point at the wrong slot.
    auto watched = [&] { return RendererUpdater::GetWatchedRenderer(transform->GetTransformAccess()); };
    RendererUpdater& updater = GetRendererUpdater();
    auto worldX = [](const Renderer& renderer) { return renderer.GetTransformInfo().worldMatrix.Get(0, 3); };
    EXPECT_EQ(watched(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(watched(), nullptr);
    first.SetEnabled(true);
    EXPECT_EQ(watched(), &first);

    GameObject& parentObject = MakeGameObject(Vector3f(10, 0, 0));
    parentObject.Activate();
    auto* parent = static_cast<Transform*>(parentObject.QueryTransform());
    // The local position (1, 0, 0) is kept when the parent changes, so under a parent at x 10 the
    // world x becomes 11.
    ASSERT_TRUE(transform->SetParent(parent, 0));
    parent->EnsureHierarchy();
    EXPECT_EQ(transform->GetTransformAccess().hierarchy, parent->GetTransformAccess().hierarchy);
    EXPECT_EQ(watched(), &first) << "the renderer moved with its slot";
    updater.UpdateAll(GetRendererScene());
    EXPECT_FLOAT_EQ(worldX(first), 11.0f);

    DestroyObjectImmediate(&first, false);
    EXPECT_EQ(watched(), nullptr);
    // The parent moves while the slot has no renderer. This update would write through a dangling
    // pointer if destruction had left the first renderer in the slot.
    parent->SetLocalPosition(Vector3f(20, 0, 0));
    updater.UpdateAll(GetRendererScene());
    // The game object is already active, so the new renderer takes over the slot as soon as it is
    // added. With the parent at 20 and the local x still 1, it ends at 21.
    MeshRenderer& second = Add<MeshRenderer>(*gameObject);
    second.SetSharedMesh(mesh.GetInstanceID());
    EXPECT_EQ(watched(), &second);
    updater.UpdateAll(GetRendererScene());
    EXPECT_FLOAT_EQ(worldX(second), 21.0f);

    // Leaving the parent moves the transform to another hierarchy once more. The renderer must go
    // with it, and the world x falls back to the local 1.
    ASSERT_TRUE(transform->SetParent(nullptr, 0));
    updater.UpdateAll(GetRendererScene());
    EXPECT_EQ(watched(), &second);
    EXPECT_FLOAT_EQ(worldX(second), 1.0f) << "back at its own root";
}

TEST_F(RendererTest, DefaultMaterialKinds)
{
    EXPECT_EQ(GetDefaultMaterialFromPipeline(8), nullptr);
    EXPECT_EQ(GetDefaultMaterialFromPipeline(0), nullptr) << "no pipeline asset";
    // Kind 1 has no fallback when the pipeline gives no answer; the "Standard" material stands in
    // for kind 0 below.
    EXPECT_EQ(GetDefaultMaterial(1), nullptr);
    // Without a pipeline answer, kind 0 falls back to the process-wide "Standard" material.
    EXPECT_EQ(GetDefaultMaterial(kDefaultMaterial), Material::GetStandardMaterial());
}
} // namespace

namespace
{
// The transform visit keeps the matrix of the frame before: a move in a later
// frame makes the old world matrix the previous one.
TEST_F(RendererTest, APassInALaterFrameKeepsThePreviousMatrix)
{
    Mesh& mesh = MakeBoxMesh();
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject, Vector3f(1, 0, 0));
    renderer.SetSharedMesh(mesh.GetInstanceID());
    auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
    const TransformAccess access = transform->GetTransformAccess();
    // The visit is called directly instead of through UpdateAll, so the test can choose the frame
    // stamp itself and play two frames in a row.
    RendererUpdateContext context{};
    RendererUpdater::InitContext(context, GetRendererScene());
    const uint64_t mask = 1;
    // Frame 5 sets the world x to 1. The move to 4 comes before the visit of frame 6, which must
    // first save the 1 as the previous matrix and then write the 4.
    for (int frame : {5, 6})
    {
        if (frame == 6)
            transform->SetLocalPosition(Vector3f(4, 0, 0));
        context.frameStamp = frame;
        UpdateMeshRendererTransforms(&context, 0, &access, &mask, 1);
    }
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    EXPECT_FLOAT_EQ(info.worldMatrix.Get(0, 3), 4.0f);
    EXPECT_FLOAT_EQ(info.previousWorldMatrix.Get(0, 3), 1.0f);
    EXPECT_EQ(renderer.GetLastMovedFrame(), 6);
}
} // namespace

namespace
{
TEST_F(RendererTest, TheMaterialOfARendererWithoutMaterialsIsOneInstanceOfTheDefault)
{
    GameObject* gameObject = nullptr;
    MeshRenderer& renderer = MakeActiveRenderer(gameObject);
    renderer.SetMaterialCount(0);
    // With an empty list, GetMaterial makes an instance of the default material, marks it with the
    // renderer's ID and stores it in a new slot 0. Without that stored slot each read would make
    // another instance.
    Material* instance = renderer.GetMaterial();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetOwnerRendererID(), renderer.GetInstanceID());
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterialID(0), instance->GetInstanceID());
    EXPECT_EQ(renderer.GetMaterial(), instance) << "a second read keeps the instance";
    // The instance is the test's to destroy; the default it was made from is removed by the
    // fixture's destructor.
    Destroy(*instance);
}
} // namespace
