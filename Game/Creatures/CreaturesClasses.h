#pragma once

// Registration tables of the creatures' classes, listed by the game's assembly.

#include "Game/Creatures/FlockMember.h"
#include "Game/Creatures/LemurCoinThrow.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/PerchRegistry.h"
#include "Game/Creatures/ViewBounds.h"
#include "Platform/Orrery/Registration.h"

namespace Game::creature_tables
{
inline constexpr orrery::FieldDefinition kFlockMemberFields[] = {
    ORRERY_FIELD(FlockMember, stateFlag), ORRERY_FIELD(FlockMember, markerScale), ORRERY_FIELD(FlockMember, tint),
    ORRERY_FIELD(FlockMember, secondFlag),
    ORRERY_FIELD(FlockMember, cachedTransform, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
inline constexpr orrery::MethodDefinition kFlockMemberMethods[] = {
    ORRERY_CONSTRUCTOR(FlockMember, Construct), ORRERY_METHOD(FlockMember, GetTargetPosition),
    ORRERY_METHOD(FlockMember, Awake),          ORRERY_METHOD(FlockMember, OnEnable),
    ORRERY_METHOD(FlockMember, OnDisable),      ORRERY_METHOD(FlockMember, OnDrawGizmos)};
inline constexpr orrery::FieldDefinition kLemurSpawnerFields[] = {
    ORRERY_FIELD(LemurSpawner, nextSpawnX), ORRERY_FIELD(LemurSpawner, firstSpawnOffset),
    ORRERY_FIELD(LemurSpawner, deliveryX), ORRERY_FIELD(LemurSpawner, escortSequences)};
inline constexpr orrery::MethodDefinition kLemurSpawnerMethods[] = {ORRERY_METHOD(LemurSpawner, AllowsSequence)};
inline constexpr orrery::FieldDefinition kCoinThrowFields[] = {ORRERY_FIELD(LemurCoinThrow, active),
                                                               ORRERY_FIELD(LemurCoinThrow, companionValue)};
inline constexpr orrery::FieldDefinition kPerchRegistryFields[] = {ORRERY_FIELD(PerchRegistry, flyingCount)};
inline constexpr orrery::MethodDefinition kViewBoundsMethods[] = {ORRERY_METHOD(ViewBounds, Contains)};
}

#define GAME_CREATURES_CLASSES                                                                                       \
    {.namespaceName = "", .name = "FlockMember", ORRERY_CLASS(FlockMember),                                          \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = creature_tables::kFlockMemberFields,        \
     .methods = creature_tables::kFlockMemberMethods},                                                               \
        {.namespaceName = "", .name = "LemurCoinThrow", ORRERY_CLASS(LemurCoinThrow),                                \
         .parent = &orrery::ClassOf<Singleton<LemurCoinThrow>>, .fields = creature_tables::kCoinThrowFields},        \
        {.namespaceName = "", .name = "PerchRegistry", ORRERY_CLASS(PerchRegistry),                                  \
         .parent = &orrery::ClassOf<Singleton<PerchRegistry>>, .fields = creature_tables::kPerchRegistryFields},     \
    {                                                                                                                \
        .namespaceName = "", .name = "LemurSpawner", ORRERY_CLASS(LemurSpawner),                                     \
        .parent = &orrery::ClassOf<Singleton<LemurSpawner>>, .fields = creature_tables::kLemurSpawnerFields,         \
        .methods = creature_tables::kLemurSpawnerMethods                                                             \
    },                                                                                                               \
    {                                                                                                                \
        .namespaceName = "", .name = "ViewBounds", ORRERY_CLASS(ViewBounds),                                         \
        .parent = &orrery::ClassOf<orrery::Object>, .methods = creature_tables::kViewBoundsMethods                   \
    }
