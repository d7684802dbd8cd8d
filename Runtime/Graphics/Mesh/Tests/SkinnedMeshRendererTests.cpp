// The skinned mesh renderer on test game objects with the manager made: CPU
// skinning into its own buffer through the manager's dispatch, the
// preparation's checks, blend-shape weights, bounds and transform types.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/BlendShapePropertyBinding.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/Tests/SkinnedRendererTestFixture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
class SkinnedMeshRendererTest : public SkinnedRendererFixture
{
protected:
    SkinnedMeshRendererTest() { SkinnedMeshRenderer::InitializeClass(); }
    ~SkinnedMeshRendererTest() override { SkinnedMeshRenderer::CleanupClass(); }

    struct Rig
    {
        GameObject* root;
        SkinnedMeshRenderer* renderer;
        Mesh* mesh;
        std::vector<Transform*> bones;
    };

    // A renderer on an active root with one bone child per vertex (weight 1 each).
    Rig MakeRig(const std::vector<Vector3f>& vertices)
    {
        Rig rig;
        rig.root = &MakeChild(nullptr);
        rig.renderer = &Add<SkinnedMeshRenderer>(*rig.root);
        rig.mesh = &MakeSkinnedMesh(vertices);
        std::vector<uint16_t> indices(vertices.size() - vertices.size() % 3);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t(i);
        if (indices.empty())
            indices = {0, 0, 0};
        rig.mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, kMeshIndicesSource16Bit);
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            GameObject& bone = MakeChild(rig.root);
            rig.bones.push_back(&TransformOf(bone));
            bones.push_back(PPtr<Transform>(&TransformOf(bone)));
        }
        rig.renderer->SetMesh(rig.mesh->GetInstanceID());
        rig.renderer->SetBones(bones);
        rig.root->Activate();
        return rig;
    }

    // Blend shapes: count channels of one frame (full weight 100) moving vertex 0 by (0, 1, 0).
    static void AddChannels(Mesh& mesh, int count)
    {
        BlendShapeData& data = mesh.GetBlendShapes();
        for (int c = 0; c < count; ++c)
        {
            BlendShapeVertex offset;
            offset.vertex = Vector3f(0, 1, 0);
            MeshBlendShape frame;
            frame.firstVertex = uint32_t(data.vertices.size());
            frame.vertexCount = 1;
            MeshBlendShapeChannel channel;
            channel.frameIndex = int32_t(data.shapes.size());
            channel.frameCount = 1;
            data.vertices.push_back(offset);
            data.shapes.push_back(frame);
            data.fullWeights.push_back(100);
            data.channels.push_back(channel);
        }
    }

    Vector3f SkinnedPosition(const SkinnedMeshRenderer& renderer, int vertex)
    {
        const std::vector<uint8_t>& bytes = device.BytesOf(renderer.GetSkinnedBuffer());
        const uint32_t stride = renderer.GetSkinnedBuffer()->GetDesc().stride;
        Vector3f v;
        std::memcpy(&v.x, bytes.data() + vertex * stride, 12);
        return v;
    }
};

// The stored form of an older version that named the mesh "m_LodMesh".
struct OldSkinnedForm
{
    PPtr<Mesh> lodMesh;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(lodMesh, "m_LodMesh");
    }
};

void ExpectVectorNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST_F(SkinnedMeshRendererTest, TheManagersDispatchSkinsEachVertexByItsBoneIntoTheRenderersBuffer)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)});
    ASSERT_NE(rig.renderer->GetManagerSlot(), -1);
    rig.bones[1]->SetLocalPosition(Vector3f(0, 0, 5));
    rig.bones[2]->SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 1.5707964f)));
    SkinnedMeshRendererBase* renderers[] = {rig.renderer};
    SkinSkinnedMeshRenderers(renderers, 1);
    ASSERT_NE(rig.renderer->GetSkinnedBuffer(), nullptr);
    ASSERT_NE(rig.renderer->GetGeometryJobFence(), 0u);
    GetGfxDevice().EndGeometryJob(rig.renderer->GetGeometryJobFence());
    ExpectVectorNear(SkinnedPosition(*rig.renderer, 0), Vector3f(1, 0, 0));
    ExpectVectorNear(SkinnedPosition(*rig.renderer, 1), Vector3f(0, 1, 5));
    ExpectVectorNear(SkinnedPosition(*rig.renderer, 2), Vector3f(0, 0, 1));
    EXPECT_EQ(rig.renderer->GetSkinnedBuffer()->GetDesc().size, 3u * 12u);
}

