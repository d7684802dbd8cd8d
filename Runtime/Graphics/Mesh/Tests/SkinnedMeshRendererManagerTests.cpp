// The skinned mesh renderer manager with stand-in skinned renderers: slots
// and their bits, cache building and its refusals, hierarchy interests, the
// type-2 update pass on the job workers and on the main thread, the bone and
// skin matrices, and the renderers handed to the skinning dispatch.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/CachedSkeleton.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Graphics/Mesh/Tests/SkinnedRendererTestFixture.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A rig: root, two bones in a chain under it, the renderer's object beside them.
struct Rig
{
    GameObject* root;
    GameObject* bone0;
    GameObject* bone1;
    GameObject* owner;
    TestSkinnedRenderer* renderer;
};

std::vector<SkinnedMeshRendererBase*> s_Dispatched;
int s_DispatchCalls = 0;

void RecordDispatch(SkinnedMeshRendererBase* const* renderers, int count)
{
    ++s_DispatchCalls;
    s_Dispatched.assign(renderers, renderers + count);
}

// The animation module's skinning function: bone j's matrix translates by (j + 1, 0, 0).
class SkinningAnimation : public IAnimation
{
public:
    void RegisterAnimationBinding(const ClassTypeRecord&, int, IAnimationBinding*) override {}
    AnimatorSkinMeshFunction GetSkinMeshFunction() const override { return &Skin; }

    static int calls;

private:
    static void Skin(AnimatorSkinningDescription& description)
    {
        ++calls;
        for (int j = 0; j < description.matrixCount; ++j)
            description.output[j].SetTranslate(Vector3f(float(j + 1), 0, 0));
        if (description.freeAfterUse)
            FENRA_FREE(kMemTempJobAlloc, &description);
    }
};
int SkinningAnimation::calls = 0;

class SkinnedMeshRendererManagerTest : public SkinnedRendererFixture
{
protected:
    SkinnedMeshRendererManagerTest()
    {
        s_Dispatched.clear();
        s_DispatchCalls = 0;
        SkinningAnimation::calls = 0;
        SkinnedMeshRendererManager::SetSkinningDispatch(&RecordDispatch);
    }
    ~SkinnedMeshRendererManagerTest() override
    {
        SkinnedMeshRendererManager::SetSkinningDispatch(nullptr);
        SetIAnimation(nullptr);
    }

