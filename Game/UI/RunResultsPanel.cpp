/*
 * Switches the results panel on and off and fills it with the finished run's data. SetShown
 * handles the tween object, its show animation, the log line and the sound. Refresh does the
 * filling and is also what OnEnable runs, so SetShown sets no content itself. Refresh tests
 * widgets and managers one by one, so a missing one drops its own part of the panel and the rest
 * is still filled.
 */
#include "Game/UI/RunResultsPanel.h"

#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/ResultsTexts.h"
#include "Game/UI/StoreCatalog.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"

namespace Game
{
using namespace results_texts;

namespace
{
int32_t CurrentRunResult()
{
    // Without live statistics or a current run the total is 0, so the result line still gets a
    // number to format.
    RunStats* stats = Live(RunStats::get_Instance());
    return stats != nullptr && stats->run != nullptr ? stats->run->ComputeTotal() : 0;
}

// The goal level that unlocks the set's second character; none without one.
bool SecondCharacterReached()
{
    CharacterSet* characters = Live(CharacterSet::get_Instance());
    // The count is checked first because index 1 is read below.
    if (characters == nullptr || characters->characters == nullptr || characters->characters->get_Count() < 2)
        return false;
    Character* second = characters->characters->get_Item(1);
    if (!Live(second) || second->stats == nullptr)
        return false;
    GoalManager* goals = Live(GoalManager::get_Instance());
    const int32_t level = goals != nullptr ? goals->currentLevel : 0;
    // The stored level counts one short of the unlock level: a stored 4 gives 5 and meets an
    // unlock level of 5. Without a goal manager the level is 0, which meets an unlock level of 1
    // at most.
    return level + 1 >= second->stats->GetUnlockLevel();
}
}

void RunResultsPanel::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void RunResultsPanel::SetShown(bool shown)
{
    if (Live(tweens))
        tweens->get_gameObject()->SetActive(shown);
    // Hiding ends here, so the animation, log line and sound belong to showing alone.
    if (!shown)
        return;
    UITweenButtonSet::PlayByName(tweens, Text(kResultsShowButton));
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(kResultsShownLog));
    PostGameSound(kResultsShowEvent, get_gameObject());
}

void RunResultsPanel::Refresh()
{
    if (CharacterSet* characters = Live(CharacterSet::get_Instance()); characters != nullptr && Live(characterIcon))
        if (CharacterStats* stats = characters->GetCurrentStats(); stats != nullptr)
            characterIcon->set_spriteName(stats->iconName);
    if (Live(resultLabel))
        resultLabel->set_text(LanguageSelector::FormatNumbers(
            Utf8Of(resultFormat).c_str(), {Localization::Get(resultTitleKey, true), orrery::Box(CurrentRunResult())}));
    // The capture coroutine is started on the ScreenshotShare object, so it is that object and not
    // this panel that runs it.
    if (ScreenshotShare* share = Live(ScreenshotShare::get_Instance()))
        share->StartCoroutine(ScreenshotShare::MakeAfterRunCaptureRoutine(share));
    if (Live(nextCharacterCollider))
        nextCharacterCollider->set_enabled(SecondCharacterReached());
    if (PluginEventHandler::ForwardCall09() && !PluginEventHandler::ForwardCall19())
        PluginEventFacade::Call04();
    if (Live(serviceObject))
        serviceObject->SetActive(PluginEventHandler::GetStatics().flagA && !PluginEventHandler::ForwardCall19());
    StoreCatalog* store = Live(StoreCatalog::get_Instance());
    const int32_t newItems = store != nullptr ? store->CountNewItems() : 0;
    // A count of 0 hides the badge, while the label is still set to "0".
    if (Live(newItemsBadge))
        newItemsBadge->SetActive(newItems > 0);
    if (Live(newItemsLabel))
        newItemsLabel->set_text(FormatText("{0}", {orrery::Box(newItems)}));
    if (Live(invokeTarget))
    {
        // The call is made by name, so the text must match a method of the target. It is queued
        // twice, at 0.1 and 0.2.
        invokeTarget->Invoke(Text(kResultsInvokedMethod), kFirstInvokeDelay);
        invokeTarget->Invoke(Text(kResultsInvokedMethod), kSecondInvokeDelay);
    }
    if (Live(resultGrid))
        resultGrid->Reposition();
}
}
