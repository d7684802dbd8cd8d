#pragma once

// How a transform stores a local rotation: normalised (the identity when too
// short to normalise), and written only where it differs from the stored one.
// A run of a pose rig's rotations is stored the same way, bit for bit, by a
// caller that computes them four at a time, straight into the hierarchy's
// poses; the pose batch then marks the ones stored.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

// Inlined: the pose batch stores every bone of a rig through it each frame.
[[gnu::always_inline]] inline Quaternionf StoredRotation(const Quaternionf& q)
{
    const float length2 = SqrMagnitude(q);
    return length2 > 1e-30f ? q / std::sqrt(length2) : Quaternionf::identity;
}

// Stores q (x, y, z and w) as StoredRotation makes it, where it differs from the stored one; whether it did.
[[gnu::always_inline]] inline bool StoreRotationIfChanged(Quaternionf& to, const float* q)
{
    const Quaternionf normalized = StoredRotation(Quaternionf(q[0], q[1], q[2], q[3]));
    if (to == normalized)
        return false;
    to = normalized;
    return true;
}

// The rotations of a pose rig's run in its hierarchy (TransformPoseRig::RotationRunOf): rotation i is the pose at
// byte offsets[i] of poses, each a distinct slot.
struct TransformRotationRun
{
    // The most rotations a run has.
    static constexpr uint32_t kMostRotations = 64;
    static constexpr uint32_t kNoSpan = UINT32_MAX;
    char* poses = nullptr;
    const uint32_t* offsets = nullptr;
    uint32_t count = 0;
    // Where the slots are every one of [firstSlot, firstSlot + count), in any order; kNoSpan otherwise.
    uint32_t firstSlot = kNoSpan;
    // The rig's find the run comes from, each find its own (TransformPoseRig::Find): what was worked out from the
    // offsets holds while it does.
    uint64_t foundBy = 0;

    // Rotation i, or in span order the pose firstSlot + i.
    template<bool kSpanOrder = false>
    [[gnu::always_inline]] Quaternionf& At(size_t i) const
    {
        if constexpr (kSpanOrder)
            return reinterpret_cast<TransformPose*>(poses)[firstSlot + i].localRotation;
        else
            return reinterpret_cast<TransformPose*>(poses + offsets[i])->localRotation;
    }

    // StoreRotationIfChanged of the four rotations from i on (At), given as columns (lane k of x, y, z and w is
    // rotation i + k), each step the scalar one in its order for four at once; bit k set where rotation i + k was
    // stored.
    template<bool kSpanOrder = false>
    [[gnu::always_inline]] unsigned StoreFour(size_t i, Float4 x, Float4 y, Float4 z, Float4 w) const
    {
        const Float4 length2 = ((x * x + y * y) + z * z) + w * w;
        if (!AllLanes(length2 > SplatFloat4(1e-30f)))
        {
            TransposeFloat4(x, y, z, w);
            const Float4 rows[4] = {x, y, z, w};
            unsigned stored = 0;
            for (int k = 0; k < 4; ++k)
                stored |= unsigned(StoreRotationIfChanged(At<kSpanOrder>(i + k),
                                                          reinterpret_cast<const float*>(&rows[k])))
                          << k;
            return stored;
        }
        const Float4 length = SqrtFloat4(length2);
        x /= length, y /= length, z /= length, w /= length;
        TransposeFloat4(x, y, z, w);
        const Float4 rows[4] = {x, y, z, w};
        unsigned stored = 0;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            Quaternionf& to = At<kSpanOrder>(i + k);
            if (AllLanes(LoadFloat4(&to.x) == rows[k]))
                continue;
            std::memcpy(static_cast<void*>(&to), &rows[k], sizeof(to));
            stored |= 1u << k;
        }
        return stored;
    }
};
