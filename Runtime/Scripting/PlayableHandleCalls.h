#pragma once

// What the playable-handle internal calls need of the playables system, which
// installs this table when it starts (null removes it). Until then every
// handle is invalid.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// The managed PlayableHandle: the graph node and the version it was made for.
struct PlayableHandle
{
    void* node;
    uint32_t version;
};

struct PlayableHandleCalls
{
    // The node exists and its version equals the handle's.
    bool (*isValid)(const PlayableHandle& handle);
    // The System.Type of the playable's managed class; the handle is valid.
    ScriptingObjectPtr (*getPlayableType)(const PlayableHandle& handle);
};

// The table must outlive its installation.
void SetPlayableHandleCalls(const PlayableHandleCalls* calls);
const PlayableHandleCalls* GetPlayableHandleCalls();

// The check of a playable passed to a binding: raises ArgumentException for a
// handle never made (version 0), InvalidOperationException for one whose
// node is gone, ArgumentNullException for one without a node unless null is
// accepted; otherwise true.
bool CheckPlayableArgument(const PlayableHandle& handle, bool acceptNull);
