/*
 * Runs the lemur companion as a cycle held in a few fields. A repeating check places a lemur
 * sequence once the camera has reached nextSpawnX, and sequencePlaced then blocks a second one.
 * Finding the lemur sets lemurFound, which lets the same check add escort sequences when the
 * player has reached deliveryX. Losing it clears both flags and picks a new nextSpawnX, which
 * opens the cycle again. Levels are taken in list order through levelIndex, and the last one
 * repeats when the list runs out.
 */
#include "Game/Creatures/LemurSpawner.h"

#include <algorithm>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/Lemur.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/UI/GameHUD.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/UIKit/Tweens.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
constexpr float kIndicatorFade = 1.5f;
constexpr float kIndicatorShownAlpha = 0.8f;

// The object must be active before the tween starts, or the fade in could not be seen. Hiding only
// starts a fade to alpha 0; this function does not deactivate the object.
void FadeIndicator(bool shown)
{
    GameHUD* hud = GameHUD::get_Instance();
    if (!Live(hud) || !Live(hud->companionIndicator))
        return;
    if (shown)
        hud->companionIndicator->SetActive(true);
    FenraUI::AlphaTween::Begin(hud->companionIndicator, kIndicatorFade, shown ? kIndicatorShownAlpha : 0.0f);
}
}

void LemurSpawner::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void LemurSpawner::CountStat(StatKind kind)
{
    auto* counter = orrery::New<StatCounter>();
    counter->Construct();
    counter->kind = kind;
    counter->scope = kStatScopeRun;
    counter->Add(1);
}

void LemurSpawner::Start()
{
    levelIndex = 0;
    // The first check comes one checkInterval after the start, not at once: with the default, at
    // 2, 4 and 6 seconds.
    InvokeRepeating(Text(creature_texts::kLemurCheckMethod), checkInterval, checkInterval);
}

// The transform is cached and looked up again once it is no longer live. The main camera is tried
// first and the camera controller is the fallback. With neither, the result is not live, so
// callers test it before use.
FenraEngine::Transform* LemurSpawner::CameraTransform()
{
    if (!Live(cameraTransform))
        if (FenraEngine::Camera* camera = FenraEngine::Camera::get_main(); Live(camera))
            cameraTransform = camera->get_transform();
    if (!Live(cameraTransform))
        if (CameraController* controller = CameraController::get_Instance(); Live(controller))
            cameraTransform = controller->get_transform();
    return cameraTransform;
}

float LemurSpawner::CameraX()
{
    FenraEngine::Transform* camera = CameraTransform();
    return Live(camera) ? camera->get_position().x : 0.0f;
}

float LemurSpawner::TerrainEndX()
{
    TerrainSegmentList* segments = TerrainManager::get_segments();
    return segments != nullptr ? segments->lastEndX : 0.0f;
}

// Only the upper end is capped, so the index must not be negative: with 3 levels, index 5 gives
// the level at 2. A missing or empty list gives null.
LemurLevel* LemurSpawner::LevelAt(int32_t index)
{
    const int32_t count = levels != nullptr ? levels->GetLength() : 0;
    if (count == 0)
        return nullptr;
    return (*levels)[std::min(index, count - 1)];
}

void LemurSpawner::CheckSpawn()
{
    if (!spawnEnabled)
        return;
    GameController* controller = GameController::get_Instance();
    if (Live(controller) && controller->zenMode)
        return;
    GameModeList* modes = GameModeList::get_Instance();
    GoalManager* goals = GoalManager::get_Instance();
    // sequencePlaced stays set from the placing until OnLemurLost, so one lemur at a time is under
    // way however often the check runs.
    if (!sequencePlaced && !(Live(modes) && modes->AnyQueuedRunMode()) &&
        GameController::GetStatics().state == GameController::kPlaying && CameraX() >= nextSpawnX &&
        Live(goals) && goals->GetOverallProgress() >= minGoals)
        SpawnLemurSequence();
    PlayerController* player = PlayerController::get_Instance();
    // No flag records that an escort sequence was placed, so each check adds another while these
    // conditions hold.
    if (lemurFound && Live(player) && player->get_transform()->get_position().x >= deliveryX &&
        !TerrainManager::HasChasm())
        SpawnEscortSequence();
}

