#include "Game/Services/LeaderboardManager.h"

#include <algorithm>

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/UI/DistanceMarkers.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/ModeUnlockPopups.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
using namespace FenraEngine::SocialPlatforms;

constexpr const char* kScoreBoardId = "fenra.sundrow.total";
constexpr const char* kDistanceBoardId = "fenra.sundrow.distance";
constexpr const char* kThirdBoardId = "fenra.sundrow.combo";
constexpr const char* kScoreBoardFailed = "Leaderboards: the score board's entries could not be loaded";
constexpr const char* kDistanceBoardFailed = "Leaderboards: the distance board's entries could not be loaded";

// A delegate of a static method of the manager, made once and kept.
BoolCallback* KeptCallback(BoolCallback*& slot, const char* method)
{
    if (slot == nullptr)
        slot = static_cast<BoolCallback*>(orrery::Delegate::Create(
            orrery::ClassOf<BoolCallback>(), nullptr,
            orrery::FindMethodInHierarchy(orrery::ClassOf<LeaderboardManager>(), method, 1)));
    return slot;
}

bool InMenuWithCharacters()
{
    const int32_t state = GameController::GetStatics().state;
    return state == GameController::kPaused || state == GameController::kPagedMenu;
}

void RefreshMenuLeaderboard()
{
    if (MenuPages* pages = Live(MenuPages::get_Instance()))
        pages->RefreshLeaderboard();
}

SocialBoard* NewBoard(orrery::String* id)
{
    SocialBoard* board = SocialApi::CreateLeaderboard();
    board->set_id(id);
    board->set_userScope(static_cast<BoardUserScope>(1));
    board->set_timeScope(static_cast<BoardTimeScope>(2));
    return board;
}
}

LeaderboardManager::Statics& LeaderboardManager::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<LeaderboardManager>());
    if (statics.profiles == nullptr)
    {
        statics.profiles = orrery::List<SocialPlayerProfile*>::New();
        statics.scoreBoardId = orrery::String::New(kScoreBoardId);
        statics.distanceBoardId = orrery::String::New(kDistanceBoardId);
        statics.thirdBoardId = orrery::String::New(kThirdBoardId);
    }
    return statics;
}

void LeaderboardManager::LoadScores()
{
    if (!SocialApi::get_localUser()->get_authenticated())
        return RefreshMenuLeaderboard();
    Statics& statics = GetStatics();
    if (statics.runsUnreported)
    {
        statics.runsUnreported = false;
        ReportScore(statics.scoreBoardId, statics.unreportedScore);
        ReportScore(statics.distanceBoardId, statics.unreportedDistance);
        ReportScore(statics.thirdBoardId, statics.unreportedThird);
    }
    statics.scoreBoard = NewBoard(statics.scoreBoardId);
    statics.scoreBoard->LoadScores(KeptCallback(statics.scoreBoardLoaded, "OnScoreBoardLoaded"));
    statics.distanceBoard = NewBoard(statics.distanceBoardId);
    statics.distanceBoard->LoadScores(KeptCallback(statics.distanceBoardLoaded, "OnDistanceBoardLoaded"));
}

void LeaderboardManager::OnScoreBoardLoaded(bool success)
{
    if (!success)
        return FenraEngine::Debug::LogWarning(orrery::String::New(kScoreBoardFailed));
    if (InMenuWithCharacters())
        RefreshMenuLeaderboard();
    LoadProfiles(GetStatics().scoreBoard->get_scores());
}

void LeaderboardManager::OnDistanceBoardLoaded(bool success)
{
    if (!success)
        return FenraEngine::Debug::LogWarning(orrery::String::New(kDistanceBoardFailed));
    LoadProfiles(GetStatics().distanceBoard->get_scores());
    if (DistanceMarkers* markers = Live(DistanceMarkers::get_Instance()))
        markers->ShowLeaderboardMarkers();
}

void LeaderboardManager::LoadProfiles(orrery::ArrayOf<SocialScore*>* scores)
{
    if (scores == nullptr || scores->GetLength() == 0)
        return;
    const int32_t count = std::min(scores->GetLength(), kProfilesLoaded);
    auto* ids = orrery::ArrayOf<orrery::String*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*ids)[i] = (*scores)[i]->get_userID();
    SocialApi::LoadUsers(ids, static_cast<ProfilesCallback*>(orrery::Delegate::Create(
                                  orrery::ClassOf<ProfilesCallback>(), nullptr,
                                  orrery::FindMethodInHierarchy(orrery::ClassOf<LeaderboardManager>(), "OnProfilesLoaded", 1))));
}

void LeaderboardManager::OnProfilesLoaded(orrery::ArrayOf<SocialPlayerProfile*>* profiles)
{
    orrery::List<SocialPlayerProfile*>* cache = GetStatics().profiles;
    if (profiles != nullptr)
        for (SocialPlayerProfile* profile : *profiles)
        {
            if (profile == nullptr)
                continue;
            int32_t found = -1;
            for (int32_t i = 0; i < cache->get_Count() && found < 0; ++i)
                if (orrery::String::Equal(cache->get_Item(i)->get_id(), profile->get_id()))
                    found = i;
            if (found >= 0)
                cache->set_Item(found, profile);
            else
                cache->Add(profile);
        }
    if (InMenuWithCharacters())
        RefreshMenuLeaderboard();
    ModeUnlockPopups* popups = Live(ModeUnlockPopups::get_Instance());
    GameModeList* modes = Live(GameModeList::get_Instance());
    GameMode* first = modes != nullptr ? modes->GetByKind(0) : nullptr;
    GameController* controller = Live(GameController::get_Instance());
    if (popups != nullptr && Live(first) && first->IsUnlocked() && (controller == nullptr || !controller->zenMode))
        popups->ShowNext();
}

SocialPlayerProfile* LeaderboardManager::FindEntry(orrery::String* userId)
{
    for (SocialPlayerProfile* profile : *GetStatics().profiles)
        if (orrery::String::Equal(profile->get_id(), userId))
            return profile;
    return nullptr;
}

FenraEngine::Texture2D* LeaderboardManager::GetDefaultPicture()
{
    LeaderboardManager* manager = Live(get_Instance());
    return manager != nullptr ? manager->defaultPicture : nullptr;
}

void LeaderboardManager::ReportScores(int32_t score, int32_t distance, int32_t third)
{
    Statics& statics = GetStatics();
    if (!AchievementManager::IsAuthenticated())
    {
        // A board keeps each player's best: the best of the runs stands for them all.
        const bool first = !statics.runsUnreported;
        statics.unreportedScore = first ? score : std::max(statics.unreportedScore, score);
        statics.unreportedDistance = first ? distance : std::max(statics.unreportedDistance, distance);
        statics.unreportedThird = first ? third : std::max(statics.unreportedThird, third);
        statics.runsUnreported = true;
        return;
    }
    ReportScore(statics.scoreBoardId, score);
    ReportScore(statics.distanceBoardId, distance);
    ReportScore(statics.thirdBoardId, third);
}

void LeaderboardManager::ReportScore(orrery::String* boardId, int32_t value)
{
    if (!AchievementManager::IsAuthenticated())
        return;
    SocialApi::ReportScore(static_cast<int64_t>(value), boardId, KeptCallback(GetStatics().scoreReported, "OnScoreReported"));
}

void LeaderboardManager::OnScoreReported(bool) {}

void LeaderboardManager::ShowLeaderboardUI()
{
    SocialApi::ShowLeaderboardUI();
}
}
