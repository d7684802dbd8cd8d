/*
 * Makes the proximity trigger and its receiver interface known to the runtime. The trigger's entry
 * combines its content fields, its runtime state and its methods, while the interface's entry
 * carries only type flags. Both entries are needed, since the trigger checks its targets against
 * the interface's class when it wakes.
 */
#pragma once

// Registration tables of the player proximity trigger and its receiver interface, listed by the game's assembly.

#include "Game/World/ProximityTrigger.h"
#include "Platform/Orrery/Registration.h"

namespace Game::proximity_tables
{
using orrery::kFieldPublic;
// The trigger's state members are public in C++, so they are marked public here and explicitly
// kept out of serialization.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

// Content settings come from the class's own list; the rest is state that Construct, Awake and
// OnEnable set up or Update changes.
inline constexpr auto kTriggerFields = WithContentFields(PlayerProximityTrigger::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayerProximityTrigger, receivers, kRuntime),
    ORRERY_FIELD(PlayerProximityTrigger, entered, kRuntime),
    ORRERY_FIELD(PlayerProximityTrigger, stayed, kRuntime),
    ORRERY_FIELD(PlayerProximityTrigger, frameCounter, kRuntime),
    ORRERY_FIELD(PlayerProximityTrigger, active, kRuntime),
    ORRERY_FIELD(PlayerProximityTrigger, cachedTransform, kRuntime),
    ORRERY_FIELD(PlayerProximityTrigger, playerTransform, kRuntime),
    ORRERY_FIELD(PlayerProximityTrigger, cachedGameObject, kRuntime)});
// The private helpers PlayerInside, Send and WarnMissing are left out, so only C++ code can reach
// them.
inline constexpr orrery::MethodDefinition kTriggerMethods[] = {
    ORRERY_CONSTRUCTOR(PlayerProximityTrigger, Construct), ORRERY_METHOD(PlayerProximityTrigger, Awake),
    ORRERY_METHOD(PlayerProximityTrigger, OnEnable),       ORRERY_METHOD(PlayerProximityTrigger, OnDisable),
    ORRERY_METHOD(PlayerProximityTrigger, Update),         ORRERY_METHOD(PlayerProximityTrigger, OnDrawGizmos),
    ORRERY_METHOD(PlayerProximityTrigger, SendEnter),      ORRERY_METHOD(PlayerProximityTrigger, SendStay),
    ORRERY_METHOD(PlayerProximityTrigger, SendExit)};
}

// The interface has no method table: handlers are looked up by name on each receiver's class, not
// through this entry.
#define GAME_WORLD_PROXIMITY_CLASSES                                                                                  \
    {.namespaceName = "", .name = "ProximityReceiver", ORRERY_CLASS(ProximityReceiver),                               \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract},                        \
        {.namespaceName = "", .name = "PlayerProximityTrigger", ORRERY_CLASS(PlayerProximityTrigger),                 \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = proximity_tables::kTriggerFields,       \
         .methods = proximity_tables::kTriggerMethods}
