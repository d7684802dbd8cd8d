/*
 * Ties an avatar to a live transform hierarchy and carries evaluated poses onto its transforms.
 * Binding allocates the evaluation buffers, picks the root whose hierarchy best fits the skeleton,
 * and builds a node-to-transform table that the later steps index by skeleton node. Two flags
 * steer the rest: whether the avatar is human, and whether the skeleton's transforms exist in the
 * scene or just a few exposed children do. In a frame, the body step loads the transform and
 * motion, root motion advances the avatar memory, retargeting and IK produce a human skeleton
 * pose, and the write step copies the result to transforms. Buffers, flags and table live from a
 * successful bind until release, and releasing is also the way out of a failed bind.
 */
#include "Runtime/Animation/AnimatorAvatarBinding.h"

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/Director/AvatarEvaluation.h"
#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

using namespace kinetra;

namespace
{
// Walks depth first, parents before children, and stores the start under the path passed in. A
// root with child Hips and grandchild Spine adds entries for the root, "Hips" and "Hips/Spine". A
// child without a game object is skipped together with everything below it.
void CollectPathsBelow(Transform& transform, const core::string& path, dynamic_array<AnimatorTransformPath>& out)
{
    out.push_back({AnimationNameHash(path.c_str()), &transform});
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        GameObject* owner = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (owner == nullptr)
            continue;
        // The first level takes the bare name. Joining it to an empty path would give "/Hips",
        // whose hash would not match a path written as "Hips".
        CollectPathsBelow(*child, path.empty() ? core::string(owner->GetName()) : path + "/" + owner->GetName(), out);
    }
}

// Stores the instance ID beside the pointer so that Resolve can later tell whether the object is
// still the same one. A null transform gives a target with ID 0.
AnimatorTransformTarget TargetOf(Transform* transform)
{
    return {transform, transform != nullptr ? transform->GetInstanceID() : 0};
}

math::xform LocalXform(const Transform& transform)
{
    Vector3f p, s;
    Quaternionf q;
    transform.GetLocalTRS(p, q, s);
    // The fourth components are padding: 0 for the translation and 1 for the scale.
    math::xform x;
    x.t = {p.x, p.y, p.z, 0.0f};
    x.q = {q.x, q.y, q.z, q.w};
    x.s = {s.x, s.y, s.z, 1.0f};
    return x;
}

// A rotation whose squared length is not above 1e-30 becomes the identity.
Quaternionf ToRotation(const math::float4& q)
{
    // For example (0, 0, 0, 2) has squared length 4 and normalizes to (0, 0, 0, 1). A NaN
    // component also ends in the identity, because the comparison is then false.
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return lengthSquared > 1e-30f ? Normalize(Quaternionf(q.x, q.y, q.z, q.w)) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
}

// Looks the object up by ID and just compares the stored pointer, without dereferencing it. A
// destroyed transform, or another object now living at the same address, therefore resolves to
// null.
Transform* AnimatorTransformTarget::Resolve() const
{
    return transform != nullptr && Object::FindLiveObject(instanceID) == transform ? transform : nullptr;
}

// Appends without clearing the array. Given an empty array, entry 0 is the root itself.
void CollectTransformPaths(Transform& root, dynamic_array<AnimatorTransformPath>& out)
{
    CollectPathsBelow(root, core::string(), out);
}

// Linear search in collection order, so of two siblings with the same name the one listed first is
// found. Returns null when no path has the hash.
Transform* FindTransformByPath(const dynamic_array<AnimatorTransformPath>& paths, uint32_t hash)
{
    for (const AnimatorTransformPath& entry : paths)
        if (entry.hash == hash)
            return entry.transform;
    return nullptr;
}

