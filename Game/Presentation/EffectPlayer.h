#pragma once

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class EffectPlayer : public FenraEngine::ScriptBehaviour
{
public:
    bool playing;

    void Stop() { playing = false; }
    void Play()
    {
        get_gameObject()->SetActive(true);
        playing = true;
    }
    void PlayOnce()
    {
        playing = false;
        get_gameObject()->SetActive(false);
    }
};
}
