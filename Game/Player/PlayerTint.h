#pragma once

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Color.h"

namespace Game
{
class TintLayer : public orrery::Object
{
public:
    FenraEngine::GameObject* owner;
    FenraEngine::Color color;
    float level;
};

class PlayerTint : public Singleton<PlayerTint>
{
public:
    float intensity;
};
}
