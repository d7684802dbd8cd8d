#pragma once

// The mesh-frame animation as the game utilities start it.

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class MeshAnimator : public FenraEngine::ScriptBehaviour
{
public:
    bool playing;
    FenraEngine::Vector3 origin;
    float timing;
    void Play(float x, float y, float z, float time)
    {
        if (playing)
            return;
        playing = true;
        origin = FenraEngine::Vector3(x, y, z);
        timing = time;
    }
};
}