    Rig MakeRig(const Vector3f& position = Vector3f(0, 0, 0), bool activate = true)
    {
        Rig rig;
        rig.root = &MakeChild(nullptr, position);
        rig.bone0 = &MakeChild(rig.root, Vector3f(0, 1, 0));
        rig.bone1 = &MakeChild(rig.bone0, Vector3f(0, 1, 0));
        rig.owner = &MakeChild(rig.root);
        rig.renderer = &AddSkinnedRenderer(*rig.owner);
        rig.renderer->SetBones({&TransformOf(*rig.bone0), &TransformOf(*rig.bone1)});
        rig.renderer->SetStoredAABB(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
        if (activate)
            rig.root->Activate();
        return rig;
    }
    static void RunPass()
    {
        RendererUpdater& updater = GetRendererUpdater();
        updater.RunFrameCallbacks(GetRendererScene());
        updater.UpdateAll(GetRendererScene());
    }
    static bool HasInterest(GameObject& gameObject, int system)
    {
        const TransformAccess access = TransformOf(gameObject).GetTransformAccess();
        return TransformHierarchyChangeDispatch::IsSystemInterested(*access.hierarchy, access.index, system);
    }
    int32_t SlotOf(const Rig& rig) const { return rig.renderer->GetManagerSlot(); }
};

TEST_F(SkinnedMeshRendererManagerTest, TheModuleRegistersTheTypeAndBothHierarchySystems)
{
    const RendererTypeEntry& entry = GetRendererUpdater().GetEntry(kRendererSkinnedMesh);
    EXPECT_NE(entry.changeSystem, -1);
    EXPECT_NE(entry.frame, nullptr);
    EXPECT_NE(GetSkinnedRendererHierarchySystem(), -1);
    EXPECT_NE(GetSkinnedRootHierarchySystem(), -1);
    CleanupSkinnedMeshRendererManager();
    EXPECT_EQ(GetSkinnedMeshRendererManagerPtr(), nullptr);
    EXPECT_EQ(GetSkinnedRendererHierarchySystem(), -1);
    EXPECT_EQ(GetSkinnedRootHierarchySystem(), -1);
    InitializeSkinnedMeshRendererManager();
    EXPECT_EQ(GetRendererUpdater().GetEntry(kRendererSkinnedMesh).changeSystem, entry.changeSystem)
        << "the same callbacks keep their system";
}

TEST_F(SkinnedMeshRendererManagerTest, ASceneRendererGetsADirtySlotAndItsCacheAtThePass)
{
    Rig rig = MakeRig();
    const int32_t slot = SlotOf(rig);
    ASSERT_NE(slot, -1);
    EXPECT_TRUE(Manager().IsDirty(slot));
    EXPECT_EQ(Manager().GetCache(slot), nullptr);

    RunPass();
    const CachedSkeleton* cache = Manager().GetCache(slot);
    ASSERT_NE(cache, nullptr);
    EXPECT_FALSE(Manager().IsDirty(slot));
    // Root, bone 0, bone 1 after world space; each after its parent.
    ASSERT_EQ(cache->entryCount, 4u);
    EXPECT_EQ(cache->boneCount, 2u);
    EXPECT_EQ(cache->entryParent[1], 0);
    EXPECT_EQ(cache->entryParent[2], 1);
    EXPECT_EQ(cache->entryParent[3], 2);
    EXPECT_EQ(cache->boneEntry[0], 2);
    EXPECT_EQ(cache->boneEntry[1], 3);
    EXPECT_TRUE(cache->anyBoneMapped);
    EXPECT_EQ(cache->key, rig.root->GetInstanceID()) << "the top spans the bones and the renderer";
    EXPECT_TRUE(HasInterest(*rig.root, GetSkinnedRootHierarchySystem()));
    EXPECT_TRUE(HasInterest(*rig.owner, GetSkinnedRendererHierarchySystem()));

    rig.root->SetActive(false);
    EXPECT_EQ(rig.renderer->GetManagerSlot(), -1);
    EXPECT_FALSE(HasInterest(*rig.root, GetSkinnedRootHierarchySystem()));
    EXPECT_FALSE(HasInterest(*rig.owner, GetSkinnedRendererHierarchySystem()));
}

TEST_F(SkinnedMeshRendererManagerTest, ABoneRootOrAnimatorInAnotherHierarchyKeepsTheMainThreadPath)
{
    enum Stray
    {
        kStrayBone,
        kStrayRoot,
        kStrayAnimator,
    };
    SetIAnimation(new SkinningAnimation());
    for (Stray stray : {kStrayBone, kStrayRoot, kStrayAnimator})
    {
        Rig rig = MakeRig(Vector3f(0, 0, 0), false);
        GameObject& elsewhere = MakeChild(nullptr);
        elsewhere.Activate();
        if (stray == kStrayBone)
            rig.renderer->SetBones({&TransformOf(*rig.bone0), &TransformOf(elsewhere)});
        if (stray == kStrayRoot)
            rig.renderer->SetRootBone(&TransformOf(elsewhere));
        if (stray == kStrayAnimator)
        {
            rig.renderer->SetBones({});
            rig.renderer->mesh = &MakeSkinnedMesh({Vector3f(0, 0, 0), Vector3f(0, 1, 0)});
            TransformOf(elsewhere).EnsureHierarchy();
            rig.renderer->animatorTransform = TransformOf(elsewhere).GetTransformAccess();
        }
        rig.root->Activate();
        rig.renderer->BecameVisible();
        RunPass();
        EXPECT_EQ(Manager().GetCache(SlotOf(rig)), nullptr) << "case " << stray;
        EXPECT_TRUE(Manager().IsDirty(SlotOf(rig)));
        EXPECT_EQ(rig.renderer->fullUpdates, 1) << "case " << stray;
        RunPass();
        EXPECT_EQ(rig.renderer->fullUpdates, 2) << "active: every pass, case " << stray;
        rig.root->SetActive(false);
    }
    delete GetIAnimation();
}

TEST_F(SkinnedMeshRendererManagerTest, AnAnimatorInTheSameHierarchyGetsAnAnimatorCacheOnlyWithTheSkinningFunction)
{
    Rig rig = MakeRig(Vector3f(0, 0, 0), false);
    rig.renderer->SetBones({});
    rig.renderer->mesh = &MakeSkinnedMesh({Vector3f(0, 0, 0), Vector3f(0, 1, 0)});
    rig.root->Activate();
    rig.renderer->animatorTransform = TransformOf(*rig.root).GetTransformAccess();
    RunPass();
    EXPECT_EQ(Manager().GetCache(SlotOf(rig)), nullptr) << "no animation module";

    SkinningAnimation animation;
    SetIAnimation(&animation);
    rig.renderer->SetUpdateWhenOffscreen(true);
    Manager().RefreshRenderer(*rig.renderer);
    RunPass();
    const CachedSkeleton* cache = Manager().GetCache(SlotOf(rig));
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->animatorDriven);
    EXPECT_EQ(cache->entryCount, 3u) << "bind poses + 1 for bounds from bones";
    EXPECT_EQ(cache->key, rig.root->GetInstanceID());
    // Each bone's one vertex at the origin of its box, moved by the function's matrix.
    const AABB& world = rig.renderer->GetTransformInfo().worldBounds;
    EXPECT_FLOAT_EQ(world.m_Center.x, 1.5f);
    EXPECT_FLOAT_EQ(world.m_Extent.x, 0.5f);
    EXPECT_FLOAT_EQ(world.m_Center.y, 0.5f);
    EXPECT_GE(SkinningAnimation::calls, 1);
}

