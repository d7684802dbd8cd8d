#pragma once

// Registration tables of the player's classes, listed by the game's assembly.

#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Platform/Orrery/Registration.h"

namespace Game::player_tables
{
inline constexpr orrery::FieldDefinition kCharacterSetFields[] = {ORRERY_FIELD(CharacterSet, currentIndex),
                                                                  ORRERY_FIELD(CharacterSet, currentId)};
inline constexpr orrery::MethodDefinition kCharacterSetMethods[] = {ORRERY_METHOD(CharacterSet, GetCurrentIndex)};
}

#define GAME_PLAYER_CLASSES                                                                                          \
    {.namespaceName = "", .name = "PlayerController", ORRERY_CLASS(PlayerController),                                \
     .parent = &orrery::ClassOf<Singleton<PlayerController>>},                                                       \
    {                                                                                                                \
        .namespaceName = "", .name = "CharacterSet", ORRERY_CLASS(CharacterSet),                                     \
        .parent = &orrery::ClassOf<Singleton<CharacterSet>>, .fields = player_tables::kCharacterSetFields,           \
        .methods = player_tables::kCharacterSetMethods                                                               \
    }
