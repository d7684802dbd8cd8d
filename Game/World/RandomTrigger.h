#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class RandomTrigger : public FenraEngine::ScriptBehaviour
{
public:
    float pullSpeed;
    float pullVariance;
    bool magnetic;
    bool timerRunning;
    float pullTime;
    float speedFactor;
    bool collected;
    float collectRadius;

    void Construct()
    {
        pullSpeed = 10.0f;
        pullVariance = 2.0f;
    }
    void Awake();
    void RestartTimer();
};

class RandomTriggerEntry : public orrery::Object
{
public:
    FenraEngine::GameObject* gameObject;
    FenraEngine::Transform* transform;
    RandomTrigger* trigger;
};
}
