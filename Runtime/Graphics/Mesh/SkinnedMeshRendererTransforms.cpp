// The skinned mesh renderer's bounds and transform information: the root
// bone's pose, the bones' boxes under the current pose, and "m_AABB".

#include <limits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Math/Simd/BatchTransforms.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
// Bone matrices live on the stack up to this many bones.
constexpr int kStackBones = 31;

// count matrices on the stack or, past kStackBones, from TempAlloc.
class MatrixScratch
{
public:
    // Up to 31 matrices use the member array, so 31 bones allocate nothing and 32 is the first
    // count that takes a temporary block. The matrices must be written before they are read.
    explicit MatrixScratch(int count)
        : m_Heap(count > kStackBones ? static_cast<Matrix4x4f*>(FENRA_MALLOC_ALIGNED(
                                           kMemTempAlloc, sizeof(Matrix4x4f) * size_t(count), 64))
                                     : nullptr)
    {
    }
    ~MatrixScratch()
    {
        if (m_Heap != nullptr)
            FENRA_FREE(kMemTempAlloc, m_Heap);
    }
    // A copy would hold the same m_Heap pointer, and both destructors would free it.
    MatrixScratch(const MatrixScratch&) = delete;
    MatrixScratch& operator=(const MatrixScratch&) = delete;
    Matrix4x4f* Get() { return m_Heap != nullptr ? m_Heap : m_Stack; }

private:
    alignas(64) Matrix4x4f m_Stack[kStackBones];
    Matrix4x4f* m_Heap;
};

// The result can be null, so each caller below tests it before use.
SkinnedMeshRendererManager* SkinnedRendererManager()
{
    return GetSkinnedMeshRendererManagerPtr();
}

// The union of the per-bone boxes under their matrices; false when none is usable.
bool UniteBoneBoxes(const dynamic_array<MinMaxAABB>& boxes, const Matrix4x4f* matrices, int count, AABB& out)
{
    // The start box is inside out, so the first usable box replaces all six limits.
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f minimum(inf, inf, inf), maximum(-inf, -inf, -inf);
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& box = boxes[i];
        // An empty box has infinite limits. Its centre would be the sum of inf and -inf, which is
        // NaN, and that would spoil the union, so it is skipped.
        if ((box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
            (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf))
            continue;
        // TransformAABB takes centre and half size: limits (0,0,0) and (2,4,6) become centre
        // (1,2,3) and extent (1,2,3).
        const AABB moved = TransformAABB(AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f), matrices[i]);
        minimum = Min(minimum, moved.m_Center - moved.m_Extent);
        maximum = Max(maximum, moved.m_Center + moved.m_Extent);
        any = true;
    }
    // The limits are still infinite here, so out is left untouched.
    if (!any)
        return false;
    out = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
    return true;
}

} // namespace

// Gets the bones' world matrices from the manager, moves them into the root bone's space and
// unites the mesh's bone boxes there. On false, out is unchanged and the caller must choose a box
// itself.
bool SkinnedMeshRenderer::CalculateSkinnedBounds(AABB& out)
{
    SkinnedMeshRendererManager* manager = SkinnedRendererManager();
    Transform* root = GetActualRootBone();
    if (m_CachedMesh == nullptr || manager == nullptr || root == nullptr)
        return false;
    const int bones = GetBindposeCount();
    const dynamic_array<MinMaxAABB>& boxes = m_CachedMesh->GetBonesBounds();
    // Boxes and matrices are read with the same index, so a mesh with fewer boxes than bind poses
    // is refused before the loop can run past the end.
    if (bones <= 0 || int(boxes.size()) < bones)
        return false;
    MatrixScratch scratch(bones);
    Matrix4x4f* matrices = scratch.Get();
    if (!manager->CalculateBoneWorldMatrices(*this, matrices, bones))
        return false;
    const Matrix4x4f worldToRoot = root->GetWorldToLocalMatrixNoScale();
    for (int i = 0; i < bones; ++i)
    {
        // The product goes to a separate matrix because matrices[i] is one of its inputs.
        Matrix4x4f relative;
        MultiplyMatrices4x4(&worldToRoot, &matrices[i], &relative);
        matrices[i] = relative;
    }
    return UniteBoneBoxes(boxes, matrices, bones, out);
}