TEST_F(SkinnedMeshRendererTest, BoneIndicesPastTheBindPosesAreRefused)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    BoneWeights4 weights[2] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}};
    rig.mesh->SetBoneWeights(weights, 2);
    LogCapture log;
    EXPECT_EQ(rig.renderer->PrepareSkin(kSkinPrepareAllowGPU), nullptr);
    EXPECT_TRUE(log.HasMessage("Bone weights do not match bones."));
    EXPECT_EQ(rig.renderer->GetSkinnedBuffer(), nullptr) << "nothing was made";
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsAreBoundedByTheMeshChannels)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    AddChannels(*rig.mesh, 3);
    rig.renderer->UpdateCachedMesh();
    ASSERT_EQ(rig.renderer->GetBlendShapeChannelCount(), 3u);
    {
        LogCapture log;
        rig.renderer->SetBlendShapeWeight(3, 1.0f);
        EXPECT_TRUE(log.HasMessage("Array index (3) is out of bounds (size=3)"));
    }
    {
        LogCapture log;
        rig.renderer->SetBlendShapeWeight(uint32_t(-1), 1.0f);
        EXPECT_TRUE(log.HasMessage("Array index (-1) is out of bounds (size=3)"));
    }
    rig.renderer->SetBlendShapeWeight(1, 40.0f);
    EXPECT_EQ(rig.renderer->GetBlendShapeWeight(0), 0.0f) << "grown with zeros";
    EXPECT_EQ(rig.renderer->GetBlendShapeWeight(1), 40.0f);
    EXPECT_EQ(rig.renderer->GetBlendShapeWeight(2), 0.0f);
    EXPECT_EQ(rig.renderer->GetBlendShapeWeight(uint32_t(-1)), 0.0f);
}

TEST_F(SkinnedMeshRendererTest, TrailingWeightsAtTheThresholdAreNotApplied)
{
    const struct
    {
        float lastWeight;
        int expectedShapes;
    } cases[] = {{0.0001f, 1}, {0.00011f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lastWeight);
        Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
        AddChannels(*rig.mesh, 2);
        rig.renderer->UpdateCachedMesh();
        rig.renderer->SetBlendShapeWeight(0, 50.0f);
        rig.renderer->SetBlendShapeWeight(1, c.lastWeight);
        SkinMeshInfo* info = rig.renderer->PrepareSkin(kSkinPrepareAllowGPU);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->blendShapeCount, c.expectedShapes);
        EXPECT_FALSE(info->onGPU) << "blend shapes keep the CPU path";
        SkinMeshInfo::Release(info);
    }
}

TEST_F(SkinnedMeshRendererTest, BlendShapesAreAppliedBeforeTheBones)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    AddChannels(*rig.mesh, 1);
    rig.renderer->UpdateCachedMesh();
    rig.renderer->SetBlendShapeWeight(0, 50.0f);
    rig.bones[0]->SetLocalPosition(Vector3f(0, 0, 2));
    ASSERT_TRUE(rig.renderer->SkinNow());
    GetGfxDevice().EndGeometryJob(rig.renderer->GetGeometryJobFence());
    ExpectVectorNear(SkinnedPosition(*rig.renderer, 0), Vector3f(1, 0.5f, 2));
}

TEST_F(SkinnedMeshRendererTest, BonesPerVertexOneLeavesTheNonUniformScaleBitClear)
{
    const struct
    {
        int quality;
        bool bitSet;
    } cases[] = {{1, false}, {2, true}, {4, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quality);
        Rig rig = MakeRig({Vector3f(1, 0, 0)});
        rig.renderer->SetQuality(c.quality);
        rig.renderer->UpdateSkinnedTransformInfo();
        EXPECT_EQ((rig.renderer->GetTransformInfo().transformType & kTransformTypeNonUniformScale) != 0, c.bitSet);
    }
}

