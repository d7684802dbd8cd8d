#pragma once

// What scene loading asks of the procedural system, which lives in the
// procedural layer above the player's managers (SubstanceLoading,
// Runtime/Shaders/Procedural/SubstanceSystem.cpp). Installed in the service
// registry while the system exists; absent otherwise, when no load brings
// procedural work.

#include "Runtime/Core/Services/ServiceRegistry.h"

class ProceduralLoadingService
{
public:
    static constexpr const char* kServiceName = "ProceduralLoadingService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ProceduralLoadingService() = default;

    // A load that may bring procedural materials begins (loading thread).
    virtual void AddPendingLoad() {}
    // Whether the system still has work.
    virtual bool IsProcessing() { return false; }
    // Its update while loading; background loads skip the animation step.
    virtual void Update(bool /*skipAnimation*/) {}
    // Waits, at most the real time given, for its worker to run what it was handed.
    virtual void WaitForWorker(double /*timeoutSeconds*/) {}
};
