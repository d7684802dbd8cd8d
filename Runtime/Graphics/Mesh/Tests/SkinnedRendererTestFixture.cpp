/*
 * Builds skinned renderers, bone hierarchies and small meshes for tests. Scene and visibility
 * callbacks forward each renderer's state to the skinned mesh renderer manager, which then has
 * real entries to work on. The fixture creates that manager before a test body runs and tears it
 * down first on exit. Mesh, bones, box and animator binding come from the test, so what the
 * overrides report follows directly from those inputs.
 */
#include "Runtime/Graphics/Mesh/Tests/SkinnedRendererTestFixture.h"

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
Object* ProduceTestSkinnedRenderer(MemLabelId label, ObjectCreationMode mode)
{
    return FENRA_NEW(TestSkinnedRenderer, label)(label, mode);
}
}

constinit ClassTypeRecord TestSkinnedRenderer::s_FactoryRecord{.base = &Renderer::s_ClassTypeRecord,
                                                               .factory = &ProduceTestSkinnedRenderer,
                                                               .className = "TestSkinnedRenderer"};

TestSkinnedRenderer::TestSkinnedRenderer(MemLabelId label, ObjectCreationMode mode) : SkinnedMeshRendererBase(label, mode)
{
    // Starts with the stored box treated as current; a test that wants the dirty path asks for it
    // through SetAABBDirty.
    m_DirtyAABB = false;
}

void TestSkinnedRenderer::SetBones(const std::vector<Transform*>& bones)
{
    // Replaces the earlier list and keeps the given order, since the mesh's bone weights refer to
    // bones by index.
    m_Bones.clear();
    for (Transform* bone : bones)
        m_Bones.push_back(PPtr<Transform>(bone));
}

void TestSkinnedRenderer::SetSkinnedBuffers(GfxBuffer* current, GfxBuffer* previous)
{
    m_SkinnedBuffer = current;
    m_PreviousSkinnedBuffer = previous;
}

void TestSkinnedRenderer::UpdateSkinnedTransformInfo()
{
    // Lets a test tell how often this full path ran.
    ++fullUpdates;
    const Transform* root = GetActualRootBone();
    RendererTransformInfo& info = GetWritableTransformInfo();
    // Scale is left out of the matrix but kept in the bounds below: with a root scaled by 2, a box
    // of extent 1 gets world extent 2 while worldMatrix stays unscaled.
    info.worldMatrix = root->GetObjectToWorldMatrixNoScale();
    info.transformType = 0;
    info.localBounds = m_AABB;
    info.worldBounds = TransformAABB(m_AABB, root->GetObjectToWorldMatrix());
    m_DirtyAABB = false;
}

bool TestSkinnedRenderer::FillAnimatorSkinningDescription(AnimatorSkinningDescription& description, int matrixCount,
                                                          bool, bool perBoneOutput, bool freeAfterUse)
{
    // Without a hierarchy the caller's description is left untouched; otherwise it is reset first,
    // so no earlier field survives.
    if (animatorTransform.hierarchy == nullptr)
        return false;
    description = {};
    description.matrixCount = matrixCount;
    description.perBoneOutput = perBoneOutput;
    description.freeAfterUse = freeAfterUse;
    description.animatorTransform = animatorTransform;
    return true;
}

void TestSkinnedRenderer::AddedToScene()
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->AddRenderer(*this);
}

void TestSkinnedRenderer::RemovedFromScene()
{
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->RemoveRenderer(*this);
}

void TestSkinnedRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->SetVisible(*this, true);
}

void TestSkinnedRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    if (SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr())
        manager->SetVisible(*this, false);
}

SkinnedRendererFixture::SkinnedRendererFixture()
{
    InitializeSkinnedMeshRendererManager();
}

SkinnedRendererFixture::~SkinnedRendererFixture()
{
    // Runs before the base fixture's destructor, so renderer callbacks arriving after this point
    // must cope with having no manager, hence their pointer checks.
    CleanupSkinnedMeshRendererManager();
    // Meshes are tracked by instance ID, so one that a test has already destroyed is skipped
    // instead of freed twice.
    for (int id : m_MeshIDs)
    {
        if (Object* mesh = Object::FindLiveObject(id))
            DestroyAndFreeObject(mesh);
    }
}

GameObject& SkinnedRendererFixture::MakeChild(GameObject* parent, const Vector3f& localPosition)
{
    GameObject& child = MakeGameObject();
    if (parent != nullptr)
    {
        TransformOf(child).SetParent(&TransformOf(*parent), 0);
        // Active itself: the root's activation decides.
        child.Activate();
    }
    // Set after parenting, so the position is relative to the parent: (0,2,0) under an unrotated,
    // unscaled parent at (1,0,0) lands at (1,2,0).
    TransformOf(child).SetLocalPosition(localPosition);
    return child;
}

TestSkinnedRenderer& SkinnedRendererFixture::AddSkinnedRenderer(GameObject& gameObject)
{
    // The cast below holds because this record's factory creates a TestSkinnedRenderer.
    Component* component = AddComponentUnchecked(gameObject, TestSkinnedRenderer::s_FactoryRecord);
    return *static_cast<TestSkinnedRenderer*>(component);
}

Transform& SkinnedRendererFixture::TransformOf(GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

Mesh& SkinnedRendererFixture::MakeSkinnedMesh(const std::vector<Vector3f>& vertexPerBone)
{
    auto* produced = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
    m_MeshIDs.push_back(produced->GetInstanceID());
    Mesh& mesh = *produced;
    mesh.SetVertices(vertexPerBone.data(), uint32_t(vertexPerBone.size()));
    // Identity bind poses make each vertex a point in its own bone's space. With points (0,0,0)
    // and (1,0,0), vertex 1 follows bone 1 alone, so moving that bone to (0,3,0) without rotation
    // or scale puts it at (1,3,0).
    std::vector<Matrix4x4f> bindposes(vertexPerBone.size(), Matrix4x4f::identity);
    std::vector<BoneWeights4> weights(vertexPerBone.size());
    for (size_t bone = 0; bone < vertexPerBone.size(); ++bone)
        weights[bone] = BoneWeights4{{1, 0, 0, 0}, {int32_t(bone), 0, 0, 0}};
    mesh.SetBindPoses(bindposes.data(), uint32_t(bindposes.size()));
    mesh.SetBoneWeights(weights.data(), uint32_t(weights.size()));
    return mesh;
}
