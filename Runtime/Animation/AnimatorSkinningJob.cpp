#include "Runtime/Animation/AnimatorSkinningJob.h"

#include <cstring>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"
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
const AvatarConstant* AvatarConstantOf(const Animator& animator)
{
    if (const AvatarConstant* bound = animator.GetBoundAvatarConstant())
        return bound;
    const Avatar* avatar = animator.GetAvatar();
    return avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
}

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
    const Vector3f back = RotateVectorByQuat(inverse, Vector3f(root.t.x, root.t.y, root.t.z));
    Matrix4x4f m;
    m.SetTRS(Vector3f(-back.x, -back.y, -back.z), inverse, Vector3f(1.0f, 1.0f, 1.0f));
    return m;
}

void MultiplyAffine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    MultiplyMatrices4x4(&a, &b, &out);
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}
}

bool GetSkeletonBoneIndices(const Animator& animator, const uint32_t* boneHashes, int count, int16_t* indices)
{
    if (animator.GetHasTransformHierarchy())
        return false;
    const AvatarConstant* constant = AvatarConstantOf(animator);
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    if (count <= 0)
        return count == 0;
    const skeleton::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = skeleton::SkeletonFindNode(skeleton, boneHashes[i]);
        if (node < 0 || node > INT16_MAX)
        {
            const Avatar* avatar = animator.GetAvatar();
            ErrorStringWithInstanceID(
                FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is "
                       "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                       avatar != nullptr ? avatar->GetName() : "NULL"),
                avatar != nullptr ? avatar->GetInstanceID() : 0);
            return false;
        }
        indices[i] = int16_t(node);
    }
    return true;
}

skeleton::SkeletonPose* CreateAnimatorGlobalPose(const Animator& animator, memory::Allocator& allocator)
{
    const AvatarConstant* constant = AvatarConstantOf(animator);
    const AnimationEvaluationOutput* output = animator.GetEvaluationOutput();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || output == nullptr || output->values == nullptr ||
        output->written == nullptr)
        return nullptr;
    const skeleton::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(skeleton, allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(skeleton, allocator);
    if (local == nullptr || global == nullptr)
    {
        skeleton::DestroySkeletonPose(local, allocator);
        skeleton::DestroySkeletonPose(global, allocator);
        return nullptr;
    }
    const skeleton::SkeletonPose* rest =
        !constant->m_AvatarSkeletonPose.IsNull() ? constant->m_AvatarSkeletonPose.Get() : constant->m_DefaultPose.Get();
    if (rest != nullptr && rest->m_XCount == local->m_XCount)
        skeleton::SkeletonPoseCopy(*rest, *local);

    const ValueArray& values = *output->values;
    const ValueArrayMask& written = *output->written;
    const AnimationEvaluationConstant& evaluation = animator.GetEvaluationConstant();
    for (uint32_t b = 0; b < evaluation.genericBindingCount; ++b)
    {
        const EvaluationGenericBinding& binding = evaluation.genericBindings[b];
        const int32_t node = skeleton::SkeletonFindNode(skeleton, binding.pathHash);
        if (node < 0)
            continue;
        math::xform& x = local->m_X[node];
        const uint32_t i = binding.index;
        if (binding.kind == 1 && i < values.m_PositionCount && written.m_PositionValues[i])
            x.t = values.m_PositionValues[i];
        else if ((binding.kind == 2 || binding.kind == 4) && i < values.m_QuaternionCount && written.m_QuaternionValues[i])
            x.q = values.m_QuaternionValues[i];
        else if (binding.kind == 3 && i < values.m_ScaleCount && written.m_ScaleValues[i])
            x.s = values.m_ScaleValues[i];
    }
    skeleton::SkeletonPoseComputeGlobal(skeleton, *local, *global);
    skeleton::DestroySkeletonPose(local, allocator);
    return global;
}

void SkinMeshFromAnimatorPose(AnimatorSkinningDescription& description)
{
    Matrix4x4f* output = description.output;
    const int count = description.matrixCount;
    if ((reinterpret_cast<uintptr_t>(output) & 15) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");

    memory::KinetraAllocator temporary(kMemTempJobAlloc);
    const auto* animator = static_cast<const Animator*>(static_cast<const Component*>(description.animatorBinding));
    skeleton::SkeletonPose* pose = animator != nullptr ? CreateAnimatorGlobalPose(*animator, temporary) : nullptr;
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
                result = relative;
                if (skin != nullptr && size_t(i) < skin->bindPose.size())
                    MultiplyAffine(relative, skin->bindPose[i], result);
            }
            // The destination may be misaligned (reported above): copy rather than assign through it.
            std::memcpy(&output[i], &result, sizeof(Matrix4x4f));
        }
        skeleton::DestroySkeletonPose(pose, temporary);
    }
    if (description.freeAfterUse)
        SkinnedMeshRendererBase::ReleaseTemporarySkinningDescription(&description);
}
