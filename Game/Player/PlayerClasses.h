#pragma once

// Registration tables of the player's classes, listed by the game's assembly.

#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Flow/Goal.h"
#include "Game/Player/PathRecorder.h"
#include "Game/Player/PlayerController.h"
#include "Platform/Orrery/Registration.h"

namespace Game::player_tables
{
using orrery::kFieldPrivate;
inline constexpr orrery::FieldDefinition kGaugeFields[] = {ORRERY_FIELD(BoostGauge, active)};
inline constexpr orrery::FieldDefinition kPlayerFields[] = {
    ORRERY_FIELD(PlayerController, wingsuitUnlocked), ORRERY_FIELD(PlayerController, lookOptions, kFieldPrivate),
    ORRERY_FIELD(PlayerController, introPressDelay), ORRERY_FIELD(PlayerController, introHoldTime),
    ORRERY_FIELD(PlayerController, introFlights, kFieldPrivate), ORRERY_FIELD(PlayerController, state),
    ORRERY_FIELD(PlayerController, surfaceKind), ORRERY_FIELD(PlayerController, board),
    ORRERY_FIELD(PlayerController, speed), ORRERY_FIELD(PlayerController, overGap),
    ORRERY_FIELD(PlayerController, heightAboveGround), ORRERY_FIELD(PlayerController, boardAngle),
    ORRERY_FIELD(PlayerController, boomTimeLeft), ORRERY_FIELD(PlayerController, wallJumped),
    ORRERY_FIELD(PlayerController, effectSlots), ORRERY_FIELD(PlayerController, switchEffects, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kBoardFields[] = {ORRERY_FIELD(BoardController, boostLevel),
                                                           ORRERY_FIELD(BoardController, grindPoint),
                                                           ORRERY_FIELD(BoardController, surfaceFound)};
inline constexpr orrery::FieldDefinition kEffectSlotFields[] = {
    ORRERY_FIELD(EffectSlot, owner), ORRERY_FIELD(EffectSlot, color), ORRERY_FIELD(EffectSlot, intensity)};
inline constexpr orrery::MethodDefinition kEffectSlotMethods[] = {ORRERY_METHOD(EffectSlot, Release)};
inline constexpr orrery::MethodDefinition kPlayerMethods[] = {ORRERY_CONSTRUCTOR(PlayerController, Construct),
                                                             ORRERY_METHOD(PlayerController, MakeIntroFlightRoutine),
                                                             ORRERY_METHOD(PlayerController, FindNamedObject)};
inline constexpr orrery::FieldDefinition kRecorderFields[] = {ORRERY_FIELD(PathRecorder, recording, kFieldPrivate),
                                                             ORRERY_FIELD(PathRecorder, paused, kFieldPrivate),
                                                             ORRERY_FIELD(PathRecorder, saves, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kCharacterSetFields[] = {ORRERY_FIELD(CharacterSet, currentIndex),
                                                                  ORRERY_FIELD(CharacterSet, currentId),
                                                                  ORRERY_FIELD(CharacterSet, characters)};
inline constexpr orrery::FieldDefinition kCharacterStatsFields[] = {
    ORRERY_FIELD(CharacterStats, nameKey), ORRERY_FIELD(CharacterStats, textureName),
    ORRERY_FIELD(CharacterStats, unlockLevel), ORRERY_FIELD(CharacterStats, alternateUnlockLevel),
    ORRERY_FIELD(CharacterStats, unlockAchievement)};
inline constexpr orrery::MethodDefinition kCharacterStatsMethods[] = {ORRERY_METHOD(CharacterStats, GetUnlockLevel)};
inline constexpr orrery::FieldDefinition kCharacterFields[] = {ORRERY_FIELD(Character, stats)};
inline constexpr orrery::MethodDefinition kCharacterSetMethods[] = {ORRERY_METHOD(CharacterSet, GetCurrentIndex)};
}

#define GAME_PLAYER_CLASSES                                                                                          \
    {.namespaceName = "", .name = "BoostGauge", ORRERY_CLASS(BoostGauge),                                            \
     .parent = &orrery::ClassOf<Singleton<BoostGauge>>, .fields = player_tables::kGaugeFields},                      \
        {.namespaceName = "", .name = "BoardController", ORRERY_CLASS(BoardController),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = player_tables::kBoardFields},           \
        {.namespaceName = "", .name = "PlayerController", ORRERY_CLASS(PlayerController),                            \
         .parent = &orrery::ClassOf<Singleton<PlayerController>>, .fields = player_tables::kPlayerFields,            \
         .methods = player_tables::kPlayerMethods},                                                                  \
        {.namespaceName = "", .name = "EffectSlot", ORRERY_CLASS(EffectSlot), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = player_tables::kEffectSlotFields, \
         .methods = player_tables::kEffectSlotMethods},                                                              \
        {.namespaceName = "", .name = "PathRecorder", ORRERY_CLASS(PathRecorder),                                    \
         .parent = &orrery::ClassOf<Singleton<PathRecorder>>, .fields = player_tables::kRecorderFields},             \
        {.namespaceName = "", .name = "CharacterStats", ORRERY_CLASS(CharacterStats),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = player_tables::kCharacterStatsFields, \
         .methods = player_tables::kCharacterStatsMethods},                                                          \
        {.namespaceName = "", .name = "Character", ORRERY_CLASS(Character),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = player_tables::kCharacterFields},       \
    {                                                                                                                \
        .namespaceName = "", .name = "CharacterSet", ORRERY_CLASS(CharacterSet),                                     \
        .parent = &orrery::ClassOf<Singleton<CharacterSet>>, .fields = player_tables::kCharacterSetFields,           \
        .methods = player_tables::kCharacterSetMethods                                                               \
    }
