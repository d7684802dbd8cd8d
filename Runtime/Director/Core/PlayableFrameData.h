#pragma once

// The records of one walk of a playable graph: the frame shared by a tree,
// the node context of each visited playable, and the frame as behaviour
// callbacks receive it.

#include <cstdint>

namespace orrery
{
class Object;
}
class Playable;

enum PlayableEvaluationType : int32_t
{
    kEvaluateUpdate = 0,
    kEvaluateGraphStart = 1,
    kEvaluateGraphStop = 2,
    kEvaluateManual = 3,
    kEvaluateGraphDestroy = 4,
};

enum PlayState : int32_t
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1,
    kPlayStateDelayed = 2,
};

struct PlayableFrameData
{
    uint64_t frameId = 0;
    double deltaTime = 0.0;
    double rootTime = 0.0;
    uint64_t reserved = 0;
    uint64_t clock = 0;
    uint64_t sampleRate = 0;
    orrery::Object* userData = nullptr;
    float effectiveWeight = 1.0f;
    float weight = 1.0f;
    double effectiveParentDelay = 0.0;
    float effectiveParentSpeed = 1.0f;
    int32_t parentEffectivePlayState = kPlayStatePlaying;
    float effectiveSpeed = 1.0f;
    int32_t effectivePlayState = kPlayStatePlaying;
    int32_t evaluationType = kEvaluateUpdate;
    int32_t onWorkerThread = 0;
};

// FrameData of the managed API, handed to behaviour callbacks by reference.
struct ManagedFrameData
{
    enum Flags : int32_t
    {
        kManualEvaluation = 1,
        kTimeWasSet = 2,
        kLooped = 4,
        kHeldAtDuration = 8,
    };

    uint64_t frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    double effectiveParentDelay;
    float effectiveParentSpeed;
    float effectiveSpeed;
    int32_t flags;
};

struct PlayableNodeContext
{
    PlayableFrameData* frame;
    Playable* playable;
    Playable* parent;
    double deltaTime;
    float weight;
    bool changed;
};
