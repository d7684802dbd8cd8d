#pragma once

// Registration tables of the generated world's classes, listed by the game's assembly.

#include "Game/Util/InspectorActions.h"
#include "Game/World/MeshAnimator.h"
#include "Game/World/PoolItemSettings.h"
#include "Platform/Orrery/Registration.h"

namespace Game::world_tables
{
inline constexpr orrery::FieldDefinition kPoolItemSettingsFields[] = {
    ORRERY_FIELD(PoolItemSettings, poolSize), ORRERY_FIELD(PoolItemSettings, offset),
    ORRERY_FIELD(PoolItemSettings, width), ORRERY_FIELD(PoolItemSettings, keepActive)};
inline constexpr orrery::FieldDefinition kItemPlacementFields[] = {
    ORRERY_FIELD(ItemPlacement, item),     ORRERY_FIELD(ItemPlacement, prefab),   ORRERY_FIELD(ItemPlacement, action),
    ORRERY_FIELD(ItemPlacement, position), ORRERY_FIELD(ItemPlacement, rotation)};
inline constexpr orrery::FieldDefinition kMeshAnimatorFields[] = {ORRERY_FIELD(MeshAnimator, playing),
                                                                  ORRERY_FIELD(MeshAnimator, origin),
                                                                  ORRERY_FIELD(MeshAnimator, timing)};
inline constexpr orrery::MethodDefinition kMeshAnimatorMethods[] = {ORRERY_METHOD(MeshAnimator, Play)};
}

#define GAME_WORLD_CLASSES                                                                                           \
    {.namespaceName = "", .name = "PoolItemSettings", ORRERY_CLASS(PoolItemSettings),                                \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = world_tables::kPoolItemSettingsFields},     \
        {.namespaceName = "", .name = "MeshAnimator", ORRERY_CLASS(MeshAnimator),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = world_tables::kMeshAnimatorFields,     \
         .methods = world_tables::kMeshAnimatorMethods},                                                             \
    {                                                                                                                \
        .namespaceName = "", .name = "ItemPlacement", ORRERY_CLASS(ItemPlacement),                                   \
        .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                     \
        .fields = world_tables::kItemPlacementFields                                                                 \
    }
