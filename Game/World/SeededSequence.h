#pragma once

// Reproducible terrain: while a seeded sequence is enabled in the scene, the
// segment list and the terrain manager read the values it generated from its
// seed, in turn, instead of drawing random numbers. It also plays an
// automated sequence of zones, one entry each time the terrain manager
// signals that it needs more ground.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/World/TerrainSegment.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace Game
{
class TerrainManager;

class SequenceValue : public orrery::Object
{
public:
#define GAME_SEQUENCE_VALUE_FIELDS(FIELD)                                        \
    /* A ZoneSettings asset or a TerrainZone. */                                 \
    FIELD(FenraEngine::Object*, item, nullptr)                                   \
    /* The stretch of x a terrain zone stays current; 0 lets the zone choose. */ \
    FIELD(float, length, 0.0f)
    GAME_CONTENT_FIELDS(SequenceValue, GAME_SEQUENCE_VALUE_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class SeededSequence : public Singleton<SeededSequence>
{
public:
    struct Statics
    {
        // Seeded values replace random draws.
        bool seededValuesOn;
    };

#define GAME_SEEDED_SEQUENCE_FIELDS(FIELD)                                             \
    FIELD(bool, loopSequence, true)                                                    \
    FIELD(int32_t, seed, 100)                                                          \
    FIELD(int32_t, randomArrayQuantity, 50)                                            \
    FIELD(orrery::List<SequenceValue*>*, entries, orrery::List<SequenceValue*>::New()) \
    FIELD(orrery::ArrayOf<float>*, values, nullptr)                                    \
    FIELD(orrery::ArrayOf<FenraEngine::Vector2>*, pairs, nullptr)                      \
    FIELD(int32_t, startEntry, 0)                                                      \
    FIELD(int32_t, currentEntry, 0)                                                    \
    FIELD(bool, waiting, true)
    GAME_CONTENT_FIELDS(SeededSequence, GAME_SEEDED_SEQUENCE_FIELDS)
    int32_t valueCursor;
    int32_t zoneCursor;
    int32_t pairCursor;
    TerrainManager* terrain;

    void Construct();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();

    void GenerateValues();
    float NextZoneLength();
    int32_t NextZoneIndex();
    FenraEngine::Vector2 NextPair();
    void Advance();
    orrery::Enumerator PlaySequence();

    void AddEntry() { AddEntry(nullptr); }
    void AddEntry(FenraEngine::Object* item);
    void RemoveEntry(int32_t index);
    // Over every zone's templates in order; null (logged) when none bears the name.
    static SegmentTemplate* FindTemplate(orrery::String* name);

    static bool get_SeededValuesOn();

private:
    static Statics& GetSequenceStatics();
    FenraEngine::Events::FenraAction<>* AdvanceHandler();
    void PlaceEntry(SequenceValue* entry);
};
}
