#pragma once

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class EffectPlayer : public FenraEngine::ScriptBehaviour
{
public:
    bool playing;
    FenraEngine::Vector3 startScale;
    FenraEngine::Vector3 endScale;
    float startAlpha;
    float endAlpha;
    float duration;

    void Stop() { playing = false; }
    void Play()
    {
        get_gameObject()->SetActive(true);
        playing = true;
    }
    void PlayScaled(float fromScale, float toScale, float fromAlpha, float toAlpha, float seconds)
    {
        duration = seconds;
        startScale = FenraEngine::Vector3::get_one() * fromScale;
        endScale = FenraEngine::Vector3::get_one() * toScale;
        startAlpha = fromAlpha;
        endAlpha = toAlpha;
        Play();
    }
    void PlayOnce()
    {
        playing = false;
        get_gameObject()->SetActive(false);
    }
};
}
