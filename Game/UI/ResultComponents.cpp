/*
 * Supplies texts to labels and handles a few menu switches. ProvidedLabel pulls a string from its
 * TextProvider whenever it refreshes, and the providers read the run's figures from RunStats at
 * that moment, so a shown text is a snapshot. The toggle group turns a stored preference into two
 * opposite sets of active objects, and the replay button hands over to the goal review or starts
 * the transition to the menu itself.
 */
#include "Game/UI/ResultComponents.h"

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/OptionToggles.h"
#include "Game/UI/ResultsTexts.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
using namespace results_texts;

void RunDistanceText::Construct()
{
    SetContentDefaults();
    TextProvider::Construct();
}

orrery::String* RunDistanceText::GetText()
{
    RunStats* stats = Live(RunStats::get_Instance());
    // Without live stats or a run the distance reads 0. Without a unit key the number stands
    // alone.
    const int32_t distance = stats != nullptr && stats->run != nullptr ? stats->run->distance : 0;
    orrery::String* number = LanguageSelector::FormatNumbers(Utf8Of(format).c_str(), {orrery::Box(distance)});
    return unitKey != nullptr ? Text(Utf8Of(number) + Utf8Of(Localization::Get(unitKey, true))) : number;
}

orrery::String* CoinCountText::GetText()
{
    RunStats* stats = Live(RunStats::get_Instance());
    // The owned coins come from the static data and need no live RunStats; the run's coins fall
    // back to 0.
    const int32_t coins = !ofTheRun ? RunStats::GetData()->coins
                          : stats != nullptr && stats->run != nullptr ? stats->run->coins : 0;
    orrery::ArrayOf<orrery::Object*>* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
    (*arguments)[0] = orrery::Box(coins);
    return Localization::Format(formatKey, arguments);
}

void ProvidedLabel::Refresh()
{
    // An unassigned label is looked up on the same object once and then kept.
    if (!Live(label))
        label = GetComponent<FenraUI::Label>();
    if (Live(label) && Live(provider))
        label->set_text(provider->GetText());
}

void PrefsToggleGroup::Start()
{
    // With no stored value the objects keep the state they were given in the content.
    if (prefKey != nullptr && FenraEngine::PlayerPrefs::HasKey(prefKey))
        Apply(FenraEngine::PlayerPrefs::GetInt(prefKey));
}

void PrefsToggleGroup::Apply(int32_t value)
{
    // Inverted on purpose of the stored value: 1 gives state 0, while 0 or 2 gives state 1.
    state = value != 1 ? 1 : 0;
    const auto show = [](orrery::ArrayOf<FenraEngine::GameObject*>* objects, bool active) {
        if (objects != nullptr)
            for (FenraEngine::GameObject* object : *objects)
                if (Live(object))
                    object->SetActive(active);
    };
    show(objectsWhenSet, state == 1);
    show(objectsWhenUnset, state == 0);
}

void ReplayButton::OnClick()
{
    if (GameController::GetStatics().state != state || UIPages::AnyOpen())
        return;
    GameController* controller = Live(GameController::get_Instance());
    if (controller == nullptr)
        return;
    GoalManager* goals = Live(GoalManager::get_Instance());
    // Through the goal review only while it has a completion to show: with none, the review's state gives way to
    // the results at once and the replay would go nowhere.
    if (goals != nullptr && goals->CountCompleted() > 0 && goals->HasCompletionToShow() && !controller->zenMode)
    {
        controller->SetState(GameController::kGoalReview, -1.0f);
        // The review page carries the replay on from here, so the button starts no transition of
        // its own.
        if (GoalReviewPage* review = Live(GoalReviewPage::get_Instance()))
            review->replayRequested = true;
        return;
    }
    controller->StartCoroutine(
        controller->MakeTransitionRoutine(GameController::kMenu, controller->zenMode, false, false, kTransitionDuration, 0.0f));
}

void CloudSyncToggle::SetCloudEnabled(bool enabled)
{
    // Without a live save manager the setting isn't changed, but the haptic still plays.
    if (SaveManager* save = Live(SaveManager::get_Instance()))
        save->SetCloudEnabled(enabled);
    HapticPluginBridge::Play(kLightHaptic);
}

void CloudSyncToggle::OnToggleChanged() { SetCloudEnabled(ChangedToggleValue(this)); }
}
