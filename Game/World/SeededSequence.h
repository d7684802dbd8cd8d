#pragma once

// Reproducible terrain: while a seeded sequence is enabled in the scene, the
// segment list and the terrain manager read the values it generated from its
// seed, in turn, instead of drawing random numbers. It also plays an
// automated sequence of zones, one entry each time the terrain manager
// signals that it needs more ground.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Game/World/TerrainSegment.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace Game
{
class TerrainManager;

class SequenceValue : public orrery::Object
{
public:
    // A ZoneSettings asset or a TerrainZone.
    FenraEngine::Object* item;
    // The stretch of x a terrain zone stays current; 0 lets the zone choose.
    float length;
};

class SeededSequence : public Singleton<SeededSequence>
{
public:
    struct Statics
    {
        // Seeded values replace random draws.
        bool seededValuesOn;
    };

    bool loopSequence;
    int32_t seed;
    int32_t randomArrayQuantity;
    orrery::List<SequenceValue*>* entries;
    orrery::ArrayOf<float>* values;
    orrery::ArrayOf<FenraEngine::Vector2>* pairs;
    int32_t valueCursor;
    int32_t zoneCursor;
    int32_t pairCursor;
    int32_t startEntry;
    int32_t currentEntry;
    bool waiting;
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