// Writes the pose first and then the bounds, which come either from the current bone pose or from
// m_AABB. Without a root bone the information keeps its earlier values.
void SkinnedMeshRenderer::UpdateSkinnedTransformInfo()
{
    Transform* root = GetActualRootBone();
    if (root == nullptr)
        return;
    RendererTransformInfo& info = GetWritableTransformInfo();
    const TransformAccess access = root->GetTransformAccess();
    const uint32_t type = CalculateGlobalTransformType(*access.hierarchy, access.index);
    const Vector3f position = root->GetPosition();
    const Quaternionf rotation = root->GetRotation();
    // A renderer without a mesh counts as skinned, which also keeps the GetBounds call on
    // m_CachedMesh below from being reached with a null mesh.
    const bool skinned = m_CachedMesh == nullptr || HasSkinWeights();
    Matrix4x4f positionRotation;
    positionRotation.SetTranslationRotation(position, rotation);
    bool scaleCorrection = false;
    // A skinned mesh gets a matrix of position and rotation only, and of the type bits just the
    // mirroring one is kept. An unscaled root takes this branch too, as its full matrix would be
    // the same.
    if (skinned || type == 0)
    {
        info.worldMatrix = positionRotation;
        info.transformType = type & kTransformTypeOddNegativeScale;
        scaleCorrection = skinned && type != 0;
    }
    else
    {
        info.worldMatrix = root->GetObjectToWorldMatrix();
        info.transformType = type;
    }
    // The bit is set by the bones per vertex, whatever the scale: an unscaled root with four bones
    // per vertex still reports it.
    if (GetBonesPerVertex() != 1)
        info.transformType |= kTransformTypeNonUniformScale;

    // With off-screen updating the box follows the current pose on every call, and m_AABB and its
    // dirty flag stay as they are. If matrices or usable boxes can't be had, control falls through
    // to the stored box.
    if (m_UpdateWhenOffscreen && skinned && m_CachedMesh != nullptr)
    {
        const int bones = GetBindposeCount();
        const dynamic_array<MinMaxAABB>& boxes = m_CachedMesh->GetBonesBounds();
        SkinnedMeshRendererManager* manager = SkinnedRendererManager();
        if (bones > 0 && int(boxes.size()) >= bones && manager != nullptr)
        {
            MatrixScratch scratch(bones);
            AABB world;
            if (manager->CalculateBoneWorldMatrices(*this, scratch.Get(), bones) &&
                UniteBoneBoxes(boxes, scratch.Get(), bones, world))
            {
                info.worldBounds = world;
                info.localBounds = InverseTransformAABB(world, position, rotation);
                return;
            }
        }
    }
    if (m_DirtyAABB)
    {
        if (skinned)
        {
            AABB box;
            // On failure the box becomes zero but the flag stays set, so the next call tries
            // again.
            if (CalculateSkinnedBounds(box))
            {
                m_AABB = box;
                m_DirtyAABB = false;
            }
            else
                m_AABB = AABB::zero;
        }
        else
        {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
        // Slot -1 means the renderer isn't registered. The manager is told in both outcomes, so
        // after a failure its cache receives the zero box.
        if (SkinnedMeshRendererManager* manager = SkinnedRendererManager(); manager != nullptr && GetManagerSlot() != -1)
            manager->UpdateCachedLocalAABB(*this, m_AABB);
    }
    info.localBounds = m_AABB;
    if (type == 0)
        info.worldBounds = TransformAABBByRotation(m_AABB, position, rotation);
    else
    {
        const Matrix4x4f full = root->GetObjectToWorldMatrix();
        info.worldBounds = TransformAABB(m_AABB, full);
        if (scaleCorrection)
        {
            Matrix4x4f inverse, correction;
            inverse.SetTranslationRotationInverse(position, rotation);
            MultiplyMatrices4x4(&full, &inverse, &correction);
            info.localBounds = TransformAABB(m_AABB, correction);
        }
    }
}

