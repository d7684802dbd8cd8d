#pragma once

// The screen effects' pool: entries claimed by their owners, the hold flag
// around a scene reload, and the game's speed factor.

#include "Game/Presentation/MeshEffectEntry.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
class MeshEffectPool : public Singleton<MeshEffectPool>
{
public:
    struct Statics
    {
        float speedFactor;
    };
    static constexpr int32_t kEntries = 20;
    orrery::List<MeshEffectEntry*>* entries;
    bool hold;

    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<MeshEffectPool>()); }
    static float GetTimeScale() { return GetStatics().speedFactor * FenraEngine::Time::get_timeScale(); }
    // The unscaled frame time clamped to 0..0.1 s, times the engine time scale.
    static float GetFrameStep()
    {
        const float frame = FenraEngine::Time::get_unscaledDeltaTime();
        return (frame < 0.0f ? 0.0f : frame > 0.1f ? 0.1f : frame) * FenraEngine::Time::get_timeScale();
    }
    MeshEffectEntry* GetFree(FenraEngine::GameObject* owner);
    void Construct();
};
}
