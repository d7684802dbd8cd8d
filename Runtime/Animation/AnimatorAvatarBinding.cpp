#include "Runtime/Animation/AnimatorAvatarBinding.h"

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/Director/AvatarEvaluation.h"
#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

using namespace kinetra;

namespace
{
void CollectPathsBelow(Transform& transform, const core::string& path, dynamic_array<AnimatorTransformPath>& out)
{
    out.push_back({AnimationNameHash(path.c_str()), &transform});
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        GameObject* owner = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (owner == nullptr)
            continue;
        CollectPathsBelow(*child, path.empty() ? core::string(owner->GetName()) : path + "/" + owner->GetName(), out);
    }
}

AnimatorTransformTarget TargetOf(Transform* transform)
{
    return {transform, transform != nullptr ? transform->GetInstanceID() : 0};
}

math::xform LocalXform(const Transform& transform)
{
    const Vector3f p = transform.GetLocalPosition();
    const Quaternionf q = transform.GetLocalRotation();
    const Vector3f s = transform.GetLocalScale();
    math::xform x;
    x.t = {p.x, p.y, p.z, 0.0f};
    x.q = {q.x, q.y, q.z, q.w};
    x.s = {s.x, s.y, s.z, 1.0f};
    return x;
}

// A rotation whose squared length is not above 1e-30 becomes the identity.
Quaternionf ToRotation(const math::float4& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return lengthSquared > 1e-30f ? Normalize(Quaternionf(q.x, q.y, q.z, q.w)) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
}

Transform* AnimatorTransformTarget::Resolve() const
{
    return transform != nullptr && Object::FindLiveObject(instanceID) == transform ? transform : nullptr;
}

void CollectTransformPaths(Transform& root, dynamic_array<AnimatorTransformPath>& out)
{
    CollectPathsBelow(root, core::string(), out);
}

Transform* FindTransformByPath(const dynamic_array<AnimatorTransformPath>& paths, uint32_t hash)
{
    for (const AnimatorTransformPath& entry : paths)
        if (entry.hash == hash)
            return entry.transform;
    return nullptr;
}

bool AnimatorAvatarBinding::Bind(const AvatarConstant* avatar, Transform& animatorTransform, bool hasTransformHierarchy)
{
    Release();
    if (avatar == nullptr)
    {
        if (!hasTransformHierarchy)
            return false;
        m_OwnedConstant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), m_Allocator);
        avatar = m_OwnedConstant;
        if (avatar == nullptr)
            return false;
    }
    m_Constant = avatar;
    const bool human = AvatarHasHumanSkeleton(*avatar);
    m_Human = human;
    m_Input = CreateAvatarInput(m_Allocator);
    m_Memory = CreateAvatarMemory(m_Allocator);
    m_Workspace = CreateAvatarWorkspace(*avatar, m_Allocator);
    m_OutputValues = CreateValueArrayConstant(kValueTypeFloat, 1, m_Allocator);
    m_Output = CreateAvatarOutput(*avatar, false, m_Allocator);
    if (m_Input == nullptr || m_Memory == nullptr || m_Workspace == nullptr || m_OutputValues == nullptr ||
        m_Output == nullptr)
    {
        Release();
        return false;
    }
    BindAvatarOutput(*m_Output, true, *m_OutputValues, m_Allocator);

    // The root is the transform of the hierarchy that matches most skeleton paths; the first wins ties.
    m_Root = TargetOf(&animatorTransform);
    if (!avatar->m_AvatarSkeleton.IsNull() && avatar->m_AvatarSkeleton->m_NodeCount > 0)
    {
        dynamic_array<AnimatorTransformPath> candidates(kMemTempAlloc);
        CollectTransformPaths(animatorTransform, candidates);
        uint32_t best = 0;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            if (best >= candidates.size() - i)
                break;
            const uint32_t score = ScoreRootCandidate(*candidates[i].transform);
            if (score > best)
            {
                best = score;
                m_Root = TargetOf(candidates[i].transform);
            }
        }
        BindSkeleton(*m_Root.transform);
    }
    m_Memory->m_AvatarX = LocalXform(animatorTransform);

    if (human)
    {
        // The pose without clips: no muscles, the body where the human's default pose holds it.
        m_StartPose = m_Allocator.Construct<human::HumanPose>();
        skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*avatar->m_Human->m_Skeleton, m_Allocator);
        if (m_StartPose == nullptr || global == nullptr)
        {
            skeleton::DestroySkeletonPose(global, m_Allocator);
            Release();
            return false;
        }
        human::HumanPoseReset(*m_StartPose);
        skeleton::SkeletonPoseComputeGlobal(*avatar->m_Human->m_Skeleton, *avatar->m_Human->m_SkeletonPose, *global);
        m_StartPose->m_RootX = human::HumanBodyX(*avatar->m_Human, *global);
        skeleton::DestroySkeletonPose(global, m_Allocator);
    }
    return true;
}

