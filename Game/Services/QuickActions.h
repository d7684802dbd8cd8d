#pragma once

// Home-screen quick actions on the managed side: the bridge to the native
// plug-in (the pending shortcut, the installed list kept in the preferences)
// and the handler that starts or resumes the game in the chosen mode.

#include <cstdint>

#include "Game/Services/QuickActionItems.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class QuickActionsBridge : public orrery::Object
{
public:
    struct Statics
    {
        LaunchShortcut* cachedShortcut;
    };
    static Statics& GetStatics();

    // The shortcut read last stays until ClearShortcut.
    static LaunchShortcut* GetLaunchShortcut();
    static void ClearShortcut();
    // Stores the list, installs it and answers the items the system accepted.
    static QuickActionItemList* SetDynamicShortcuts(QuickActionItemList* items);
    static QuickActionItemList* LoadStoredShortcuts();
    static int32_t GetForceTouchCapability();
};

class QuickActionHandler : public Singleton<QuickActionHandler>
{
public:
#define GAME_QUICK_ACTION_HANDLER_FIELDS(FIELD) \
    FIELD(bool, requestFirst, false)            \
    FIELD(bool, requestSecond, false)
    GAME_CONTENT_FIELDS(QuickActionHandler, GAME_QUICK_ACTION_HANDLER_FIELDS)
    void Construct() { SetContentDefaults(); }
    bool shortcutsInstalled;

    void Start();
    void OnApplicationPause(bool paused);
    void Update();
};
}