TEST_F(SkinnedMeshRendererTest, StoredBoundsAreKeptWithoutOffscreenUpdates)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    const AABB stored(Vector3f(3, 4, 5), Vector3f(1, 2, 3));
    rig.renderer->SetLocalAABB(stored);
    TransformOf(*rig.root).SetLocalPosition(Vector3f(10, 0, 0));
    rig.renderer->UpdateSkinnedTransformInfo();
    EXPECT_EQ(rig.renderer->GetStoredAABB().m_Center, stored.m_Center);
    EXPECT_EQ(rig.renderer->GetTransformInfo().localBounds.m_Extent, stored.m_Extent);
    ExpectVectorNear(rig.renderer->GetTransformInfo().worldBounds.m_Center, Vector3f(13, 4, 5));
}

TEST_F(SkinnedMeshRendererTest, BoundsOfManyBonesUseHeapScratchWithTheSameResult)
{
    for (int bones : {3, 40})
    {
        SCOPED_TRACE(bones);
        std::vector<Vector3f> vertices;
        for (int i = 0; i < bones; ++i)
            vertices.emplace_back(float(i), 0, 0);
        Rig rig = MakeRig(vertices);
        rig.bones.back()->SetLocalPosition(Vector3f(0, 7, 0));
        AABB box;
        ASSERT_TRUE(rig.renderer->CalculateSkinnedBounds(box));
        // Vertices at x = 0 .. bones - 1 on y = 0, the last lifted to y = 7.
        ExpectVectorNear(box.m_Center, Vector3f(float(bones - 1) * 0.5f, 3.5f, 0));
        ExpectVectorNear(box.m_Extent, Vector3f(float(bones - 1) * 0.5f, 3.5f, 0));
    }
}

TEST_F(SkinnedMeshRendererTest, TheBlendShapeBindingDrivesTheWeightOfTheNamedChannel)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0)});
    AddChannels(*rig.mesh, 2);
    const char* names[] = {"Frown", "Smile"};
    for (int c = 0; c < 2; ++c)
    {
        MeshBlendShapeChannel& channel = rig.mesh->GetBlendShapes().channels[c];
        channel.name = names[c];
        channel.nameHash = CRC32End(CRC32Update(CRC32Begin(), names[c], std::strlen(names[c])));
    }
    rig.renderer->UpdateCachedMesh();
    const BlendshapePropertyBinding binding;

    GenericBinding smile;
    ASSERT_TRUE(binding.GenerateBinding("blendShape.Smile", false, smile));
    EXPECT_EQ(smile.attribute, CRC32End(CRC32Update(CRC32Begin(), "Smile", 5)));
    GenericBinding ignored;
    EXPECT_FALSE(binding.GenerateBinding("BlendShape.Smile", false, ignored));
    EXPECT_FALSE(binding.GenerateBinding("blendShape.Smile", true, ignored));

    BoundCurve bound;
    EXPECT_EQ(binding.BindValue(*rig.renderer, smile, bound), &PlainType::Float);
    EXPECT_EQ(bound.customBindingIndex, 1);
    binding.SetFloatValue(bound, 30.0f);
    EXPECT_EQ(rig.renderer->GetBlendShapeWeight(1), 30.0f);
    EXPECT_EQ(binding.GetFloatValue(bound), 30.0f);
    GenericBinding unknown;
    binding.GenerateBinding("blendShape.Wink", false, unknown);
    EXPECT_EQ(binding.BindValue(*rig.renderer, unknown, bound), nullptr);

    EXPECT_EQ(binding.SerializedPropertyPathToCurveAttribute(*rig.renderer, "m_BlendShapeWeights.Array.data[1]"),
              "blendShape.Smile");
    EXPECT_EQ(binding.SerializedPropertyPathToCurveAttribute(*rig.renderer, "m_BlendShapeWeights.Array.data[2]"), "");
    EXPECT_EQ(binding.CurveAttributeToSerializedPath(*rig.renderer, smile), "m_BlendShapeWeights.Array.data[1]");
    EXPECT_EQ(BlendshapePropertyBinding::BoundIndexToPropertyPath(3), "m_BlendShapeWeights.Array.data[3]");
}

