#pragma once

// One step of the game's progression: the level's goals and the order of
// biomes the world shows while it is current.

#include <cstdint>

#include "Game/Flow/Goal.h"
#include "Game/Util/ContentFields.h"

namespace Game
{
class Biome;
class BiomeArea;

class BiomeStep : public orrery::Object
{
public:
#define GAME_BIOME_STEP_FIELDS(FIELD)                                  \
    /* One of the five markers, or null. */                            \
    FIELD(orrery::String*, areaName, nullptr)                          \
    FIELD(bool, reached, false)                                        \
    /* Where the step's area begins; written by the biome list. */     \
    FIELD(float, switchX, 0.0f)                                        \
    /* The area drawn for the random marker; -1 when none is drawn. */ \
    FIELD(int32_t, cachedArea, -1)
    GAME_CONTENT_FIELDS(BiomeStep, GAME_BIOME_STEP_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GoalLevel : public FenraEngine::ScriptableObject
{
public:
#define GAME_GOAL_LEVEL_FIELDS(FIELD)                                                    \
    /* One character per step. */                                                        \
    FIELD(orrery::String*, stepText, nullptr)                                            \
    FIELD(int32_t, stepCursor, 0)                                                        \
    FIELD(orrery::ArrayOf<BiomeStep*>*, biomeSteps, orrery::ArrayOf<BiomeStep*>::New(0)) \
    FIELD(orrery::ArrayOf<Biome*>*, excludedAreas, orrery::ArrayOf<Biome*>::New(0))      \
    FIELD(orrery::ArrayOf<Goal*>*, goals, orrery::ArrayOf<Goal*>::New(3))
    GAME_CONTENT_FIELDS(GoalLevel, GAME_GOAL_LEVEL_FIELDS)

    void Construct();
    void BuildSteps();
    // The area index for the step at the cursor, which is handed back in
    // `step`; the continue marker and an unknown name leave the cursor there.
    int32_t NextStepArea(BiomeStep** step);
    void MarkPassedSteps();
    void ClearUnreachedSteps();
    void RewindToFirstUnreached();
    void ResetSteps();
    orrery::List<Biome*>* GetRequestedBiomes();
    orrery::List<CustomSequence*>* GetRequestedZones();
    FenraEngine::Object* GetFirstLinkedObject();
    orrery::List<BiomeArea*>* GetUnlockedAreas();
    void ResetSequences();
    bool AllComplete();
    int32_t GetLongestActiveTime();
};
}