uint32_t AnimatorAvatarBinding::ScoreRootCandidate(Transform& candidate) const
{
    const skeleton::Skeleton& skeleton = *m_Constant->m_AvatarSkeleton;
    if (!m_Human)
    {
        // Without a human the skeleton's paths are matched as they stand.
        dynamic_array<AnimatorTransformPath> paths(kMemTempAlloc);
        CollectTransformPaths(candidate, paths);
        uint32_t score = 0;
        for (uint32_t node = 1; node < skeleton.m_NodeCount; ++node)
            score += FindTransformByPath(paths, skeleton.m_ID[node]) != nullptr ? 1u : 0u;
        return score;
    }
    // Walking down from the candidate: a node counts when its parent was reached and a child of the
    // parent's transform continues the parent's path to the node's identifier.
    dynamic_array<AnimatorTransformPath> paths(kMemTempAlloc);
    CollectTransformPaths(candidate, paths);
    dynamic_array<Transform*> reached(kMemTempAlloc);
    reached.resize_fill(skeleton.m_NodeCount, nullptr);
    reached[0] = &candidate;
    uint32_t score = 0;
    for (uint32_t node = 1; node < skeleton.m_NodeCount; ++node)
    {
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        if (parent < 0 || uint32_t(parent) >= node || reached[uint32_t(parent)] == nullptr)
            continue;
        Transform* found = FindTransformByPath(paths, skeleton.m_ID[node]);
        if (found != nullptr && found->GetParent() == reached[uint32_t(parent)])
        {
            reached[node] = found;
            ++score;
        }
    }
    return score;
}

void AnimatorAvatarBinding::BindSkeleton(Transform& root)
{
    const skeleton::Skeleton& skeleton = *m_Constant->m_AvatarSkeleton;
    m_NodeTargets.resize_fill(skeleton.m_NodeCount, AnimatorTransformTarget());
    if (!m_Constant->m_DefaultPose.IsNull())
    {
        m_BoundDefaultPose = skeleton::CreateSkeletonPose(skeleton, m_Allocator);
        if (m_BoundDefaultPose != nullptr)
            skeleton::SkeletonPoseCopy(*m_Constant->m_DefaultPose, *m_BoundDefaultPose);
    }
    // Only a human's nodes are bound here: the human skeleton's nodes and the chain from the human's
    // root up to the skeleton root. Generic transforms are bound through the clip bindings.
    if (!m_Human)
        return;
    dynamic_array<bool> needed(kMemTempAlloc);
    needed.resize_fill(skeleton.m_NodeCount, false);
    for (uint32_t i = 0; i < m_Constant->m_HumanSkeletonIndexCount; ++i)
    {
        const int32_t node = m_Constant->m_HumanSkeletonIndexArray[i];
        if (node >= 0 && uint32_t(node) < skeleton.m_NodeCount)
            needed[uint32_t(node)] = true;
    }
    for (int32_t node = m_Constant->m_HumanSkeletonIndexArray[0]; node >= 0 && uint32_t(node) < skeleton.m_NodeCount;
         node = skeleton.m_Node[uint32_t(node)].m_ParentId)
        needed[uint32_t(node)] = true;

    dynamic_array<AnimatorTransformPath> paths(kMemTempAlloc);
    CollectTransformPaths(root, paths);
    for (uint32_t node = 0; node < skeleton.m_NodeCount; ++node)
    {
        if (!needed[node])
            continue;
        Transform* transform = node == 0 ? &root : FindTransformByPath(paths, skeleton.m_ID[node]);
        m_NodeTargets[node] = TargetOf(transform);
        if (transform != nullptr && m_BoundDefaultPose != nullptr && node < m_BoundDefaultPose->m_XCount)
            m_BoundDefaultPose->m_X[node] = LocalXform(*transform);
    }
}