TEST_F(SkinnedMeshRendererTest, TheStoredFieldsRoundTripAndTheOldMeshNameIsRead)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    AddChannels(*rig.mesh, 2);
    rig.renderer->UpdateCachedMesh();
    rig.renderer->SetBlendShapeWeight(1, 25.0f);
    rig.renderer->SetQuality(2);
    rig.renderer->SetUpdateWhenOffscreen(true);
    rig.renderer->SetSkinnedMotionVectors(false);
    rig.renderer->SetRootBone(rig.bones[1]->GetInstanceID());
    rig.renderer->SetLocalAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    const StoredForm stored = StoreObject(*rig.renderer);
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting);
        SkinnedMeshRenderer& copy = Add<SkinnedMeshRenderer>(MakeChild(nullptr));
        if (converting)
            ConvertingReadObject(stored, copy);
        else
            StreamReadObject(stored, copy);
        copy.UpdateCachedMesh();
        EXPECT_EQ(copy.GetMesh(), rig.mesh);
        EXPECT_EQ(copy.GetBones().size(), 2u);
        EXPECT_EQ(copy.GetRootBoneID(), rig.bones[1]->GetInstanceID());
        EXPECT_EQ(copy.GetBlendShapeWeight(1), 25.0f);
        EXPECT_EQ(copy.GetBonesPerVertex(), 2);
        EXPECT_TRUE(copy.GetUpdateWhenOffscreen());
        EXPECT_FALSE(copy.GetSkinnedMotionVectors());
        EXPECT_FALSE(copy.IsAABBDirty());
        EXPECT_EQ(copy.GetStoredAABB().m_Extent, Vector3f(4, 5, 6));
    }

    OldSkinnedForm old{PPtr<Mesh>(rig.mesh)};
    SkinnedMeshRenderer& renamed = Add<SkinnedMeshRenderer>(MakeChild(nullptr));
    ConvertingReadObject(StoreRecord(old, "SkinnedMeshRenderer"), renamed);
    EXPECT_EQ(renamed.GetMesh(), rig.mesh);
}

// Animator path -----------------------------------------------------------------------------

namespace
{
// The animation module as animator-bound renderers use it. A MeshFilter stands
// in for the animator; its skeleton is a list of name hashes. The skinning
// function moves mesh bone j by (its skeleton index + 1) along x.
class AnimatorModule : public IAnimation
{
public:
    void RegisterAnimationBinding(const ClassTypeRecord&, int, IAnimationBinding*) override {}
    AnimatorSkinMeshFunction GetSkinMeshFunction() const override { return &Skin; }
    const ClassTypeRecord* GetAnimatorClass() const override { return &MeshFilter::s_ClassTypeRecord; }
    bool MatchBoneNameHashes(Component&, const uint32_t* hashes, int count, int16_t* indices) const override
    {
        for (int i = 0; i < count; ++i)
        {
            asked.push_back(hashes[i]);
            const auto found = std::find(skeleton.begin(), skeleton.end(), hashes[i]);
            if (found == skeleton.end())
            {
                ErrorString("The input bones do not match the skeleton of the Avatar(test).");
                return false;
            }
            indices[i] = int16_t(found - skeleton.begin());
        }
        return true;
    }
    JobFence* GetAnimatorJobFence(Component&) const override { return &fence; }