// Drops any earlier binding first, so it can be called again with another avatar. The avatar is
// kept by pointer and must stay alive until Release. Without an avatar, binding succeeds just when
// a transform hierarchy exists, using a constant created here. On false, nothing stays bound.
bool AnimatorAvatarBinding::Bind(const AvatarConstant* avatar, Transform& animatorTransform, bool hasTransformHierarchy)
{
    Release();
    if (avatar == nullptr)
    {
        if (!hasTransformHierarchy)
            return false;
        // This constant belongs to the binding and is destroyed by Release, unlike one passed in
        // by the caller.
        m_OwnedConstant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), m_Allocator);
        avatar = m_OwnedConstant;
        if (avatar == nullptr)
            return false;
    }
    m_Constant = avatar;
    m_HasTransformHierarchy = hasTransformHierarchy;
    const bool human = AvatarHasHumanSkeleton(*avatar);
    m_Human = human;
    // A generic avatar with a transform hierarchy is the one combination that leaves this false.
    m_BodyRead = human || !hasTransformHierarchy;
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
    // Without skeleton nodes the root stays the animator's own transform and the node tables stay
    // empty. The same root is kept when no candidate scores above 0.
    if (!avatar->m_AvatarSkeleton.IsNull() && avatar->m_AvatarSkeleton->m_NodeCount > 0)
    {
        dynamic_array<AnimatorTransformPath> candidates(kMemTempAlloc);
        CollectTransformPaths(animatorTransform, candidates);
        uint32_t best = 0;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            // Candidates are in depth-first order, so the hierarchy under candidate i holds at
            // most size - i transforms. With 10 candidates and a best score of 6, the search ends
            // at i = 4, where 6 are left.
            if (best >= candidates.size() - i)
                break;
            const uint32_t score = ScoreRootCandidate(*candidates[i].transform);
            if (score > best)
            {
                best = score;
                m_Root = TargetOf(candidates[i].transform);
            }
        }
        m_NodeSlots.resize_fill(avatar->m_AvatarSkeleton->m_NodeCount, AnimatorNodeSlots());
        if (hasTransformHierarchy)
            BindSkeleton(*m_Root.transform);
        else
            BindExposedTransforms(*m_Root.transform);
    }
    // Taken from the animator's transform even when a different root was chosen. EvaluateBody
    // refreshes it.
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
        // The body transform is computed from a global pose, so the human's local default pose is
        // first accumulated into a temporary one that is destroyed right after.
        skeleton::SkeletonPoseComputeGlobal(*avatar->m_Human->m_Skeleton, *avatar->m_Human->m_SkeletonPose, *global);
        m_StartPose->m_RootX = human::HumanBodyX(*avatar->m_Human, *global);
        skeleton::DestroySkeletonPose(global, m_Allocator);
    }
    return true;
}

