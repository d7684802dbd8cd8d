#pragma once

// An animator's avatar: the constant it evaluates (its avatar's own, or a
// default generic one with an identity root and no skeleton), the avatar's
// evaluation records, the transform each needed skeleton node is bound to,
// the avatar root among the animator's transforms, the human pose the
// passes start from and each node's slots among the animated values. The
// animator calls the runtime's avatar steps through it: the body step with
// the root motion of the first pass, the retarget, the IK rounds and the end
// step in the second, then writes the skeleton pose to the bound transforms.
// Without a transform hierarchy (an optimized one) the bones exist only in
// the pose: the root's direct children that name a node are exposed and
// placed at that node's pose. Main thread only.

#include <cstdint>

#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class Transform;

namespace kinetra
{
struct AvatarConstant;
struct ValueArray;
struct ValueArrayMask;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct ValueArrayConstant;
namespace human
{
struct HumanPose;
}
namespace motion
{
struct MotionOutput;
}
namespace skeleton
{
struct SkeletonPose;
}
}

// A transform a binding writes, checked to be alive before each write.
struct AnimatorTransformTarget
{
    Transform* transform = nullptr;
    int32_t instanceID = 0;

    // The transform while it lives, else null.
    Transform* Resolve() const;
};

// Every transform under the root with the hash of its path from the root, depth-first, the root first.
struct AnimatorTransformPath
{
    uint32_t hash;
    Transform* transform;
};
void CollectTransformPaths(Transform& root, dynamic_array<AnimatorTransformPath>& out);
// Where a skeleton node's local position, rotation and scale are among the animated values (-1: not animated).
struct AnimatorNodeSlots
{
    int32_t position = -1;
    int32_t rotation = -1;
    int32_t scale = -1;
};

// The first transform (depth-first) with the path hash, or null.
Transform* FindTransformByPath(const dynamic_array<AnimatorTransformPath>& paths, uint32_t hash);

class AnimatorAvatarBinding
{
public:
    explicit AnimatorAvatarBinding(kinetra::memory::Allocator& allocator) : m_Allocator(allocator) {}
    ~AnimatorAvatarBinding() { Release(); }
    AnimatorAvatarBinding(const AnimatorAvatarBinding&) = delete;
    AnimatorAvatarBinding& operator=(const AnimatorAvatarBinding&) = delete;

    // Binds avatar (null: a default generic constant, only with a transform hierarchy) to the hierarchy
    // under the animator's transform; false, and nothing bound, when there is nothing to bind.
    bool Bind(const kinetra::AvatarConstant* avatar, Transform& animatorTransform, bool hasTransformHierarchy);
    void Release();
    bool IsBound() const { return m_Output != nullptr; }
    // False for an optimized hierarchy.
    bool HasTransformHierarchy() const { return m_HasTransformHierarchy; }
    // The constant has a human description with bones on its skeleton.
    bool IsHuman() const { return m_Human; }
    // The transform the skeleton's root stands on (the animator's own when nothing matched).
    Transform* GetRoot() const { return m_Root.Resolve(); }
    Transform* GetNodeTransform(uint32_t node) const;
    // A human avatar's skeleton pose writes the transform (a node bound below the root).
    bool IsPosedBySkeleton(const Transform& transform) const;
    const kinetra::AvatarConstant* GetConstant() const { return m_Constant; }
    // The avatar-skeleton node with the identifier, or -1.
    int32_t FindNode(uint32_t id) const;
    // The node a transform is bound to, or -1.
    int32_t FindNodeOfTransform(const Transform& transform) const;
    // One entry per avatar-skeleton node, all -1 after binding; the animator fills them from its value layout.
    dynamic_array<AnimatorNodeSlots>& EditNodeSlots() { return m_NodeSlots; }
    // An optimized hierarchy's defaults: the avatar's skeleton pose into the nodes' slots.
    void ReadDefaultValues(kinetra::ValueArray& defaults) const;