TEST_F(SkinnedMeshRendererManagerTest, AnUnresolvedBoneMapsToEntryZeroAndTheIdentity)
{
    Rig rig = MakeRig(Vector3f(0, 0, 0), false);
    // A bone id that names no live Transform any more.
    GameObject& lost = MakeChild(rig.root);
    rig.renderer->SetBones({&TransformOf(lost)});
    const int32_t lostID = TransformOf(lost).GetInstanceID();
    DestroyObjectImmediate(&lost, false);
    ASSERT_EQ(Object::FindLiveObject(lostID), nullptr);
    rig.root->Activate();
    Matrix4x4f out[1];
    out[0].SetTranslate(Vector3f(9, 9, 9));

    EXPECT_FALSE(Manager().CalculateBoneWorldMatrices(*rig.renderer, out, 1)) << "no bone resolved";
    EXPECT_EQ(std::memcmp(&out[0], &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);

    RunPass();
    const CachedSkeleton* cache = Manager().GetCache(SlotOf(rig));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->boneEntry[0], 0);
    EXPECT_FALSE(cache->anyBoneMapped);
    out[0].SetTranslate(Vector3f(9, 9, 9));
    EXPECT_FALSE(Manager().CalculateBoneWorldMatrices(*rig.renderer, out, 1));
    EXPECT_EQ(std::memcmp(&out[0], &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0) << "entry 0 is world space";
    Matrix4x4f root;
    root.SetTranslate(Vector3f(0, 0, 5));
    const Matrix4x4f bindpose = Matrix4x4f::identity;
    Manager().CalculateSkinMatrices(*rig.renderer, root, &bindpose, out, 1);
    EXPECT_EQ(out[0].GetPosition(), Vector3f(0, 0, 5)) << "entry 0 is the caller's root";
}

TEST_F(SkinnedMeshRendererManagerTest, BoneAndSkinMatricesAgreeOnBothPaths)
{
    Rig rig = MakeRig(Vector3f(2, 0, 0));
    TransformOf(*rig.bone0).SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 0.5f)));
    TransformOf(*rig.bone1).SetLocalScale(Vector3f(2, 2, 2));
    Matrix4x4f direct[2];
    ASSERT_TRUE(Manager().CalculateBoneWorldMatrices(*rig.renderer, direct, 2));
    RunPass();
    ASSERT_NE(Manager().GetCache(SlotOf(rig)), nullptr);
    Matrix4x4f cached[2];
    ASSERT_TRUE(Manager().CalculateBoneWorldMatrices(*rig.renderer, cached, 2));
    Matrix4x4f root;
    root.SetTranslate(Vector3f(-2, 0, 0));
    Matrix4x4f bindposes[2];
    bindposes[0].SetTranslate(Vector3f(0, -1, 0));
    bindposes[1].SetTranslate(Vector3f(0, -2, 0));
    Matrix4x4f skin[2];
    ASSERT_TRUE(Manager().CalculateSkinMatrices(*rig.renderer, root, bindposes, skin, 2));
    for (int j = 0; j < 2; ++j)
    {
        const Matrix4x4f expectedSkin = root * direct[j] * bindposes[j];
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(cached[j][i], direct[j][i], 1e-5f);
            EXPECT_NEAR(skin[j][i], expectedSkin[i], 1e-5f);
        }
    }
    EXPECT_FALSE(Manager().CalculateBoneWorldMatrices(*rig.renderer, cached, 3)) << "more than the bones";
}

