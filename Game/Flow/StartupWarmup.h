/*
 * Declares the startup behaviour whose Awake runs the shader choice and warm-up as a coroutine.
 */
#pragma once

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
// Keeps the screen awake and warms up the shader set the device gets.
class StartupWarmup : public FenraEngine::ScriptBehaviour
{
public:
// The list holds device generation numbers; a match selects reducedVariants, otherwise
// fullVariants is used. Either collection may be left null, which skips its warm-up.
#define GAME_STARTUP_WARMUP_FIELDS(FIELD)                                       \
    FIELD(orrery::List<int32_t>*, reducedDevices, orrery::List<int32_t>::New()) \
    FIELD(FenraEngine::ShaderVariantCollection*, fullVariants, nullptr)         \
    FIELD(FenraEngine::ShaderVariantCollection*, reducedVariants, nullptr)
    GAME_CONTENT_FIELDS(StartupWarmup, GAME_STARTUP_WARMUP_FIELDS)

    void Awake();
    orrery::Enumerator MakeWarmupRoutine();
    void Construct();
};
}