// Higher is better, and the flags select one of three measures. It reads m_Constant, m_Human and
// m_HasTransformHierarchy, so Bind has to set them before it scores candidates.
uint32_t AnimatorAvatarBinding::ScoreRootCandidate(Transform& candidate) const
{
    const skeleton::Skeleton& skeleton = *m_Constant->m_AvatarSkeleton;
    if (!m_HasTransformHierarchy)
    {
        // The (direct child, name) pairs: a child counts once for each node of its name.
        uint32_t score = 0;
        for (size_t i = 0; i < candidate.GetChildCount(); ++i)
        {
            const GameObject* owner = candidate.GetChild(i) != nullptr ? candidate.GetChild(i)->GetGameObjectPtr() : nullptr;
            if (owner == nullptr)
                continue;
            const uint32_t name = AnimationNameHash(owner->GetName());
            // There is no break on a match: one child whose name belongs to two skeleton nodes
            // adds 2.
            for (uint32_t n = 0; n < m_Constant->m_SkeletonNameIDCount; ++n)
                score += m_Constant->m_SkeletonNameIDArray[n] == name ? 1u : 0u;
        }
        return score;
    }
    if (!m_Human)
    {
        // Without a human the skeleton's paths are matched as they stand.
        dynamic_array<AnimatorTransformPath> paths(kMemTempAlloc);
        CollectTransformPaths(candidate, paths);
        uint32_t score = 0;
        // Node 0 stands for the candidate itself, so counting starts at 1.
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
        // A single pass is enough because a parent must have a lower index than its child. A node
        // that is not reached keeps a null entry, which rules out its descendants as well.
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

// Creates one target for each skeleton node and a private copy of the default pose. For a generic
// avatar the targets stay null, so the write step finds no transform to move. If the pose copy
// can't be created, binding goes on without it.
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
        // Indices outside the skeleton, such as -1, are passed over.
        if (node >= 0 && uint32_t(node) < skeleton.m_NodeCount)
            needed[uint32_t(node)] = true;
    }
    // Climbs by parent index until it leaves the skeleton: parents 3, 1, 0, -1 mark nodes 3, 1 and
    // 0. Without this, nodes between the skeleton root and the human's root would get no
    // transform.
    for (int32_t node = m_Constant->m_HumanSkeletonIndexArray[0]; node >= 0 && uint32_t(node) < skeleton.m_NodeCount;
         node = skeleton.m_Node[uint32_t(node)].m_ParentId)
        needed[uint32_t(node)] = true;

    dynamic_array<AnimatorTransformPath> paths(kMemTempAlloc);
    CollectTransformPaths(root, paths);
    for (uint32_t node = 0; node < skeleton.m_NodeCount; ++node)
    {
        if (!needed[node])
            continue;
        // Node 0 takes the chosen root directly instead of a path lookup. A node whose path is not
        // found gets a null target.
        Transform* transform = node == 0 ? &root : FindTransformByPath(paths, skeleton.m_ID[node]);
        m_NodeTargets[node] = TargetOf(transform);
        // Bound nodes take the local transform the scene has at bind time. Nodes without a
        // transform keep the avatar's default.
        if (transform != nullptr && m_BoundDefaultPose != nullptr && node < m_BoundDefaultPose->m_XCount)
            m_BoundDefaultPose->m_X[node] = LocalXform(*transform);
    }
}

// Used when the skeleton has no transforms of its own, so just the root's direct children are
// considered. The two poses are the working buffers of WriteOptimizedPose, which does nothing if
// either is missing.
void AnimatorAvatarBinding::BindExposedTransforms(Transform& root)
{
    const skeleton::Skeleton& skeleton = *m_Constant->m_AvatarSkeleton;
    m_NodeTargets.resize_fill(skeleton.m_NodeCount, AnimatorTransformTarget());
    m_LocalPose = skeleton::CreateSkeletonPose(skeleton, m_Allocator);
    m_GlobalPose = skeleton::CreateSkeletonPose(skeleton, m_Allocator);
    // A direct child is exposed at the node of its path (its name), else of its skinned mesh's root bone,
    // else at the first node of its name; the first child found keeps a node.
    for (size_t i = 0; i < root.GetChildCount(); ++i)
    {
        Transform* child = root.GetChild(i);
        GameObject* owner = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (owner == nullptr)
            continue;
        const uint32_t name = AnimationNameHash(owner->GetName());
        int32_t node = FindNode(name);
        if (node < 0)
            if (const auto* renderer = static_cast<const SkinnedMeshRenderer*>(
                    owner->QueryComponentByType(SkinnedMeshRenderer::s_ClassTypeRecord)))
                if (const Mesh* mesh = renderer->GetMesh(); mesh != nullptr && mesh->GetRootBoneNameHash() != 0)
                    node = FindNode(mesh->GetRootBoneNameHash());
        // The node < 0 test makes this a last resort and also ends the loop at the first match.
        // The node count bound keeps the result a valid index into m_NodeTargets.
        for (uint32_t n = 0; node < 0 && n < m_Constant->m_SkeletonNameIDCount && n < skeleton.m_NodeCount; ++n)
            if (m_Constant->m_SkeletonNameIDArray[n] == name)
                node = int32_t(n);
        // A child that matches node 0 is not bound, because exposed transforms are placed relative
        // to that node.
        if (node > 0 && m_NodeTargets[uint32_t(node)].transform == nullptr)
            m_NodeTargets[uint32_t(node)] = TargetOf(child);
    }
}

