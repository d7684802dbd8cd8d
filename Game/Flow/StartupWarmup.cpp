/*
 * Decides once at startup whether the device gets the reduced shaders, stores the choice in the
 * player preferences, sets the shader keyword to match and warms up the matching variants. Awake
 * starts this as a coroutine on an object that outlives scene changes.
 */
#include "Game/Flow/StartupWarmup.h"

#include "Game/Flow/FlowTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/SystemInfo.h"

namespace Game
{
void StartupWarmup::Construct()
{
    SetContentDefaults();
}

void StartupWarmup::Awake()
{
    FenraEngine::Screen::set_sleepTimeout(-1);
    Object::DontDestroyOnLoad(this);
    StartCoroutine(MakeWarmupRoutine());
}

// Device generations are compared by value: each has one name.
orrery::Enumerator StartupWarmup::MakeWarmupRoutine()
{
    const int32_t generation = FenraEngine::iOS::Device::get_generation();
    bool reduced = false;
    // A null or empty list means no device is reduced.
    if (reducedDevices != nullptr)
        for (int32_t i = 0; i < reducedDevices->get_Count() && !reduced; ++i)
            reduced = reducedDevices->get_Item(i) == generation;
    FenraEngine::PlayerPrefs::SetInt(Text(flow_texts::kReducedShadersKey), reduced ? 1 : 0);
    FenraEngine::PlayerPrefs::Save();
    if (!reduced)
        FenraEngine::Shader::EnableKeyword(Text(flow_texts::kFullShadersKeyword));
    else
        FenraEngine::Shader::DisableKeyword(Text(flow_texts::kFullShadersKeyword));
    // The keyword is set a frame before the warm-up.
    co_yield nullptr;
    // Reads back the flag stored above: 1 picks the reduced set, 0 the full one.
    FenraEngine::ShaderVariantCollection* variants =
        FenraEngine::PlayerPrefs::GetInt(Text(flow_texts::kReducedShadersKey), 1) == 1 ? reducedVariants : fullVariants;
    if (Live(variants))
        variants->WarmUp();
}
}
