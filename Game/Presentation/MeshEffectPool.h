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
    MeshEffectEntry* GetFree(FenraEngine::GameObject* owner);
    void Construct();
};
}