// Can be called while nothing is bound; the answer is then -1, as for an unknown identifier.
int32_t AnimatorAvatarBinding::FindNode(uint32_t id) const
{
    if (m_Constant == nullptr || m_Constant->m_AvatarSkeleton.IsNull())
        return -1;
    return skeleton::SkeletonFindNode(*m_Constant->m_AvatarSkeleton, id);
}

// Compares stored pointers without resolving them. The root can be found too, as node 0; -1 means
// the transform has no node.
int32_t AnimatorAvatarBinding::FindNodeOfTransform(const Transform& transform) const
{
    for (size_t node = 0; node < m_NodeTargets.size(); ++node)
        if (m_NodeTargets[node].transform == &transform)
            return int32_t(node);
    return -1;
}

// Copies the avatar's rest pose into the value arrays through each node's slots. If node 2 has
// position slot 4, its translation goes to m_PositionValues[4]. Positions, rotations and scales
// are numbered separately, a negative slot means the node has no such value, and entries without a
// slot are left as they were.
void AnimatorAvatarBinding::ReadDefaultValues(ValueArray& defaults) const
{
    if (m_Constant == nullptr || m_Constant->m_AvatarSkeletonPose.IsNull())
        return;
    const skeleton::SkeletonPose& rest = *m_Constant->m_AvatarSkeletonPose;
    for (uint32_t node = 0; node < m_NodeSlots.size() && node < rest.m_XCount; ++node)
    {
        const AnimatorNodeSlots& slots = m_NodeSlots[node];
        const math::xform& x = rest.m_X[node];
        if (slots.position >= 0 && uint32_t(slots.position) < defaults.m_PositionCount)
            defaults.m_PositionValues[slots.position] = x.t;
        if (slots.rotation >= 0 && uint32_t(slots.rotation) < defaults.m_QuaternionCount)
            defaults.m_QuaternionValues[slots.rotation] = x.q;
        if (slots.scale >= 0 && uint32_t(slots.scale) < defaults.m_ScaleCount)
            defaults.m_ScaleValues[slots.scale] = x.s;
    }
}

// Bind also calls this on a partly built binding, so each pointer is reset once its object is gone
// and can't be destroyed twice.
void AnimatorAvatarBinding::Release()
{
    skeleton::DestroySkeletonPose(m_LocalPose, m_Allocator);
    skeleton::DestroySkeletonPose(m_GlobalPose, m_Allocator);
    m_LocalPose = nullptr;
    m_GlobalPose = nullptr;
    m_GlobalPoseReady = false;
    m_NodeSlots.clear();
    skeleton::DestroySkeletonPose(m_BoundDefaultPose, m_Allocator);
    m_BoundDefaultPose = nullptr;
    if (m_StartPose != nullptr)
        m_Allocator.Deallocate(m_StartPose);
    m_StartPose = nullptr;
    // The output was bound using m_OutputValues, so it is unbound while both still exist.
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
    // Destroys just the constant made by Bind. An avatar from the caller is simply forgotten when
    // m_Constant is cleared.
    DestroyAvatarConstant(m_OwnedConstant, m_Allocator);
    m_OwnedConstant = nullptr;
    m_Constant = nullptr;
    m_NodeTargets.clear();
    m_Root = AnimatorTransformTarget();
    m_Human = false;
    m_BodyRead = false;
    m_AvatarXStepPending = false;
    m_HasTransformHierarchy = true;
}

// Null for an index out of range, a node without a transform, or a transform that no longer
// exists.
Transform* AnimatorAvatarBinding::GetNodeTransform(uint32_t node) const
{
    return node < m_NodeTargets.size() ? m_NodeTargets[node].Resolve() : nullptr;
}

// Node 0 is left out, in line with WriteSkeletonPose, which doesn't move the root. False for
// generic avatars, even when some nodes have exposed transforms.
bool AnimatorAvatarBinding::IsPosedBySkeleton(const Transform& transform) const
{
    if (!m_Human)
        return false;
    for (size_t node = 1; node < m_NodeTargets.size(); ++node)
        if (m_NodeTargets[node].transform == &transform)
            return true;
    return false;
}