void AnimatorAvatarBinding::Release()
{
    skeleton::DestroySkeletonPose(m_BoundDefaultPose, m_Allocator);
    m_BoundDefaultPose = nullptr;
    if (m_StartPose != nullptr)
        m_Allocator.Deallocate(m_StartPose);
    m_StartPose = nullptr;
    if (m_Output != nullptr)
        UnbindAvatarOutput(*m_Output, m_Allocator);
    DestroyAvatarOutput(m_Output, m_Allocator);
    m_Output = nullptr;
    DestroyValueArrayConstant(m_OutputValues, m_Allocator);
    m_OutputValues = nullptr;
    DestroyAvatarWorkspace(m_Workspace, m_Allocator);
    m_Workspace = nullptr;
    DestroyAvatarMemory(m_Memory, m_Allocator);
    m_Memory = nullptr;
    DestroyAvatarInput(m_Input, m_Allocator);
    m_Input = nullptr;
    DestroyAvatarConstant(m_OwnedConstant, m_Allocator);
    m_OwnedConstant = nullptr;
    m_Constant = nullptr;
    m_NodeTargets.clear();
    m_Root = AnimatorTransformTarget();
    m_Human = false;
}

Transform* AnimatorAvatarBinding::GetNodeTransform(uint32_t node) const
{
    return node < m_NodeTargets.size() ? m_NodeTargets[node].Resolve() : nullptr;
}

bool AnimatorAvatarBinding::IsPosedBySkeleton(const Transform& transform) const
{
    if (!m_Human)
        return false;
    for (size_t node = 1; node < m_NodeTargets.size(); ++node)
        if (m_NodeTargets[node].transform == &transform)
            return true;
    return false;
}

human::HumanPose* AnimatorAvatarBinding::GetHumanPose() const
{
    return m_Output != nullptr ? m_Output->m_HumanPose : nullptr;
}

void AnimatorAvatarBinding::EvaluateBody(const Transform& animatorTransform, const motion::MotionOutput& motion,
                                         float deltaTime)
{
    if (!IsBound())
        return;
    m_Memory->m_AvatarX = LocalXform(animatorTransform);
    m_Memory->m_SkeletonPoseOutputReady = false;
    m_Input->m_DeltaTime = deltaTime;
    if (m_Output->m_MotionOutput != nullptr)
    {
        *m_Output->m_MotionOutput = motion;
        m_Output->m_MotionOutput->m_DeltaTime = deltaTime;
    }
    AvatarEvaluateBody(*m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
}

void AnimatorAvatarBinding::FinishRootMotion()
{
    if (IsBound())
        AvatarUpdateMemory(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace);
}

void AnimatorAvatarBinding::RetargetHumanPose(const human::HumanPose* evaluated)
{
    if (!IsBound() || !m_Human || m_StartPose == nullptr || m_Output->m_HumanPose == nullptr)
        return;
    human::HumanPoseCopy(*m_Output->m_HumanPose, evaluated != nullptr ? *evaluated : *m_StartPose, false);
    AvatarEvaluateRetarget(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace, true);
}

void AnimatorAvatarBinding::RunIKStep()
{
    if (!IsBound() || !m_Human)
        return;
    m_Workspace->m_IKPass = true;
    AvatarEvaluateIK(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace, false);
    AvatarEvaluateEnd(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace);
    m_Workspace->m_IKPass = false;
    m_Workspace->m_SkeletonPoseChanged = true;
    m_Memory->m_SkeletonPoseOutputReady = true;
}

void AnimatorAvatarBinding::WriteSkeletonPose()
{
    if (!IsBound() || !m_Workspace->m_SkeletonPoseChanged || m_Output->m_SkeletonPose == nullptr)
        return;
    const skeleton::SkeletonPose& pose = *m_Output->m_SkeletonPose;
    for (uint32_t node = 1; node < m_NodeTargets.size() && node < pose.m_XCount; ++node)
        if (Transform* transform = m_NodeTargets[node].Resolve())
        {
            const math::xform& x = pose.m_X[node];
            transform->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z));
            transform->SetLocalRotation(ToRotation(x.q));
        }
    m_Workspace->m_SkeletonPoseChanged = false;
}

void AnimatorAvatarBinding::EndFrame(float deltaTime)
{
    if (IsBound())
        AvatarMemoryEndFrame(*m_Memory, deltaTime);
}
