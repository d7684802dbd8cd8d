/*
 * Awake replaces the live player record with a preset one, changes the goals and lighting to
 * match, and then wipes the stored preferences. A static flag lets just the first copy do this
 * work. The order matters: the new record is in place before the save manager applies it, and a
 * false result from PresetGoals ends Awake before the lighting, the wipe and the log line. The
 * lighting values are set again from the scene-loaded handler, which is attached while the
 * component is enabled.
 */
#include "Game/Flow/PresetStateBootstrap.h"

#include <algorithm>

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Services/SaveManager.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
namespace
{
using namespace flow_texts;
using SceneManager = FenraEngine::SceneManagement::SceneManager;

constexpr int32_t kPresetGoalSet = 28;

PlayerData* NewPresetData()
{
    auto* data = orrery::New<PlayerData>();
    data->Construct();
    // These entries default to 1 in Construct, so the loop has to run after it.
    for (int32_t PlayerData::*entry : PlayerData::kSettingEntries)
        data->*entry = 0;
    data->coins = 12240;
    data->wingsuitUnlocked = 0;
    // This is kUnlockFlagA; kUnlockFlagB (entry004) keeps its default of 0, so just one of the two
    // unlocks is on.
    data->entry003 = 1;
    data->bestTotal = 5000;
    data->bestComboPoints = 3200;
    data->bestComboMultiplier = 3;
    data->bestDistance = 10000;
    data->goalSetIndex = kPresetGoalSet;
    data->signInState = -1;
    data->modeUnlocked0 = 1;
    data->modeUnlocked2 = 1;
    data->totalTime = 200;
    data->stat04 = 430;
    data->stat36 = 750;
    data->totalDistance = 75000;
    data->totalDescent = 40290;
    data->bestHeight = 50;
    data->stat11 = 432;
    data->noticeShown = 1;
    data->stat80 = 752;
    // With stat78 and stat79 left at 0, GetKind44Total gives 752 + 872 = 1624.
    data->stat81 = 872;
    return data;
}
}

void PresetStateBootstrap::Awake()
{
    Statics& statics = GetStatics();
    // A later copy leaves here before touching the record, the goals or the preferences, so
    // progress made since the first Awake is kept.
    if (statics.instanceExists)
    {
        Object::Destroy(get_gameObject());
        return;
    }
    Object::DontDestroyOnLoad(get_gameObject());
    statics.instanceExists = true;
    AppendTransitionPart();
    SaveManager* save = SaveManager::get_Instance();
    if (Live(save))
        save->syncEnabled = false;
    RunStats::GetStatics().data = NewPresetData();
    if (Live(save))
        save->ApplyLoadedData();
    if (!PresetGoals())
        return;
    ApplyLighting();
    if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
        lighting->setting = 2;
    FenraEngine::PlayerPrefs::DeleteAll();
    LogFlowDebug(kPresetApplied);
}

void PresetStateBootstrap::AppendTransitionPart()
{
    FenraEngine::GameObject* holder = FenraEngine::GameObject::Find(Text(kScreenTransitionObject));
    ScreenTransition* transition = Live(holder) ? holder->GetComponent<ScreenTransition>() : nullptr;
    if (!Live(transition))
        return;
    // The part fades this object's own element from 1 to 0 between times 4 and 5.
    auto* part = orrery::New<ScreenTransitionPart>();
    part->Construct();
    part->label = Text(kPresetTransitionPart);
    part->kind = ScreenTransitionPart::kRectAlpha;
    part->applyOnBegin = true;
    part->startTime = 4.0f;
    part->endTime = 5.0f;
    part->easeKind = 2;
    part->rect = GetComponent<FenraUI::Element>();
    part->valueFrom = 1.0f;
    part->valueTo = 0.0f;
    // The array has a fixed length, so a longer one is filled and swapped in. A missing array
    // counts as 0 parts, which also keeps the copy loop from reading it.
    const int32_t count = transition->parts == nullptr ? 0 : transition->parts->GetLength();
    auto* parts = orrery::ArrayOf<ScreenTransitionPart*>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*parts)[i] = (*transition->parts)[i];
    (*parts)[count] = part;
    transition->parts = parts;
}

bool PresetStateBootstrap::PresetGoals()
{
    GoalManager* manager = GoalManager::get_Instance();
    if (!Live(manager) || manager->levels == nullptr)
        return false;
    orrery::ArrayOf<GoalLevel*>& levels = *manager->levels;
    const int32_t n = levels.GetLength();
    // At most three levels get the preset text, and it is set before BuildSteps runs. This happens
    // even when the method later returns false.
    for (int32_t i = 0; i < std::min(n, 3); ++i)
        if (GoalLevel* level = levels[i]; level != nullptr)
        {
            level->stepText = Text(kPresetGoalText);
            level->BuildSteps();
        }
    if (n < 2)
        return false;
    const int32_t k = kPresetGoalSet % n;
    if (k == 0)
        return false;
    GoalLevel** first = &levels[0];
    // Three reversals rotate the array right by k in place. With n = 5, k is 28 % 5 = 3: 01234
    // becomes 43210, then 23410, then 23401. The old first level lands at index k, which equals
    // the record's goalSetIndex when n is above 28.
    std::reverse(first, first + n);
    std::reverse(first, first + k);
    std::reverse(first + k, first + n);
    return true;
}

void PresetStateBootstrap::ApplyLighting()
{
    LightingManager* lighting = LightingManager::get_Instance();
    if (!Live(lighting))
        return;
    lighting->weatherDuration = RandomizedFloat(true, 50.0f, 30.0f);
    lighting->weatherFadeTime = 30.0f;
}

SceneManager::LoadedHandler* PresetStateBootstrap::SceneLoadedHandler()
{
    // The handler is found by its registered name and parameter count, so renaming OnSceneLoaded
    // or changing its parameters must be matched here.
    return MethodDelegate<SceneManager::LoadedHandler>(this, "OnSceneLoaded", 2);
}

void PresetStateBootstrap::OnEnable()
{
    SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void PresetStateBootstrap::OnDisable()
{
    // This is a newly built delegate, not the object passed to add, so removal relies on delegates
    // matching by target and method.
    SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void PresetStateBootstrap::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    ApplyLighting();
}
}
