#pragma once

// An output's tree walk kept as a flat list in visiting order: built while
// the playable change count stays where it was taken, so that a frame walks
// the list instead of recursing through every playable's inputs.

#include <cstdint>
#include <vector>

class Playable;

struct PlayableWalkStep
{
    Playable* playable;
    // The step of the consumer whose input this is; -1 for the output's source.
    int32_t parent;
    int32_t port;
    // One past the last step of this playable's inputs, where a walk that skips them goes on.
    uint32_t subtreeEnd;
};

// What a visited playable hands on to its inputs.
struct PlayableVisitedState
{
    int32_t playState;
    float speed;
    float weight;
    double parentDelay;
    double delay;
    double deltaTime;
};

struct PlayableWalkOrder
{
    std::vector<PlayableWalkStep> steps;
    std::vector<PlayableVisitedState> states;
    const Playable* source = nullptr;
    uint32_t changeCount = 0;
    // False when the tree is too large to list (shared inputs multiplying it, or a loop).
    bool usable = false;
};
