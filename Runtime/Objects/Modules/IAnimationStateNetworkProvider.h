#pragma once

// The animation module's answer to legacy networking: the states of a legacy
// Animation component as records (enabled, weight, time), read when a
// component's state is written to the network and written back when read.

#include <cstdint>

class Object;

struct AnimationStateNetworkRecord
{
    uint8_t enabled;
    uint8_t padding[3];
    float weight;
    float time;
};

class IAnimationStateNetworkProvider
{
public:
    virtual int GetStateCount(Object& component) = 0;
    virtual void GetStates(Object& component, AnimationStateNetworkRecord* records, int count) = 0;
    virtual void SetStates(Object& component, const AnimationStateNetworkRecord* records, int count) = 0;

protected:
    ~IAnimationStateNetworkProvider() = default;
};
