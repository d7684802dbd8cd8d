#pragma once

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace Game
{
class ScoreManager : public Singleton<ScoreManager>
{
public:
    using ScoreEventCallback = FenraEngine::Events::FenraAction<ScoreEvent*>;
    using ComboCallback = FenraEngine::Events::FenraAction<bool, int32_t, int32_t>;
    using ScoresClearedCallback = FenraEngine::Events::FenraAction<>;
    struct Statics
    {
        ScoreEventCallback* ScoreEventAdded;
        ComboCallback* ComboChanged;
        ScoresClearedCallback* ScoresCleared;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<ScoreManager>()); }

    template<class D>
    static void Subscribe(D*& event, D* handler)
    {
        event = static_cast<D*>(orrery::MulticastDelegate::Combine(event, handler));
    }
    template<class D>
    static void Unsubscribe(D*& event, D* handler)
    {
        event = static_cast<D*>(orrery::MulticastDelegate::Remove(event, handler));
    }
    static void add_ScoreEventAdded(ScoreEventCallback* handler) { Subscribe(GetStatics().ScoreEventAdded, handler); }
    static void remove_ScoreEventAdded(ScoreEventCallback* handler) { Unsubscribe(GetStatics().ScoreEventAdded, handler); }
    static void add_ComboChanged(ComboCallback* handler) { Subscribe(GetStatics().ComboChanged, handler); }
    static void remove_ComboChanged(ComboCallback* handler) { Unsubscribe(GetStatics().ComboChanged, handler); }
    static void add_ScoresCleared(ScoresClearedCallback* handler) { Subscribe(GetStatics().ScoresCleared, handler); }
    static void remove_ScoresCleared(ScoresClearedCallback* handler) { Unsubscribe(GetStatics().ScoresCleared, handler); }
};
}