TEST_F(SkinnedMeshRendererManagerTest, AMisalignedAnimatorOutputIsRefusedAndNothingIsWritten)
{
    SkinningAnimation animation;
    SetIAnimation(&animation);
    Rig rig = MakeRig(Vector3f(0, 0, 0), false);
    rig.renderer->SetBones({});
    rig.renderer->mesh = &MakeSkinnedMesh({Vector3f(0, 0, 0)});
    rig.root->Activate();
    rig.renderer->animatorTransform = TransformOf(*rig.root).GetTransformAccess();

    alignas(16) uint8_t storage[sizeof(Matrix4x4f) * 2] = {};
    auto* misaligned = reinterpret_cast<Matrix4x4f*>(storage + 4);
    LogCapture log;
    EXPECT_FALSE(Manager().CalculateBoneWorldMatrices(*rig.renderer, misaligned, 1));
    EXPECT_TRUE(log.HasMessage("Skin matrices must be 16-byte aligned"));
    EXPECT_EQ(SkinningAnimation::calls, 0);
    for (uint8_t byte : storage)
        EXPECT_EQ(byte, 0);

    auto* aligned = reinterpret_cast<Matrix4x4f*>(storage);
    EXPECT_TRUE(Manager().CalculateBoneWorldMatrices(*rig.renderer, aligned, 1));
    EXPECT_EQ(aligned[0].GetPosition(), Vector3f(1, 0, 0));
}

TEST_F(SkinnedMeshRendererManagerTest, ARootBoneKeepsARendererActiveWhileInvisible)
{
    Rig withRoot = MakeRig();
    withRoot.renderer->SetRootBone(&TransformOf(*withRoot.bone0));
    Manager().RefreshRenderer(*withRoot.renderer);
    Rig without = MakeRig(Vector3f(5, 0, 0));
    for (Rig* rig : {&withRoot, &without})
    {
        rig->renderer->BecameVisible();
        EXPECT_TRUE(Manager().IsActive(SlotOf(*rig)));
        rig->renderer->BecameInvisible();
    }
    EXPECT_TRUE(Manager().IsActive(SlotOf(withRoot)));
    EXPECT_FALSE(Manager().IsActive(SlotOf(without)));
    EXPECT_FALSE(Manager().IsVisible(SlotOf(without)));
}

TEST_F(SkinnedMeshRendererManagerTest, TwoCachesUnderOneObjectShareOneRootInterestAndAChangeDropsBoth)
{
    Rig rig = MakeRig();
    GameObject& secondOwner = MakeChild(rig.root);
    TestSkinnedRenderer& second = AddSkinnedRenderer(secondOwner);
    second.SetBones({&TransformOf(*rig.bone1)});
    secondOwner.Activate();
    RunPass();
    const int32_t first = SlotOf(rig);
    ASSERT_NE(Manager().GetCache(first), nullptr);
    ASSERT_NE(Manager().GetCache(second.GetManagerSlot()), nullptr);
    EXPECT_EQ(Manager().GetCache(second.GetManagerSlot())->key, rig.root->GetInstanceID());

    Manager().SetDirty(second);
    EXPECT_TRUE(HasInterest(*rig.root, GetSkinnedRootHierarchySystem())) << "the first cache still spans it";
    RunPass();
    ASSERT_NE(Manager().GetCache(second.GetManagerSlot()), nullptr);

    // A new child under the top object changes the children of its ancestors.
    GameObject& added = MakeChild(nullptr);
    TransformOf(added).SetParent(&TransformOf(*rig.bone1), 0);
    EXPECT_EQ(Manager().GetCache(first), nullptr);
    EXPECT_EQ(Manager().GetCache(second.GetManagerSlot()), nullptr);
    EXPECT_TRUE(Manager().IsDirty(first));
    EXPECT_FALSE(HasInterest(*rig.root, GetSkinnedRootHierarchySystem()));
    EXPECT_FALSE(HasInterest(*rig.owner, GetSkinnedRendererHierarchySystem()));
    RunPass();
    EXPECT_NE(Manager().GetCache(first), nullptr) << "rebuilt before the next pass";
}

