#pragma once

// Registration tables of the game's persistence and platform service classes, listed by the game's assembly.

#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Services/OnlineServicesClasses.h"
#include "Game/Services/SaveManager.h"
#include "Platform/Orrery/Registration.h"

namespace Game::services_tables
{
using orrery::kFieldPrivate;
inline constexpr orrery::FieldDefinition kSaveFields[] = {
    ORRERY_FIELD(SaveManager, cloudSync), ORRERY_FIELD(SaveManager, saving), ORRERY_FIELD(SaveManager, skipStartupSync),
    ORRERY_FIELD(SaveManager, startupSyncs, kFieldPrivate), ORRERY_FIELD(SaveManager, dataApplied, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kSaveMethods[] = {
    ORRERY_CONSTRUCTOR(SaveManager, Construct), ORRERY_METHOD(SaveManager, HasSavedData), ORRERY_METHOD(SaveManager, Save),
    ORRERY_METHOD(SaveManager, LoadData), ORRERY_METHOD(SaveManager, ResetData)};
inline constexpr orrery::FieldDefinition kLeaderboardFields[] = {
    ORRERY_FIELD(LeaderboardManager, reports, kFieldPrivate), ORRERY_FIELD(LeaderboardManager, reportedTotal, kFieldPrivate),
    ORRERY_FIELD(LeaderboardManager, reportedDistance, kFieldPrivate),
    ORRERY_FIELD(LeaderboardManager, reportedComboPoints, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kLeaderboardMethods[] = {ORRERY_METHOD(LeaderboardManager, ReportScores)};
inline constexpr orrery::FieldDefinition kAnalyticsStaticFields[] = {
    ORRERY_STATIC_FIELD(AnalyticsEvents::Statics, progression, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AnalyticsEvents::Statics, runStatsSent, kFieldPrivate | orrery::kFieldStatic)};
inline constexpr orrery::MethodDefinition kAnalyticsMethods[] = {ORRERY_METHOD(AnalyticsEvents, SetProgressionState),
                                                                ORRERY_METHOD(AnalyticsEvents, SendRunStats)};
}

#define GAME_SERVICES_CLASSES                                                                                        \
    {                                                                                                                \
        .namespaceName = "", .name = "SaveManager", ORRERY_CLASS(SaveManager),                                       \
        .parent = &orrery::ClassOf<Singleton<SaveManager>>, .fields = services_tables::kSaveFields,                  \
        .methods = services_tables::kSaveMethods                                                                     \
    }, {.namespaceName = "", .name = "LeaderboardManager", ORRERY_CLASS(LeaderboardManager),                         \
        .parent = &orrery::ClassOf<Singleton<LeaderboardManager>>, .fields = services_tables::kLeaderboardFields,    \
        .methods = services_tables::kLeaderboardMethods},                                                            \
        {.namespaceName = "", .name = "AnalyticsEvents", ORRERY_CLASS(AnalyticsEvents),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .methods = services_tables::kAnalyticsMethods,                  \
         .staticSize = sizeof(AnalyticsEvents::Statics), .staticFields = services_tables::kAnalyticsStaticFields}, \
    GAME_ONLINE_SERVICES_CLASSES
