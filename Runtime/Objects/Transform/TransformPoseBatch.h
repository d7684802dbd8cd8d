#pragma once

// Local poses written into one hierarchy by slot, with the change systems
// marked once for all of them: each setter stores a value that differs and
// gathers the change kinds of its slot, and Mark marks every written slot's
// subtree in one walk (the caller then queues the hierarchy, as with the
// setters that take a mask). The kinds are gathered in the caller's array, so
// that a batch made every frame allocates nothing once the array has grown.

#include <cmath>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

// A rotation as a transform stores it: normalised, or the identity when too short to normalise. Inlined: the pose
// batch stores every bone of a rig through it each frame.
[[gnu::always_inline]] inline Quaternionf StoredRotation(const Quaternionf& q)
{
    const float length2 = SqrMagnitude(q);
    return length2 > 1e-30f ? q / std::sqrt(length2) : Quaternionf::identity;
}

// A value a caller writes into a hierarchy's slot, by the value's index in the caller's own arrays.
struct TransformPoseSlot
{
    uint32_t slot;
    uint32_t value;
};

class TransformPoseBatch
{
public:
    TransformPoseBatch(TransformHierarchy& hierarchy, dynamic_array<uint64_t>& slotMasks);

    void SetLocalPosition(uint32_t slot, const Vector3f& position);
    // Stored as Transform::SetLocalRotation stores it.
    void SetLocalRotation(uint32_t slot, const Quaternionf& rotation)
    {
        const Quaternionf normalized = StoredRotation(rotation);
        Quaternionf& stored = m_Poses[slot].localRotation;
        if (stored == normalized)
            return;
        stored = normalized;
        m_SlotMasks[slot] |= m_RotationKinds;
        m_Changed = true;
    }
    void SetLocalScale(uint32_t slot, const Vector3f& scale);
    void Mark();

private:
    TransformHierarchy& m_Hierarchy;
    // The hierarchy's poses and the change kinds a rotation marks, read once for a rig's every bone.
    TransformPose* m_Poses;
    uint64_t m_RotationKinds;
    uint64_t* m_SlotMasks;
    bool m_Changed = false;
};