TEST_F(SkinnedMeshRendererManagerTest, WithoutPendingRenderersThePassUpdatesOnlyTheDeferredOnes)
{
    Rig still = MakeRig();
    Rig moved = MakeRig(Vector3f(3, 0, 0));
    moved.renderer->SetAABBDirty(true);
    RunPass();
    const int stillUpdates = still.renderer->fullUpdates;
    ASSERT_EQ(Manager().GetPendingCount(), 0);
    ASSERT_EQ(Manager().GetActiveCount(), 0);
    moved.renderer->SetAABBDirty(true);
    TransformOf(*moved.owner).SetLocalPosition(Vector3f(0, 0, 1));
    const int movedUpdates = moved.renderer->fullUpdates;
    RunPass();
    EXPECT_EQ(moved.renderer->fullUpdates, movedUpdates + 1) << "dirty while its AABB is: the deferred list";
    EXPECT_EQ(still.renderer->fullUpdates, stillUpdates);
    RunPass();
    EXPECT_NE(Manager().GetCache(SlotOf(moved)), nullptr) << "the full update cleared the flag";
}

TEST_F(SkinnedMeshRendererManagerTest, RenderersWithoutASlotAreDeferredBeyondTheDirtyCount)
{
    CleanupSkinnedMeshRendererManager();
    std::vector<Rig> rigs;
    for (int i = 0; i < 5; ++i)
        rigs.push_back(MakeRig(Vector3f(float(i), 0, 0)));
    InitializeSkinnedMeshRendererManager();
    ASSERT_EQ(Manager().GetDirtyCount(), 0);
    for (Rig& rig : rigs)
        TransformOf(*rig.owner).SetLocalPosition(Vector3f(0, 0, 1));
    RunPass();
    for (Rig& rig : rigs)
        EXPECT_EQ(rig.renderer->fullUpdates, 1);
}

TEST_F(SkinnedMeshRendererManagerTest, CollectingWithNothingVisibleOrOffscreenCallsNoDispatch)
{
    MakeRig();
    Manager().CollectRenderersToSkin();
    EXPECT_EQ(s_DispatchCalls, 0);

    Rig offscreen = MakeRig(Vector3f(1, 0, 0), false);
    offscreen.renderer->SetUpdateWhenOffscreen(true);
    offscreen.root->Activate();
    Rig visible = MakeRig(Vector3f(2, 0, 0));
    visible.renderer->BecameVisible();
    Manager().CollectRenderersToSkin();
    EXPECT_EQ(s_DispatchCalls, 1);
    EXPECT_EQ(s_Dispatched, (std::vector<SkinnedMeshRendererBase*>{offscreen.renderer, visible.renderer}));
}

