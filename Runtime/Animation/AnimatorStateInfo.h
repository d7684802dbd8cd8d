#pragma once

// What a state query answers about one state of a layer: its hashes, where
// it is in its time, its length and speeds, its tag and whether it loops.
// Shared in this field order with the managed AnimatorStateInfo.

#include <cstdint>

struct AnimatorStateInfo
{
    int32_t nameHash = 0;
    int32_t pathHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    int32_t tagHash = 0;
    int32_t loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 36);

// The clip of an animation event an animator fired: the clip's instance id and its weight.
struct AnimatorClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
};
