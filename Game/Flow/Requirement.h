#pragma once

// A condition on the live game that a goal's progress and its named triggers
// wait for: the rider's state, height, speed, position or surface, the boost,
// the companion, the character, the zone, the time of day, the weather, the
// run time, the biome or the birds in flight.

#include <cstdint>

#include "Game/Util/ContentFields.h"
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
#define GAME_REQUIREMENT_FIELDS(FIELD)                                               \
    FIELD(int32_t, kind, 0)                                                          \
    FIELD(orrery::ArrayOf<int32_t>*, states, orrery::ArrayOf<int32_t>::New(1))       \
    FIELD(orrery::ArrayOf<int32_t>*, surfaceKinds, orrery::ArrayOf<int32_t>::New(1)) \
    FIELD(float, heightMin, 0.0f)                                                    \
    FIELD(float, heightMax, 0.0f)                                                    \
    FIELD(float, speedMin, 0.0f)                                                     \
    FIELD(float, speedMax, 0.0f)                                                     \
    FIELD(int32_t, distanceMin, 0)                                                   \
    FIELD(int32_t, distanceMax, 0)                                                   \
    FIELD(float, angleMin, 0.0f)                                                     \
    FIELD(float, angleMax, 0.0f)                                                     \
    FIELD(bool, nearGap, false)                                                      \
    FIELD(float, gapMargin, 0.0f)                                                    \
    FIELD(int32_t, effectIndex, 0)                                                   \
    FIELD(bool, effectOn, true)                                                      \
    FIELD(float, boostMin, 0.0f)                                                     \
    FIELD(float, boostMax, 0.0f)                                                     \
    /* Shown by the descriptions only. */                                            \
    FIELD(bool, throwExpected, false)                                                \
    FIELD(float, companionMin, 0.0f)                                                 \
    FIELD(float, companionMax, 0.0f)                                                 \
    FIELD(bool, boosting, false)                                                     \
    FIELD(int32_t, characterIndex, 0)                                                \
    FIELD(ItemZone*, zone, nullptr)                                                  \
    FIELD(bool, timeWraps, false)                                                    \
    FIELD(float, timeFrom, 0.0f)                                                     \
    FIELD(float, timeTo, 0.0f)                                                       \
    FIELD(float, runTimeMin, 0.0f)                                                   \
    FIELD(float, runTimeMax, 0.0f)                                                   \
    FIELD(int32_t, weatherIndex, 0)                                                  \
    FIELD(int32_t, pointKind, 0)                                                     \
    FIELD(Biome*, biome, nullptr)                                                    \
    /* Only the maximum is tested. */                                                \
    FIELD(int32_t, lifetimeSumMin, 0)                                                \
    FIELD(int32_t, lifetimeSumMax, 0)                                                \
    FIELD(int32_t, flyingMin, 0)                                                     \
    FIELD(int32_t, flyingMax, 0)
    GAME_CONTENT_FIELDS(Requirement, GAME_REQUIREMENT_FIELDS)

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
