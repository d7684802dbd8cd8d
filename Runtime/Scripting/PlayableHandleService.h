#pragma once

// What the playable-handle internal calls ask of the playables system above
// (DirectorHandles, Runtime/Director/Core/DirectorModule.cpp). Installed in
// the service registry while the director manager lives; absent before (the
// bindings' tests and a build without the module), when every handle is invalid.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// The managed PlayableHandle: the graph node and the version it was made for.
struct PlayableHandle
{
    void* node;
    uint32_t version;
};

class PlayableHandleService
{
public:
    static constexpr const char* kServiceName = "PlayableHandleService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~PlayableHandleService() = default;

    // The node exists and its version equals the handle's.
    virtual bool IsValid(const PlayableHandle& /*handle*/) { return false; }
    // The System.Type of the playable's managed class; the handle is valid.
    virtual ScriptingObjectPtr GetPlayableType(const PlayableHandle& /*handle*/) { return nullptr; }
};

// The check of a playable passed to a binding: raises ArgumentException for a
// handle never made (version 0), InvalidOperationException for one whose
// node is gone, ArgumentNullException for one without a node unless null is
// accepted; otherwise true.
bool CheckPlayableArgument(const PlayableHandle& handle, bool acceptNull);