// The pose belongs to the output, so the pointer must not be kept past Release.
human::HumanPose* AnimatorAvatarBinding::GetHumanPose() const
{
    return m_Output != nullptr ? m_Output->m_HumanPose : nullptr;
}

void AnimatorAvatarBinding::EvaluateBody(const Transform& animatorTransform, const motion::MotionOutput& motion,
                                         float deltaTime)
{
    if (!ReadsBody())
        return;
    // Reading the transform again picks up changes made to it since the last frame. A memory step
    // still pending is dropped, since it would have advanced the value just replaced.
    m_Memory->m_AvatarX = LocalXform(animatorTransform);
    m_AvatarXStepPending = false;
    m_Memory->m_SkeletonPoseOutputReady = false;
    m_Input->m_DeltaTime = deltaTime;
    if (m_Output->m_MotionOutput == nullptr)
        return;
    motion::MotionOutput& copy = *m_Output->m_MotionOutput;
    if (!m_Human)
    {
        // A generic avatar's body step does nothing; its memory step reads only the motion's velocities.
        copy.m_Velocity = motion.m_Velocity;
        copy.m_AngularVelocity = motion.m_AngularVelocity;
        copy.m_DeltaTime = deltaTime;
        return;
    }
    copy = motion;
    // Has to follow the full copy, which overwrites the delta time with the motion's own.
    copy.m_DeltaTime = deltaTime;
    AvatarEvaluateBody(*m_Constant, *m_Input, *m_Memory, *m_Workspace, *m_Output);
}

// A human's memory advances at once. A generic avatar's step is only marked here and runs later,
// when WriteOptimizedPose needs the result.
void AnimatorAvatarBinding::FinishRootMotion()
{
    if (!ReadsBody())
        return;
    if (m_Human)
        AvatarUpdateMemory(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace);
    else
        m_AvatarXStepPending = true;
}

// Clearing the flag makes each marked step run once, however often this is called.
void AnimatorAvatarBinding::RunPendingMemoryStep()
{
    if (!m_AvatarXStepPending)
        return;
    AvatarUpdateMemory(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace);
    m_AvatarXStepPending = false;
}

// Null means there is no evaluated pose, and the start pose prepared by Bind is used instead. The
// source is copied into the output first, leaving the caller's pose untouched by the retarget
// step.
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
    // The flag covers both the IK and the end evaluation and must be cleared afterwards, or later
    // evaluations would still see an IK pass.
    m_Workspace->m_IKPass = true;
    AvatarEvaluateIK(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace, false);
    AvatarEvaluateEnd(*m_Constant, *m_Input, *m_Output, *m_Memory, *m_Workspace);
    m_Workspace->m_IKPass = false;
    // With a transform hierarchy, WriteSkeletonPose returns early unless this is set.
    m_Workspace->m_SkeletonPoseChanged = true;
    m_Memory->m_SkeletonPoseOutputReady = true;
}

// With a transform hierarchy the values and mask are not used: the output's skeleton pose supplies
// positions and rotations, and scales stay as the scene has them. Otherwise the work goes to
// WriteOptimizedPose.
void AnimatorAvatarBinding::WriteSkeletonPose(const ValueArray& values, const ValueArrayMask& written)
{
    if (!IsBound())
        return;
    if (!m_HasTransformHierarchy)
    {
        WriteOptimizedPose(values, written);
        return;
    }
    if (!m_Workspace->m_SkeletonPoseChanged || m_Output->m_SkeletonPose == nullptr)
        return;
    const skeleton::SkeletonPose& pose = *m_Output->m_SkeletonPose;
    for (uint32_t node = 1; node < m_NodeTargets.size() && node < pose.m_XCount; ++node)
        if (Transform* transform = m_NodeTargets[node].Resolve())
        {
            const math::xform& x = pose.m_X[node];
            transform->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z));
            transform->SetLocalRotation(ToRotation(x.q));
        }
    // A further call without a new pose then writes nothing, so changes made to the transforms in
    // between survive.
    m_Workspace->m_SkeletonPoseChanged = false;
}

