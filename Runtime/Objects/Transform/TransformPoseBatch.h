#pragma once

// Local poses written into one hierarchy by slot, with the change systems
// marked once for all of them: each setter stores a value that differs and
// gathers the change kinds of its slot, and Mark marks every written slot's
// subtree in one walk (the caller then queues the hierarchy, as with the
// setters that take a mask). The kinds are gathered in the caller's array, so
// that a batch made every frame allocates nothing once the array has grown.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct TransformHierarchy;

class TransformPoseBatch
{
public:
    TransformPoseBatch(TransformHierarchy& hierarchy, dynamic_array<uint64_t>& slotMasks);

    void SetLocalPosition(uint32_t slot, const Vector3f& position);
    // Stored normalised, as Transform::SetLocalRotation stores it.
    void SetLocalRotation(uint32_t slot, const Quaternionf& rotation);
    void SetLocalScale(uint32_t slot, const Vector3f& scale);
    void Mark();

private:
    TransformHierarchy& m_Hierarchy;
    uint64_t* m_SlotMasks;
    bool m_Changed = false;
};
