#pragma once

// An output's tree kept as a flat list in visiting order while the playable
// change count stays where it was taken: a frame in which every listed
// playable plays undelayed, unchanged and is visited for the first time
// walks the list in a loop instead of recursing through the inputs
// (GraphEvaluation.cpp). Once a walk found every playable so while the
// graph's state count held, the next frames at that count trust the kept
// speeds: one loop over flat steady records advances each playable, and only
// a visit already made this frame or what a prepare step moved is checked.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Director/Core/PlayableHandles.h"

struct PortEntry;
class PlayableGraph;
class PlayableOutput;

struct PlayableWalkStep
{
    Playable* playable;
    // The consumer's input entry (port arrays move only with a counted change); null for the output's source.
    const PortEntry* input;
    // The step of the consumer whose input this is; -1 for the output's source.
    int32_t parent;
    int32_t port;
    // The playable prepares a frame of its own (it is not plainly prepared).
    bool prepares;
    // The step or one below it prepares a frame of its own: the loop keeps its weight and delay each frame.
    // Those of a plainly prepared subtree are worked out only where the recursion takes over inside it.
    bool weighed;
    // What the walk of this frame handed on to the inputs.
    float effectiveSpeed;
    float effectiveWeight;
    double effectiveParentDelay;
};

// What a steady walk reads of a step: the playable, the speed its time advances by, and whether the step is
// weighed or prepares a frame of its own.
struct PlayableSteadyStep
{
    enum Kind : uint32_t
    {
        kPlain = 0,
        kWeighed = 1,
        kPrepares = 2,
    };
    Playable* playable;
    float effectiveSpeed;
    uint32_t kind;
};

struct PlayableWalkList
{
    dynamic_array<PlayableWalkStep> steps{kMemDirector};
    // The steps again, as little as a steady walk reads of them, in few cache lines.
    dynamic_array<PlayableSteadyStep> steadySteps{kMemDirector};
    Playable* source = nullptr;
    // The output's source handle the list was made from.
    HPlayable sourceHandle = kNullPlayableHandle;
    uint32_t changeCount = 0;
    // The change count the output's last walk started at: a list is made once the count held for a whole frame.
    uint32_t lastWalkChangeCount = 0;
    // Every listed playable may be evaluated on a worker thread.
    bool workerThreadAllowed = false;
    bool usable = false;
    // The walking graph when every listed playable belongs to it (its state count covers them all), else null.
    const PlayableGraph* graph = nullptr;
    // The last checked walk found every playable steady with the graph's state count at steadyStateCount from
    // its start to its end, and kept the speeds it read.
    bool steady = false;
    uint32_t steadyStateCount = 0;
};

// A graph's frame in which every output's list was found steady at the graph's state count, kept as one record:
// the outputs' steady steps one after the other. It holds while the playable change count, the graph's state count,
// its outputs and their source handles stay as they were when it was kept.
struct PlayableSteadyFrame
{
    struct Output
    {
        PlayableOutput* output;
        PlayableWalkList* list;
        HPlayable sourceHandle;
        // The output's steps in the record's.
        uint32_t first;
        uint32_t count;
    };
    // The counts first and the steps last: a steady walk reads no further than the steps' data.
    uint32_t changeCount = 0;
    uint32_t stateCount = 0;
    // Every output's list may be walked on a worker thread.
    bool workerThreadAllowed = false;
    bool kept = false;
    // On cache lines' starts, so that the walk reads as few lines of them as they fill.
    dynamic_array<Output, 64> outputs{kMemDirector};
    dynamic_array<PlayableSteadyStep, 64> steps{kMemDirector};
};
