#pragma once

// Registration tables of the game's persistence and platform service classes, listed by the game's assembly.

#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Services/SaveManager.h"
#include "Platform/Orrery/Registration.h"

namespace Game::services_tables
{
using orrery::kFieldPrivate;
inline constexpr orrery::FieldDefinition kSaveFields[] = {
    ORRERY_FIELD(SaveManager, cloudSync), ORRERY_FIELD(SaveManager, saving), ORRERY_FIELD(SaveManager, skipStartupSync),
    ORRERY_FIELD(SaveManager, startupSyncs, kFieldPrivate), ORRERY_FIELD(SaveManager, dataApplied, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kSaveMethods[] = {ORRERY_CONSTRUCTOR(SaveManager, Construct)};
inline constexpr orrery::FieldDefinition kAnalyticsFields[] = {ORRERY_FIELD(AnalyticsEvents, achievementEvents, kFieldPrivate),
                                                               ORRERY_FIELD(AnalyticsEvents, lastAchievement, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kLeaderboardFields[] = {ORRERY_FIELD(LeaderboardManager, scoreLoads, kFieldPrivate)};
}

#define GAME_SERVICES_CLASSES                                                                                        \
    {.namespaceName = "", .name = "AnalyticsEvents", ORRERY_CLASS(AnalyticsEvents),                                  \
     .parent = &orrery::ClassOf<Singleton<AnalyticsEvents>>, .fields = services_tables::kAnalyticsFields},          \
        {.namespaceName = "", .name = "LeaderboardManager", ORRERY_CLASS(LeaderboardManager),                        \
         .parent = &orrery::ClassOf<Singleton<LeaderboardManager>>, .fields = services_tables::kLeaderboardFields}, \
    {                                                                                                                \
        .namespaceName = "", .name = "SaveManager", ORRERY_CLASS(SaveManager),                                       \
        .parent = &orrery::ClassOf<Singleton<SaveManager>>, .fields = services_tables::kSaveFields,                  \
        .methods = services_tables::kSaveMethods                                                                     \
    }
