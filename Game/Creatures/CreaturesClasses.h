#pragma once

// Registration tables of the creatures' classes, listed by the game's assembly.

#include "Game/Creatures/LemurSpawner.h"
#include "Platform/Orrery/Registration.h"

namespace Game::creatures_tables
{
inline constexpr orrery::FieldDefinition kLemurSpawnerFields[] = {
    ORRERY_FIELD(LemurSpawner, nextSpawnX), ORRERY_FIELD(LemurSpawner, firstSpawnOffset),
    ORRERY_FIELD(LemurSpawner, deliveryX), ORRERY_FIELD(LemurSpawner, escortSequences)};
inline constexpr orrery::MethodDefinition kLemurSpawnerMethods[] = {ORRERY_METHOD(LemurSpawner, AllowsSequence)};
}

#define GAME_CREATURES_CLASSES                                                                                       \
    {                                                                                                                \
        .namespaceName = "", .name = "LemurSpawner", ORRERY_CLASS(LemurSpawner),                                     \
        .parent = &orrery::ClassOf<Singleton<LemurSpawner>>, .fields = creatures_tables::kLemurSpawnerFields,        \
        .methods = creatures_tables::kLemurSpawnerMethods                                                            \
    }
