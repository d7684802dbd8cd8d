#pragma once

// Decides when a lemur companion is placed in a run and how demanding each
// one is: it places a terrain sequence that holds a lemur, restricts the
// terrain to escort sequences while the lemur is escorted, keeps adding them
// past the delivery point until a chasm is generated, and reacts when the
// lemur is found or lost. Each lemur takes the next level of the list.

#include <cstdint>

#include "Game/Creatures/LemurLevel.h"
#include "Game/Flow/CustomSequence.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
class Lemur;
class ScoreEvent;

class LemurSpawner : public Singleton<LemurSpawner>
{
public:
    // The run statistics' kinds of lemurs found and lost.
    static constexpr StatKind kFoundStat = 7;
    static constexpr StatKind kLostStat = 8;

#define GAME_LEMUR_SPAWNER_FIELDS(FIELD)                                                         \
    FIELD(ScoreEvent*, foundScore, nullptr)                                                      \
    FIELD(ScoreEvent*, lostScore, nullptr)                                                       \
    FIELD(bool, spawnEnabled, true)                                                              \
    FIELD(orrery::ArrayOf<LemurLevel*>*, levels, nullptr)                                        \
    FIELD(orrery::ArrayOf<CustomSequence*>*, lemurSequences, nullptr)                            \
    FIELD(orrery::List<CustomSequence*>*, escortSequences, orrery::List<CustomSequence*>::New()) \
    FIELD(int32_t, minGoals, 6)                                                                  \
    FIELD(RandomizedFloat, spawnSpacing, {})                                                     \
    /* Past a run's start x; the terrain manager sets nextSpawnX from it. */                     \
    FIELD(float, firstSpawnOffset, 0.0f)                                                         \
    FIELD(float, checkInterval, 2.0f)                                                            \
    FIELD(FenraEngine::Material*, lemurMaterial, nullptr)
    GAME_CONTENT_FIELDS(LemurSpawner, GAME_LEMUR_SPAWNER_FIELDS)

    bool sequencePlaced;
    bool lemurFound;
    Lemur* currentLemur;
    int32_t levelIndex;
    LemurLevel* currentLevel;
    float nextSpawnX;
    // 0 while no lemur is escorted.
    float deliveryX;
    FenraEngine::Transform* cameraTransform;

    void Start();
    void CheckSpawn();
    // The level at levelIndex (the last one past the end), the material tinted; levelIndex moves past it.
    LemurLevel* NextLevel();
    void ApplyCurrentLevel();
    void SpawnLemurSequence();
    void SpawnEscortSequence();
    // True while the camera is at or before deliveryX for a sequence that is not an escort sequence.
    bool AllowsSequence(CustomSequence* sequence);
    void OnLemurFound();
    void OnLemurLost();
    // One more in the current run and in the lifetime totals.
    static void CountStat(StatKind kind);

    void Construct();

private:
    FenraEngine::Transform* CameraTransform();
    float CameraX();
    LemurLevel* LevelAt(int32_t index);
    static float TerrainEndX();
};
}
