#pragma once

#include "Game/Util/ChildObjectBuilder.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
// Builds the persistent children, loads the game's sound bank and gathers
// two named scene objects under itself; a later copy destroys itself.
class ControllerBootstrap : public FenraEngine::ScriptBehaviour
{
public:
    struct Statics
    {
        bool instanceExists;
    };
#define GAME_CONTROLLER_BOOTSTRAP_FIELDS(FIELD)                       \
    FIELD(orrery::List<ChildObjectBuilder*>*, childBuilders, nullptr)
    GAME_CONTENT_FIELDS(ControllerBootstrap, GAME_CONTROLLER_BOOTSTRAP_FIELDS)
    void Construct() { SetContentDefaults(); }
    bool soundInitialised;
    bool startEventSent;

    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<ControllerBootstrap>()); }
    void Awake();
    void PostStartEvent();
    orrery::Enumerator MakeReparentRoutine();
};
}