LemurLevel* LemurSpawner::NextLevel()
{
    const int32_t count = levels != nullptr ? levels->GetLength() : 0;
    if (count == 0)
    {
        FenraEngine::Debug::LogWarning(Text(creature_texts::kLemurNoLevels));
        return nullptr;
    }
    const int32_t index = std::min(levelIndex, count - 1);
    LemurLevel* level = (*levels)[index];
    if (Live(lemurMaterial))
        lemurMaterial->SetColor(Text(creature_texts::kLemurLevelColor), level->color);
    // Stored from the capped index, so it never passes the list's length: with 3 levels it goes 1,
    // 2, 3 and then stays at 3.
    levelIndex = index + 1;
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    arguments->Data()[0] = orrery::Box(FenraEngine::Time::get_time());
    arguments->Data()[1] = orrery::Box(index);
    LogFlowDebug(orrery::FormatComposite(creature_texts::kLemurLevelLog, arguments)->ToUtf8());
    return level;
}

// Reads through LevelAt and leaves levelIndex alone, so repeated calls do not use up levels as
// NextLevel does.
void LemurSpawner::ApplyCurrentLevel()
{
    LemurLevel* level = LevelAt(levelIndex);
    if (level == nullptr)
        return;
    if (Live(currentLemur))
        currentLemur->level = level;
    if (Live(lemurMaterial))
        lemurMaterial->SetColor(Text(creature_texts::kLemurAppliedColor), level->color);
}

void LemurSpawner::SpawnLemurSequence()
{
    const int32_t count = lemurSequences != nullptr ? lemurSequences->GetLength() : 0;
    TerrainManager* terrain = TerrainManager::get_Instance();
    // Tested before NextLevel, so a failed attempt uses up no level and leaves sequencePlaced
    // false; the next check can try again.
    if (count == 0 || !Live(terrain))
    {
        FenraEngine::Debug::LogWarning(Text(creature_texts::kLemurNoSequences));
        return;
    }
    currentLevel = NextLevel();
    sequencePlaced = true;
    terrain->PlaceCustomSequence((*lemurSequences)[FenraEngine::Random::Range(0, count)]);
    LemurLevel* delivery = LevelAt(levelIndex);
    // Counted from the terrain's end as it stands after the placing call: an end at 500 and a
    // distance of 300 give 800. Without a level the delivery point is the end itself.
    deliveryX = TerrainEndX() + (delivery != nullptr ? delivery->deliveryDistance : 0.0f);
}

void LemurSpawner::SpawnEscortSequence()
{
    const int32_t count = escortSequences != nullptr ? escortSequences->get_Count() : 0;
    TerrainManager* terrain = TerrainManager::get_Instance();
    if (count == 0 || !Live(terrain))
    {
        FenraEngine::Debug::LogWarning(Text(creature_texts::kLemurNoSequences));
        return;
    }
    terrain->PlaceCustomSequence(escortSequences->get_Item(FenraEngine::Random::Range(0, count)));
}

bool LemurSpawner::AllowsSequence(CustomSequence* sequence)
{
    FenraEngine::Transform* camera = CameraTransform();
    if (!Live(camera) || camera->get_position().x > deliveryX)
        return false;
    // Without an escort list no sequence counts as an escort sequence, so the camera test alone
    // decides.
    return escortSequences == nullptr || !escortSequences->Contains(sequence);
}

void LemurSpawner::OnLemurFound()
{
    lemurFound = true;
    FadeIndicator(true);
    PostLemurSound(creature_texts::kLemurFoundLog, creature_texts::kLemurFoundEvent, get_gameObject());
    if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores))
        scores->AddScoreEvent(foundScore, false);
}

void LemurSpawner::OnLemurLost()
{
    // The reset comes before the state test, so a lemur lost outside play still frees the spawner
    // for the next one. Only the sound, the statistic and the score are left out then.
    sequencePlaced = false;
    lemurFound = false;
    FadeIndicator(false);
    // The gap is measured from the end of the generated terrain, not from the camera: an end at
    // 1200 and a sample of 300 hold the next lemur back until the camera reaches 1500.
    nextSpawnX = TerrainEndX() + spawnSpacing.Sample();
    deliveryX = 0.0f;
    if (GameController::GetStatics().state != GameController::kPlaying)
        return;
    PostLemurSound(creature_texts::kLemurLostLog, creature_texts::kLemurLostEvent, get_gameObject());
    CountStat(kLostStat);
    if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores))
        scores->AddScoreEvent(lostScore, false);
}
}
