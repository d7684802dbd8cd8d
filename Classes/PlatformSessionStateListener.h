#pragma once

// The platform layer's entry on the engine's session-state list. At the start
// of each analytics session it takes the services client's device
// identifier, the anonymous user id and the build's GUID, so that what the
// platform reports about a run names the session it belongs to.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

struct PlatformSessionIdentity
{
    uint64_t sessionId = 0;
    core::string deviceIdentifier;
    core::string userId;
    core::string buildGUID;
};

// Joins the session-state list for the process (a second call does nothing).
void RegisterPlatformSessionStateListener();

// What the last session start gave; empty before the first.
const PlatformSessionIdentity& GetPlatformSessionIdentity();