// Builds a full local pose from a start pose plus the written values, accumulates it to global,
// and places the few exposed transforms from that.
void AnimatorAvatarBinding::WriteOptimizedPose(const ValueArray& values, const ValueArrayMask& written)
{
    if (m_LocalPose == nullptr || m_GlobalPose == nullptr)
        return;
    const skeleton::Skeleton& skeleton = *m_Constant->m_AvatarSkeleton;
    // A human starts from its evaluated skeleton pose. Otherwise the avatar's rest pose is used,
    // or the default pose if there is no rest pose.
    const skeleton::SkeletonPose* start = m_Human && m_Output->m_SkeletonPose != nullptr ? m_Output->m_SkeletonPose
                                          : !m_Constant->m_AvatarSkeletonPose.IsNull()  ? m_Constant->m_AvatarSkeletonPose.Get()
                                                                                        : m_Constant->m_DefaultPose.Get();
    // Without a start pose of the same size, the local pose keeps what it already held.
    if (start != nullptr && start->m_XCount == m_LocalPose->m_XCount)
        skeleton::SkeletonPoseCopy(*start, *m_LocalPose);
    for (uint32_t node = 0; node < m_NodeSlots.size() && node < m_LocalPose->m_XCount; ++node)
    {
        const AnimatorNodeSlots& slots = m_NodeSlots[node];
        math::xform& x = m_LocalPose->m_X[node];
        // The mask lets through just the values marked as written; other components keep the start
        // pose.
        if (slots.position >= 0 && uint32_t(slots.position) < values.m_PositionCount && written.m_PositionValues[slots.position])
            x.t = values.m_PositionValues[slots.position];
        if (slots.rotation >= 0 && uint32_t(slots.rotation) < values.m_QuaternionCount &&
            written.m_QuaternionValues[slots.rotation])
            x.q = values.m_QuaternionValues[slots.rotation];
        if (slots.scale >= 0 && uint32_t(slots.scale) < values.m_ScaleCount && written.m_ScaleValues[slots.scale])
            x.s = values.m_ScaleValues[slots.scale];
    }
    if (!m_Human && m_LocalPose->m_XCount > 0)
    {
        // The pending step must run before the copy below, or node 0 would get the avatar
        // transform from before the step. Both must come before the global pose is computed, since
        // it builds on node 0.
        RunPendingMemoryStep();
        m_LocalPose->m_X[0] = m_Memory->m_AvatarX;
    }
    skeleton::SkeletonPoseComputeGlobal(skeleton, *m_LocalPose, *m_GlobalPose);
    // Stays true until Release, so it says that a global pose has been computed at some time, not
    // that it belongs to the current frame.
    m_GlobalPoseReady = true;
    // Each exposed transform at its node's pose relative to the root node (a scale below 1e-9 inverts to 0).
    for (uint32_t node = 1; node < m_NodeTargets.size() && node < m_GlobalPose->m_XCount; ++node)
        if (Transform* transform = m_NodeTargets[node].Resolve())
        {
            // Exposed transforms are direct children of the root, so they need a pose relative to
            // it. With unrotated, unscaled nodes, a root at x = 5 and a node at x = 7 give a local
            // x of 2.
            const math::xform x = skeleton::InverseMultiply(m_GlobalPose->m_X[0], m_GlobalPose->m_X[node]);
            transform->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z));
            transform->SetLocalRotation(ToRotation(x.q));
            // Without a scale slot for the node, the transform keeps its own scale.
            if (node < m_NodeSlots.size() && m_NodeSlots[node].scale >= 0)
                transform->SetLocalScale(Vector3f(x.s.x, x.s.y, x.s.z));
        }
    m_Workspace->m_SkeletonPoseChanged = false;
}

// Closes the frame for the avatar memory under the same condition as EvaluateBody and
// FinishRootMotion, so memory that those two skip is not touched here either.
void AnimatorAvatarBinding::EndFrame(float deltaTime)
{
    if (ReadsBody())
        AvatarMemoryEndFrame(*m_Memory, deltaTime);
}
