/*
 * Makes the listener class known to the runtime and turns the score manager's events into lines of
 * text. OnEnable and OnDisable add and remove the same three handlers, and each handler appends
 * one line to a log that all listeners share, so lines from several listeners mix in call order.
 */
#include "Game/Flow/Tests/ScoreProbes.h"

#include "Game/Flow/MethodDelegate.h"
#include "Platform/Orrery/Registration.h"

namespace flow_score_test
{
namespace
{
using Game::MethodDelegate;
using Game::ScoreManager;

// OnEnable and OnDisable name three of these methods as text, so the compiler does not notice a
// rename that misses one of the places.
const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(ScoreListenerProbe, OnEnable), ORRERY_METHOD(ScoreListenerProbe, OnDisable),
    ORRERY_METHOD(ScoreListenerProbe, OnScoreEvent), ORRERY_METHOD(ScoreListenerProbe, OnCombo),
    ORRERY_METHOD(ScoreListenerProbe, OnCleared)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "ScoreListenerProbe", ORRERY_CLASS(ScoreListenerProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kProbeMethods},
};
const orrery::AssemblyDefinition kAssembly{"FlowScoreTests", kClasses};
}

std::vector<std::string>& ScoreListenerProbe::Calls()
{
    // Lives until the process ends and is never emptied here, so a test that needs a fresh log has
    // to clear it.
    static std::vector<std::string> calls;
    return calls;
}

void ScoreListenerProbe::OnEnable()
{
    // The number is the handler's parameter count and has to follow its signature.
    ScoreManager::add_ScoreEventAdded(MethodDelegate<Game::ScoreEventCallback>(this, "OnScoreEvent", 1));
    ScoreManager::add_ComboChanged(MethodDelegate<Game::ComboCallback>(this, "OnCombo", 3));
    ScoreManager::add_ScoresCleared(MethodDelegate<Game::ScoresClearedCallback>(this, "OnCleared", 0));
}

void ScoreListenerProbe::OnDisable()
{
    // No delegate is kept from OnEnable; each removal builds a new one from the same target, name
    // and count, so both lists must stay in step.
    ScoreManager::remove_ScoreEventAdded(MethodDelegate<Game::ScoreEventCallback>(this, "OnScoreEvent", 1));
    ScoreManager::remove_ComboChanged(MethodDelegate<Game::ComboCallback>(this, "OnCombo", 3));
    ScoreManager::remove_ScoresCleared(MethodDelegate<Game::ScoresClearedCallback>(this, "OnCleared", 0));
}

void ScoreListenerProbe::OnScoreEvent(Game::ScoreEvent* event)
{
    // A null name logs "event " with nothing after it.
    Calls().push_back("event " + (event->eventName == nullptr ? std::string() : event->eventName->ToUtf8()));
}

void ScoreListenerProbe::OnCombo(bool committed, int32_t multiplier, int32_t points)
{
    // OnCombo(true, 2, 150) logs "combo true 2 150".
    Calls().push_back("combo " + std::string(committed ? "true " : "false ") + std::to_string(multiplier) + " " +
                      std::to_string(points));
}

void ScoreListenerProbe::OnCleared()
{
    Calls().push_back("cleared");
}

void RegisterScoreProbes()
{
    static const bool s_Registered = (orrery::RegisterAssembly(kAssembly), true);
    (void)s_Registered;
}
}
