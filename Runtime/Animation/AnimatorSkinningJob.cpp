/*
 * Resolves a skinned mesh's bone hashes to avatar skeleton nodes, and computes skin matrices from
 * the animator's global pose. GetSkeletonBoneIndices yields node numbers, the kind of index the
 * job looks up through boneMapping. SkinMeshFromAnimatorPose then fills every output matrix,
 * falling back to identity where a pose or node is absent, and releases the description last if it
 * is marked for that.
 */
#include "Runtime/Animation/AnimatorSkinningJob.h"

#include <cstring>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/Core/Avatar.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererBase.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace kinetra;

namespace
{
// Rotation times scale in the first three columns (w 0), the translation in the last (w 1).
Matrix4x4f AffineOf(const math::xform& x)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

// The inverse of the root node's rigid part: the conjugate rotation and the translation it takes back.
Matrix4x4f InverseRootOf(const math::xform& root)
{
    const Quaternionf inverse = Conjugate(Quaternionf(root.q.x, root.q.y, root.q.z, root.q.w));
    // Inverting p -> R*p + t gives R'*p - R'*t, so the translation is rotated back before it is
    // negated. With t = (1, 0, 0) and a half turn about y, back is (-1, 0, 0) and the matrix moves
    // by (1, 0, 0), which takes the root's position to the origin. The root's scale is left out,
    // so it stays in the results.
    const Vector3f back = RotateVectorByQuat(inverse, Vector3f(root.t.x, root.t.y, root.t.z));
    Matrix4x4f m;
    m.SetTRS(Vector3f(-back.x, -back.y, -back.z), inverse, Vector3f(1.0f, 1.0f, 1.0f));
    return m;
}

// Computes a times b, so b acts on a point first. Both callers pass an out that is neither input.
void MultiplyAffine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    MultiplyMatrices4x4(&a, &b, &out);
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}
}

bool GetSkeletonBoneIndices(Animator& animator, const uint32_t* boneHashes, int count, int16_t* indices)
{
    if (animator.GetHasTransformHierarchy())
        return false;
    // The avatar binding names the avatar in use; it is built first when it does not exist yet.
    animator.EnsureInitialized();
    const AvatarConstant* constant = animator.GetAvatarBinding().GetConstant();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    // An empty request succeeds, but only once a skeleton has been found; a negative count fails.
    if (count <= 0)
        return count == 0;
    const skeleton::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = skeleton::SkeletonFindNode(skeleton, boneHashes[i]);
        // The indices are 16-bit: node 32767 still fits, while 32768 would not survive the cast
        // below.
        if (node < 0 || node > INT16_MAX)
        {
            const Avatar* avatar = animator.GetAvatar();
            ErrorStringWithInstanceID(
                FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is "
                       "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                       avatar != nullptr ? avatar->GetName() : "NULL"),
                avatar != nullptr ? avatar->GetInstanceID() : 0);
            // Entries before the failing bone have already been written, so after false the array
            // may be partly filled.
            return false;
        }
        indices[i] = int16_t(node);
    }
    return true;
}

void SkinMeshFromAnimatorPose(AnimatorSkinningDescription& description)
{
    Matrix4x4f* output = description.output;
    const int count = description.matrixCount;
    if ((reinterpret_cast<uintptr_t>(output) & 15) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");

    const auto* animator = static_cast<const Animator*>(static_cast<const Component*>(description.animatorBinding));
    // The global pose the animator's last pass wrote; the animator's fence orders this job after it.
    const skeleton::SkeletonPose* pose = animator != nullptr ? animator->GetAvatarBinding().GetGlobalPose() : nullptr;
    if (pose == nullptr)
    {
        ErrorString("no animated pose. thread failure.");
        for (int i = 0; i < count; ++i)
            std::memcpy(&output[i], &Matrix4x4f::identity, sizeof(Matrix4x4f));
    }
    else
    {
        const auto* skin = static_cast<const SharedMeshData*>(description.meshData);
        const uint32_t nodes = pose->m_XCount;
        const bool raw = !description.perBoneOutput;
        // The unsigned cast turns -1 into 4294967295, so the one comparison with nodes rejects
        // negative and too large indices alike. Without a valid root, the matrices stay in the
        // pose's own space.
        const uint32_t root = uint32_t(description.rootIndex);
        const Matrix4x4f inverseRoot = root < nodes ? InverseRootOf(pose->m_X[root]) : Matrix4x4f::identity;
        for (int i = 0; i < count; ++i)
        {
            const uint32_t node = uint32_t(description.boneMapping[i]);
            Matrix4x4f result = node < nodes ? AffineOf(pose->m_X[node]) : Matrix4x4f::identity;
            if (!raw)
            {
                Matrix4x4f relative;
                MultiplyAffine(inverseRoot, result, relative);
                // Bones beyond the end of bindPose keep this root-relative matrix. For the others
                // the product is inverse root, pose, bind pose, so a vertex passes through the
                // bind pose first.
                result = relative;
                if (skin != nullptr && size_t(i) < skin->bindPose.size())
                    MultiplyAffine(relative, skin->bindPose[i], result);
            }
            // The destination may be misaligned (reported above): copy rather than assign through it.
            std::memcpy(&output[i], &result, sizeof(Matrix4x4f));
        }
    }
    // This stays the last step, on the failure path too, because the description may not be used
    // once released.
    if (description.freeAfterUse)
        SkinnedMeshRendererBase::ReleaseTemporarySkinningDescription(&description);
}
