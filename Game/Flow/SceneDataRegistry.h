#pragma once

// The scene's holders of data components, and the lookup of a data component
// through its singleton with a search of those holders as the fallback.

#include <string>

#include "Game/Util/ContentFields.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Application.h"

namespace Game
{
struct SceneDataEntry
{
#define GAME_SCENE_DATA_ENTRY_FIELDS(FIELD)          \
    FIELD(FenraEngine::GameObject*, holder, nullptr)
    GAME_CONTENT_VALUE_FIELDS(SceneDataEntry, GAME_SCENE_DATA_ENTRY_FIELDS)
};

class SceneDataRegistry : public Singleton<SceneDataRegistry>
{
public:
#define GAME_SCENE_DATA_REGISTRY_FIELDS(FIELD)                \
    FIELD(orrery::ArrayOf<SceneDataEntry>*, entries, nullptr)
    GAME_CONTENT_FIELDS(SceneDataRegistry, GAME_SCENE_DATA_REGISTRY_FIELDS)

    // The singleton's instance of T when there is one; else (with a warning
    // while playing) the first T on a registered holder or its children,
    // inactive ones included; else null with an error.
    template<class T>
    static T* Find()
    {
        T* instance = Singleton<T>::get_Instance();
        if (Live(instance))
            return instance;
        const std::string type = TypeNameOf<T>();
        if (FenraEngine::Application::get_isPlaying())
            FenraEngine::Debug::LogWarning(Text(texts::kSceneDataNoInstance + type + texts::kSceneDataSearching));
        SceneDataRegistry* registry = get_Instance();
        if (Live(registry) && registry->entries != nullptr)
            for (const SceneDataEntry& entry : *registry->entries)
                if (Live(entry.holder))
                    if (T* found = entry.holder->GetComponentInChildren<T>(true); Live(found))
                        return found;
        FenraEngine::Debug::LogError(Text(texts::kSceneDataNotFound + type));
        return nullptr;
    }

    void Construct() { SetContentDefaults(); Singleton::Construct(); }
};
}
