#pragma once

// The main-thread dispatcher: work posted from any thread runs on the main
// thread in the dispatcher's next update; the application's pause and focus
// messages are relayed to registered listeners. One dispatcher lives on its
// own game object for the rest of the run, made by EnsureInstance; all its
// state is static.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class MainThreadDispatcher : public FenraEngine::ScriptBehaviour
{
public:
    using Work = FenraEngine::Events::FenraAction<>;
    using FlagListener = FenraEngine::Events::FenraAction<bool>;

    struct Statics
    {
        MainThreadDispatcher* instance;
        // Made outside play: accepts and drops all work.
        bool detached;
        // Also the lock that guards itself.
        orrery::List<Work*>* pendingActions;
        // Written under the lock, read without it; full fences on both sides.
        bool nothingPending;
        orrery::List<FlagListener*>* focusListeners;
        orrery::List<FlagListener*>* pauseListeners;
        // Calls the work it is given; made on first use.
        FenraEngine::Events::FenraAction<Work*>* invokeAction;
    };

    static void EnsureInstance();
    static MainThreadDispatcher* get_instance() { return GetStatics().instance; }
    // Any thread. ArgumentNullException for null.
    static void Post(Work* action);
    // Starts the routine as a coroutine of the instance in its next update; dropped when there is none.
    static void StartRoutine(orrery::IEnumerator* routine);
    static void AddFocusListener(FlagListener* listener) { AddListener(GetStatics().focusListeners, listener); }
    static void AddPauseListener(FlagListener* listener) { AddListener(GetStatics().pauseListeners, listener); }
    static void RemoveFocusListener(FlagListener* listener) { GetStatics().focusListeners->Remove(listener); }
    static void RemovePauseListener(FlagListener* listener) { GetStatics().pauseListeners->Remove(listener); }

    void Awake();
    void OnDestroy();
    void Update();
    void OnApplicationPause(bool paused) { Relay(GetStatics().pauseListeners, paused); }
    void OnApplicationFocus(bool focused) { Relay(GetStatics().focusListeners, focused); }

    static void InvokeWork(Work* action) { action->Invoke(); }

    // The static block, its lists made on first use from any thread.
    static Statics& GetStatics();

private:
    static void AddListener(orrery::List<FlagListener*>* listeners, FlagListener* listener);
    static void Relay(orrery::List<FlagListener*>* listeners, bool flag);
};

// The closure that StartRoutine posts.
class RoutineStart : public orrery::Object
{
public:
    orrery::IEnumerator* routine;

    void Run();
};
}
