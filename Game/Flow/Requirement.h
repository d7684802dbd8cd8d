#pragma once

// A condition on the live game that a goal's progress and its named triggers
// wait for: the rider's state, height, speed, position or surface, the boost,
// the companion, the character, the zone, the time of day, the weather, the
// run time, the biome or the birds in flight.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Xml.h"
#include "Runtime/Export/Core/EngineObject.h"

namespace Game
{
class Biome;
class ItemZone;

// Any value above kBirdsInFlight is never met.
enum RequirementKind : int32_t
{
    kPlayerState = 0,
    kHeightAboveGround = 1,
    kSpeed = 2,
    kDistance = 3,
    kBoardAngle = 4,
    kNearGap = 5,
    kEffectFlag = 6,
    kBoostLevel = 7,
    kCoinThrowActive = 8,
    kBoosting = 9,
    kCompanionValue = 10,
    kSelectedCharacter = 11,
    kCurrentItemZone = 12,
    kTimeOfDay = 13,
    kRunTime = 14,
    kWeather = 15,
    kOnSurface = 16,
    kActiveBiome = 17,
    kOnSurfaceKind = 18,
    kWallJumped = 19,
    kLifetimeSumBelow = 20,
    kBirdsInFlight = 21,
};

class Requirement : public orrery::Object
{
public:
    int32_t kind;
    orrery::ArrayOf<int32_t>* states;
    orrery::ArrayOf<int32_t>* surfaceKinds;
    float heightMin, heightMax;
    float speedMin, speedMax;
    int32_t distanceMin, distanceMax;
    float angleMin, angleMax;
    bool nearGap;
    float gapMargin;
    int32_t effectIndex;
    bool effectOn;
    float boostMin, boostMax;
    // Shown by the descriptions only.
    bool throwExpected;
    float companionMin, companionMax;
    bool boosting;
    int32_t characterIndex;
    ItemZone* zone;
    bool timeWraps;
    float timeFrom, timeTo;
    float runTimeMin, runTimeMax;
    int32_t weatherIndex;
    int32_t pointKind;
    Biome* biome;
    // Only the maximum is tested.
    int32_t lifetimeSumMin, lifetimeSumMax;
    int32_t flyingMin, flyingMax;

    void Construct();
    // A requirement whose object is absent, or whose index lies outside its table, is not met.
    bool IsMet();
    // In array order, stopping at the first that is not met; true for an empty or missing array.
    static bool AllMet(orrery::ArrayOf<Requirement*>* requirements);

    // What the requirement asks, for developers; empty for a kind with nothing to show.
    orrery::String* ToString() override;

    // The XML form (IXmlSerializable): one element, written and read back.
    // Reading starts at the reader's position: at the requirement's element,
    // or at an element wrapping it (a serializer's root), which it then consumes too.
    orrery::XmlSchema* GetSchema() { return nullptr; }
    void ReadXml(orrery::XmlReader* reader);
    void WriteXml(orrery::XmlWriter* writer);
    static void LogXmlError(orrery::XmlReader* reader, orrery::String* message);

private:
    void ReadElement(orrery::XmlReader* reader);
    void ReadListedValues(orrery::XmlReader* reader);
};
}
