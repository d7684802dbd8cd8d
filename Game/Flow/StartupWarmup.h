#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
// Keeps the screen awake and warms up the shader set the device gets.
class StartupWarmup : public FenraEngine::ScriptBehaviour
{
public:
    orrery::List<int32_t>* reducedDevices;
    FenraEngine::ShaderVariantCollection* fullVariants;
    FenraEngine::ShaderVariantCollection* reducedVariants;

    void Awake();
    orrery::Enumerator MakeWarmupRoutine();
    void Construct();
};
}