    std::vector<uint32_t> skeleton;
    mutable std::vector<uint32_t> asked;
    mutable JobFence fence;
    static inline int lastRootIndex = -1;
    static inline bool lastHadMeshData = false;

private:
    static void Skin(AnimatorSkinningDescription& description)
    {
        lastRootIndex = description.rootIndex;
        lastHadMeshData = description.meshData != nullptr;
        for (int j = 0; j < description.matrixCount; ++j)
            description.output[j].SetTranslate(Vector3f(float(description.boneMapping[j] + 1), 0, 0));
        if (description.freeAfterUse)
            SkinnedMeshRendererBase::ReleaseTemporarySkinningDescription(&description);
    }
};

uint32_t NameHash(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

class SkinnedMeshRendererAnimatorTest : public SkinnedMeshRendererTest
{
protected:
    SkinnedMeshRendererAnimatorTest()
    {
        SetIAnimation(&animation);
        AnimatorModule::lastRootIndex = -1;
    }
    ~SkinnedMeshRendererAnimatorTest() override { SetIAnimation(nullptr); }

    // A renderer without bones on "Body" below "Rig", the animator on the
    // renderer's own object or on "Rig"; the mesh names its bones "b0", "b1".
    SkinnedMeshRenderer& MakeAnimated(bool animatorOnRenderer)
    {
        GameObject& rig = MakeChild(nullptr);
        rig.SetName("Rig");
        GameObject& body = MakeChild(&rig);
        body.SetName("Body");
        Add<MeshFilter>(animatorOnRenderer ? body : rig);
        auto& renderer = Add<SkinnedMeshRenderer>(body);
        mesh = &MakeSkinnedMesh({Vector3f(0, 1, 0), Vector3f(0, 2, 0)});
        const uint16_t indices[3] = {0, 1, 0};
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles, kMeshIndicesSource16Bit);
        mesh->GetBoneNameHashes().push_back(NameHash("b0"));
        mesh->GetBoneNameHashes().push_back(NameHash("b1"));
        renderer.SetMesh(mesh->GetInstanceID());
        rig.Activate();
        return renderer;
    }

    AnimatorModule animation;
    Mesh* mesh = nullptr;
};
} // namespace

TEST_F(SkinnedMeshRendererAnimatorTest, AnAnimatorOnTheRenderersObjectGivesRootZeroAndItsJobSkinsTheVertices)
{
    animation.skeleton = {NameHash("hips"), NameHash("b1"), NameHash("b0")};
    SkinnedMeshRenderer& renderer = MakeAnimated(true);
    CreateJobSystem();
    SkinnedMeshRendererBase* renderers[] = {&renderer};
    SkinSkinnedMeshRenderers(renderers, 1);
    ASSERT_NE(renderer.GetGeometryJobFence(), 0u);
    GetGfxDevice().EndGeometryJob(renderer.GetGeometryJobFence());
    EXPECT_EQ(renderer.GetRootSkeletonIndex(), 0);
    EXPECT_EQ(animation.asked, (std::vector<uint32_t>{NameHash("b0"), NameHash("b1")})) << "no root hash asked";
    ExpectVectorNear(SkinnedPosition(renderer, 0), Vector3f(3, 1, 0));
    ExpectVectorNear(SkinnedPosition(renderer, 1), Vector3f(2, 2, 0));
    EXPECT_EQ(AnimatorModule::lastRootIndex, 0);
    EXPECT_TRUE(AnimatorModule::lastHadMeshData) << "the job reads the bind poses";
    EXPECT_FALSE(animation.fence.IsEmpty()) << "the bone-matrix job replaced the animator's fence";
    WaitForJob(animation.fence);
    // The renderer and the device keep their jobs' handles until they unbind and end the frame:
    // both before the job system goes.
    renderer.UnbindAnimator();
    GetGfxDevice().EndGeometryJobFrame();
    DestroyJobSystem();
}

