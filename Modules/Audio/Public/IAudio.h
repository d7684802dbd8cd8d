#pragma once

// The audio module's interface as the engine core reaches it (GetIAudio in
// Runtime/Objects/ModuleInterfaces.h); null while no audio module is registered.

class IAudio
{
public:
    virtual ~IAudio() = default;

    // Nothing when the state is unchanged.
    virtual void SetPause(bool paused) = 0;
    // A single-mode scene switch begins: the old level's objects go next.
    virtual void OnLevelChange() {}
};
