#pragma once

// An optional module that no module of this build fills (GetIOptionalModule
// in Runtime/Objects/ModuleInterfaces.h answers null): the player's pause
// change tells it the new state and the realtime GI update tells it when its
// output changed. The operations are in the interface's slot order.

class IOptionalModule
{
public:
    virtual ~IOptionalModule() = default;

    virtual void SetApplicationPause(bool paused) = 0;
    // Called after the realtime GI uploaded new output; its answer is handed back to the caller.
    virtual void* OnRealtimeGIOutputChanged() = 0;
};