TEST_F(SkinnedMeshRendererManagerTest, MotionHistoryStartsFromTheNewMatrixAndRunsOncePerStamp)
{
    Rig rig = MakeRig();
    auto* current = reinterpret_cast<GfxBuffer*>(uintptr_t(16));
    auto* previous = reinterpret_cast<GfxBuffer*>(uintptr_t(32));
    rig.renderer->SetSkinnedBuffers(current, previous);
    rig.renderer->SetLastMovedFrame(-1);
    RendererTransformInfo& info = rig.renderer->GetWritableTransformInfo();
    info.worldMatrix.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f old;
    old.SetTranslate(Vector3f(7, 7, 7));
    UpdateMotionHistory(*rig.renderer, 4, old);
    EXPECT_EQ(info.previousWorldMatrix.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(rig.renderer->GetSkinnedBuffer(), previous);
    UpdateMotionHistory(*rig.renderer, 4, old);
    EXPECT_EQ(rig.renderer->GetSkinnedBuffer(), previous) << "no second swap for the same stamp";
    UpdateMotionHistory(*rig.renderer, 5, old);
    EXPECT_EQ(info.previousWorldMatrix.GetPosition(), Vector3f(7, 7, 7));
    EXPECT_EQ(rig.renderer->GetSkinnedBuffer(), current);
    rig.renderer->SetSkinnedBuffers(nullptr, nullptr);
}

TEST_F(SkinnedMeshRendererManagerTest, WithoutHierarchySystemsCachesSetNoInterest)
{
    CleanupSkinnedMeshRendererManager();
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    std::vector<int> taken;
    {
        LogCapture log;
        for (int id = dispatch.RegisterSystem("filler", 1, nullptr); id != -1;
             id = dispatch.RegisterSystem("filler", 1, nullptr))
            taken.push_back(id);
        InitializeSkinnedMeshRendererManager();
        EXPECT_TRUE(log.HasMessage("TransformHierarchyChangeDispatch only supports up to 31 systems"));
    }
    EXPECT_EQ(GetSkinnedRootHierarchySystem(), -1);
    Rig rig = MakeRig();
    RunPass();
    EXPECT_NE(Manager().GetCache(SlotOf(rig)), nullptr);
    const TransformAccess access = TransformOf(*rig.root).GetTransformAccess();
    uint32_t anyInterest = 0;
    for (uint32_t slot = 0; slot < access.hierarchy->capacity; ++slot)
        anyInterest |= access.hierarchy->hierarchySystems[slot] & ~((1u << TransformHierarchyChangeDispatch::kMaxSystems) - 1);
    EXPECT_EQ(anyInterest, 0u);
    rig.root->SetActive(false);
    CleanupSkinnedMeshRendererManager();
    for (int& id : taken)
        dispatch.UnregisterSystem(id);
    InitializeSkinnedMeshRendererManager();
}

// Every renderer of the pass, updated by the job workers, against the same
// update on the main thread.
TEST_F(SkinnedMeshRendererManagerTest, JobResultsEqualTheMainThreadUpdateByteForByte)
{
    SetJobProcessorCountSource([] { return 3; });
    CreateJobSystem();
    std::vector<Rig> rigs;
    for (int i = 0; i < 40; ++i)
    {
        Rig rig = MakeRig(Vector3f(float(i), float(i % 7), 0), false);
        rig.renderer->mesh = &MakeSkinnedMesh({Vector3f(0.5f, 0, 0), Vector3f(0, 0.25f, 0.1f)});
        rig.renderer->SetUpdateWhenOffscreen(i % 2 == 0);
        rig.renderer->SetQuality(i % 3 == 0 ? 1 : 4);
        TransformOf(*rig.root).SetLocalScale(Vector3f(1, float(1 + i % 3), 1));
        TransformOf(*rig.bone0).SetLocalRotation(EulerToQuaternion(Vector3f(0.1f * float(i), 0, 0.3f)));
        rig.root->Activate();
        rig.renderer->BecameVisible();
        rigs.push_back(rig);
    }
    RunPass();
    for (Rig& rig : rigs)
        TransformOf(*rig.bone1).SetLocalPosition(Vector3f(0.1f, 1.5f, 0));
    RunPass();
    DestroyJobSystem();
    SetJobProcessorCountSource(nullptr);

    for (Rig& rig : rigs)
    {
        ASSERT_NE(Manager().GetCache(SlotOf(rig)), nullptr);
        const RendererTransformInfo& jobs = rig.renderer->GetTransformInfo();
        RendererTransformInfo mainThread = jobs;
        AABB sceneEntry;
        Manager().UpdateRendererTransformInfo(*rig.renderer, mainThread, &sceneEntry);
        EXPECT_EQ(std::memcmp(&jobs, &mainThread, sizeof(RendererTransformInfo)), 0);
        EXPECT_EQ(std::memcmp(&GetRendererScene().GetBounds()[rig.renderer->GetSceneHandle()], &sceneEntry, sizeof(AABB)), 0);
    }
}
} // namespace
