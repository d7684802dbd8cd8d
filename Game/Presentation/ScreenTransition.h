#pragma once

#include <algorithm>
#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
class ScreenTransitionPart : public orrery::Object
{
public:
    orrery::String* name;
    int32_t kind;
    bool enabled;
    float startTime;
    float endTime;
    int32_t ease;
    FenraEngine::Component* target;
    float from;
    float to;
};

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