TEST_F(SkinnedMeshRendererAnimatorTest, TheRootIsTheMeshsRootHashOrTheCRCOfThePathBelowTheAnimator)
{
    animation.skeleton = {NameHash("b0"), NameHash("b1"), NameHash("Body"), NameHash("Pelvis")};
    for (uint32_t rootHash : {0u, NameHash("Pelvis")})
    {
        SCOPED_TRACE(rootHash == 0 ? "path hash" : "mesh root hash");
        animation.asked.clear();
        SkinnedMeshRenderer& renderer = MakeAnimated(false);
        mesh->SetRootBoneNameHash(rootHash);
        renderer.BindAnimator();
        ASSERT_NE(renderer.GetBoundAnimator(), nullptr);
        EXPECT_EQ(renderer.GetRootSkeletonIndex(), rootHash == 0 ? 2 : 3);
        ASSERT_FALSE(animation.asked.empty());
        EXPECT_EQ(animation.asked[0], rootHash == 0 ? NameHash("Body") : rootHash);
        EXPECT_EQ(renderer.GetSkeletonIndices().size(), 2u);
    }
}

TEST_F(SkinnedMeshRendererAnimatorTest, MismatchesLeaveTheRendererWithoutSkeletonIndices)
{
    animation.skeleton = {NameHash("b0")};
    SkinnedMeshRenderer& renderer = MakeAnimated(true);
    {
        LogCapture log;
        mesh->GetBoneNameHashes().pop_back();
        renderer.BindAnimator();
        EXPECT_TRUE(log.HasMessage("Bones do not match bindpose."));
        EXPECT_EQ(renderer.GetBoundAnimator(), nullptr);
    }
    {
        LogCapture log;
        mesh->GetBoneNameHashes().push_back(NameHash("b1"));
        renderer.BindAnimator();
        EXPECT_TRUE(log.HasMessage("The input bones do not match the skeleton of the Avatar(test)."));
        EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
        SkinMeshInfo* info = renderer.PrepareSkin(kSkinPrepareAllowGPU);
        ASSERT_NE(info, nullptr) << "drawn unskinned";
        EXPECT_EQ(info->boneCount, 0);
        SkinMeshInfo::Release(info);
    }
}

TEST_F(SkinnedMeshRendererAnimatorTest, TheAnimatorDroppingItsBindingsOrGoingAwayUnbinds)
{
    animation.skeleton = {NameHash("b0"), NameHash("b1")};
    for (int kind : {int(kObjectEventAnimatorBindingsDropped), int(kObjectEventWillDestroy)})
    {
        SkinnedMeshRenderer& renderer = MakeAnimated(true);
        renderer.BindAnimator();
        Component* animator = renderer.GetBoundAnimator();
        ASSERT_NE(animator, nullptr);
        ASSERT_FALSE(renderer.GetSkeletonIndices().empty());
        animator->InvokeEvent(ObjectEventKind(kind));
        EXPECT_EQ(renderer.GetBoundAnimator(), nullptr);
        EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
        EXPECT_TRUE(Manager().IsDirty(renderer.GetManagerSlot()));
    }
}

// GPU paths and sampling ----------------------------------------------------------------------