    // Whether the avatar's steps read what the body step, FinishRootMotion and EndFrame keep in the avatar
    // memory and output: a human avatar's steps do, and an optimized hierarchy's pose write takes the root from
    // the memory step. A generic avatar over a transform hierarchy has no such reader: the three do nothing,
    // so that its first pass reads neither the animator's transform nor the avatar's records.
    bool ReadsBody() const { return m_BodyRead; }
    // First pass: the animator's local transform into the avatar memory, the frame's root motion
    // into the avatar output and the body step; FinishRootMotion once the motion is applied.
    void EvaluateBody(const Transform& animatorTransform, const kinetra::motion::MotionOutput& motion, float deltaTime);
    void FinishRootMotion();
    // Second pass, human avatars only: the evaluated human pose (null: the default pose) retargeted onto
    // the human skeleton, then the IK and end steps into the skeleton pose. The IK callbacks of a round
    // edit GetHumanPose().
    void RetargetHumanPose(const kinetra::human::HumanPose* evaluated);
    void RunIKStep();
    kinetra::human::HumanPose* GetHumanPose() const;
    // What a human avatar stands in without clips; null for a generic avatar.
    const kinetra::human::HumanPose* GetDefaultHumanPose() const { return m_StartPose; }
    // With a transform hierarchy every bound node but the root gets its local position and rotation from
    // the skeleton pose. Without one the skeleton pose (a generic avatar's rest pose) takes the animated
    // values of the nodes' slots, becomes global, and every exposed transform is placed at its node's global
    // pose relative to the root node.
    void WriteSkeletonPose(const kinetra::ValueArray& values, const kinetra::ValueArrayMask& written);
    // The global pose the last write of an optimized hierarchy made; null before it and with a hierarchy.
    const kinetra::skeleton::SkeletonPose* GetGlobalPose() const { return m_GlobalPoseReady ? m_GlobalPose : nullptr; }
    void EndFrame(float deltaTime);

private:
    uint32_t ScoreRootCandidate(Transform& candidate) const;
    void BindSkeleton(Transform& root);
    void BindExposedTransforms(Transform& root);
    void WriteOptimizedPose(const kinetra::ValueArray& values, const kinetra::ValueArrayMask& written);
    // A generic avatar's memory step (the frame's root motion onto the avatar position) runs before the first
    // read after FinishRootMotion: most frames nothing reads it before the next body step overwrites it.
    void RunPendingMemoryStep();

    kinetra::memory::Allocator& m_Allocator;
    const kinetra::AvatarConstant* m_Constant = nullptr;
    kinetra::AvatarConstant* m_OwnedConstant = nullptr;
    kinetra::AvatarInput* m_Input = nullptr;
    kinetra::AvatarMemory* m_Memory = nullptr;
    kinetra::AvatarWorkspace* m_Workspace = nullptr;
    kinetra::AvatarOutput* m_Output = nullptr;
    // Shapes the avatar output's values; the animator's clip values live in its own evaluation output.
    kinetra::ValueArrayConstant* m_OutputValues = nullptr;
    // The human pose without clips: no muscles, the body where the default pose holds it.
    kinetra::human::HumanPose* m_StartPose = nullptr;
    // The skeleton's default pose with the bound transforms' local values read at bind time.
    kinetra::skeleton::SkeletonPose* m_BoundDefaultPose = nullptr;
    dynamic_array<AnimatorTransformTarget> m_NodeTargets{kMemAnimation};
    dynamic_array<AnimatorNodeSlots> m_NodeSlots{kMemAnimation};
    // An optimized hierarchy's poses of the last write.
    kinetra::skeleton::SkeletonPose* m_LocalPose = nullptr;
    kinetra::skeleton::SkeletonPose* m_GlobalPose = nullptr;
    bool m_GlobalPoseReady = false;
    AnimatorTransformTarget m_Root;
    bool m_Human = false;
    bool m_BodyRead = false;
    bool m_HasTransformHierarchy = true;
    bool m_AvatarXStepPending = false;
};
