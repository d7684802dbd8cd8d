#pragma once

// The statistics service: the current run's record and the persistent player
// data. While a run is played it samples the player every `sampleInterval`
// seconds of game time (time, distance, descent, maxima); at the end of the
// run it folds the run into the lifetime totals, updates the bests and hands
// the results to analytics, leaderboards, the HUD and the save manager. Its
// transform is the default parent of the built child objects, and its
// profile value places the terrain's sequences.
//
// The player data is held statically, so that it outlives the reloads of the
// game scene; the save manager replaces it when it loads or resets the data.

#include <cstdint>

#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunRecord.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class PlayerController;

class RunStats : public Singleton<RunStats>
{
public:
    struct Statics
    {
        PlayerData* data;
    };
#define GAME_RUN_STATS_FIELDS(FIELD)                 \
    FIELD(RunRecord*, run, orrery::New<RunRecord>()) \
    FIELD(float, sampleInterval, 0.2f)               \
    FIELD(int32_t, chainCount, 0)                    \
    FIELD(int32_t, profileValue, 0)                  \
    FIELD(int32_t, magnetLevel, 0)
    GAME_CONTENT_FIELDS(RunStats, GAME_RUN_STATS_FIELDS)
    bool sampling;
    int32_t lastStat10;
    PlayerController* player;
    FenraEngine::Transform* playerTransform;
    int32_t finishedRuns;

    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<RunStats>()); }
    // The player data, a new record with the defaults until the save manager sets one.
    static PlayerData* GetData();

    void Start() { Initialize(); }
    // A collected coin: one more in the run's record and in the player's total.
    void AddCollectedItem();
    void OnEnable();
    void OnDisable();
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);
    void Initialize();
    void StartSampling();
    void StopSampling();
    void Sample();
    void FinishRun();

    void Construct();

private:
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};
}
