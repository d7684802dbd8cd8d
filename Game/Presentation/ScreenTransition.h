#pragma once

#include <algorithm>
#include <cstdint>

#include "Game/Presentation/ScreenTransitionPart.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
class ScreenTransition : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Events::FenraAction<>* onComplete;
    orrery::ArrayOf<ScreenTransitionPart*>* parts;
    bool running;
    float progress;

    void Begin()
    {
        running = true;
        progress = 0.0f;
    }
    void End()
    {
        running = false;
        FenraEngine::Events::FenraAction<>* handlers = onComplete;
        onComplete = nullptr;
        if (handlers != nullptr)
            handlers->Invoke();
    }
    void SetProgress(float value) { progress = value; }
    void Update()
    {
        if (!running)
            return;
        progress += FenraEngine::Time::get_deltaTime();
        float length = 0.0f;
        if (parts != nullptr)
            for (ScreenTransitionPart* part : *parts)
                if (part != nullptr)
                    length = std::max(length, part->endTime);
        if (progress >= length)
            End();
    }
};
}