namespace
{
int CallsStartingWith(const std::vector<std::string>& log, const std::string& prefix)
{
    return int(std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

class SkinnedMeshRendererGPUTest : public SkinnedMeshRendererTest
{
protected:
    SkinnedMeshRendererGPUTest()
    {
        m_SavedCaps = GetGraphicsCaps();
        m_SavedSettings = GetGameManagerAt(kPlayerSettingsSlot);
        m_Settings = static_cast<PlayerSettings*>(Object::ProduceObject(
            PlayerSettings::s_ClassTypeRecord, &PlayerSettings::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->EditValues().gpuSkinning = true;
        SetGameManagerAt(kPlayerSettingsSlot, m_Settings);
        GetGraphicsCaps().hasGPUSkinning = true;
    }
    ~SkinnedMeshRendererGPUTest() override
    {
        SetGameManagerAt(kPlayerSettingsSlot, m_SavedSettings);
        DestroyAndFreeObject(m_Settings);
        GetGraphicsCaps() = m_SavedCaps;
    }

private:
    GraphicsCaps m_SavedCaps;
    Object* m_SavedSettings = nullptr;
    PlayerSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(SkinnedMeshRendererGPUTest, TransformFeedbackOrComputeByTheCapabilitiesAndBothCounted)
{
    for (bool compute : {false, true})
    {
        SCOPED_TRACE(compute ? "compute" : "transform feedback");
        if (compute)
            GetGraphicsCaps().shaderCaps |= kGfxCapsCompute;
        Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)});
        // The compute holder is made at awake, on devices that skin with compute only.
        rig.renderer->AwakeAfterLoad(kAwakeAfterScriptCreation);
        const GfxDeviceStats before = GetGfxDevice().GetFrameStats();
        deviceLog.clear();
        SkinnedMeshRendererBase* renderers[] = {rig.renderer};
        SkinSkinnedMeshRenderers(renderers, 1);
        EXPECT_EQ(rig.renderer->GetGeometryJobFence(), 0u) << "no CPU job";
        ASSERT_NE(rig.renderer->GetSkinnedBuffer(), nullptr);
        const GfxBufferDesc& desc = rig.renderer->GetSkinnedBuffer()->GetDesc();
        EXPECT_EQ(CallsStartingWith(deviceLog, "SkinOnGPUCompute("), compute ? 1 : 0);
        EXPECT_EQ(CallsStartingWith(deviceLog, "SkinOnGPU("), compute ? 0 : 1);
        EXPECT_EQ(CallsStartingWith(deviceLog, "UpdateSkinBonePoses"), compute ? 1 : 0);
        EXPECT_EQ(desc.target, compute ? kGfxBufferTargetVertex | kGfxBufferTargetStructured : uint32_t(kGfxBufferTargetVertex));
        EXPECT_EQ(desc.usage, compute ? uint32_t(kGfxBufferUsageStatic) : uint32_t(kGfxBufferUsageGPUWritten));
        EXPECT_EQ(desc.id != 0, compute) << "a raw-access buffer has an id";
        const GfxDeviceStats& after = GetGfxDevice().GetFrameStats();
        EXPECT_EQ(after.skinnedRenderers - before.skinnedRenderers, 1);
        EXPECT_EQ(after.skinnedVertices - before.skinnedVertices, 3);
        if (compute)
        {
            // A second skinning keeps the buffer and its id.
            const uint32_t id = desc.id;
            SkinSkinnedMeshRenderers(renderers, 1);
            EXPECT_EQ(rig.renderer->GetSkinnedBuffer()->GetDesc().id, id);
        }
    }
}

TEST_F(SkinnedMeshRendererGPUTest, BlendShapesKeepTheCPUPath)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)});
    AddChannels(*rig.mesh, 1);
    rig.renderer->UpdateCachedMesh();
    rig.renderer->SetBlendShapeWeight(0, 50);
    SkinMeshInfo* info = rig.renderer->PrepareSkin(kSkinPrepareAllowGPU);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->onGPU);
    SkinMeshInfo::Release(info);
}

TEST_F(SkinnedMeshRendererTest, TheSamplingRecordHoldsTheMatricesForTheGivenRootAndMakesNoBuffer)
{
    Rig rig = MakeRig({Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    rig.bones[1]->SetLocalPosition(Vector3f(0, 0, 5));
    Matrix4x4f root;
    root.SetTranslate(Vector3f(10, 0, 0));
    SkinMeshInfo* info = rig.renderer->PrepareSkinForSampling(root);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(rig.renderer->GetSkinnedBuffer(), nullptr);
    EXPECT_FALSE(info->onGPU);
    ASSERT_EQ(info->boneCount, 2);
    ExpectVectorNear(info->boneMatrices[0].GetPosition(), Vector3f(10, 0, 0));
    ExpectVectorNear(info->boneMatrices[1].GetPosition(), Vector3f(10, 0, 5));
    EXPECT_NE(info->boneWeights, nullptr);
    SkinMeshInfo::Release(info);

    // Bones that do not resolve (no "m_Bones", no animator): a record without bones.
    rig.renderer->SetBones(dynamic_array<PPtr<Transform>>(kMemTempAlloc));
    info = rig.renderer->PrepareSkinForSampling(root);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 0);
    EXPECT_EQ(info->boneMatrices, nullptr);
    SkinMeshInfo::Release(info);
}
