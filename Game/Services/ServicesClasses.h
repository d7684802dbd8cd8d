#pragma once

// Registration tables of the game's persistence and platform service classes, listed by the game's assembly.

#include "Game/Services/HapticPluginBridge.h"
#include "Game/Services/SaveManager.h"
#include "Platform/Orrery/Registration.h"

namespace Game::services_tables
{
using orrery::kFieldPrivate;
inline constexpr orrery::FieldDefinition kSaveFields[] = {
    ORRERY_FIELD(SaveManager, cloudSync), ORRERY_FIELD(SaveManager, saving), ORRERY_FIELD(SaveManager, skipStartupSync),
    ORRERY_FIELD(SaveManager, startupSyncs, kFieldPrivate), ORRERY_FIELD(SaveManager, dataApplied, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kSaveMethods[] = {ORRERY_CONSTRUCTOR(SaveManager, Construct)};
inline constexpr orrery::FieldDefinition kHapticStaticFields[] = {
    ORRERY_STATIC_FIELD(HapticPluginBridge::Statics, lastKind, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(HapticPluginBridge::Statics, played, kFieldPrivate | orrery::kFieldStatic)};
inline constexpr orrery::MethodDefinition kHapticMethods[] = {ORRERY_METHOD(HapticPluginBridge, Play)};
}

#define GAME_SERVICES_CLASSES                                                                                        \
    {                                                                                                                \
        .namespaceName = "", .name = "SaveManager", ORRERY_CLASS(SaveManager),                                       \
        .parent = &orrery::ClassOf<Singleton<SaveManager>>, .fields = services_tables::kSaveFields,                  \
        .methods = services_tables::kSaveMethods                                                                     \
    },                                                                                                               \
    {                                                                                                                \
        .namespaceName = "", .name = "HapticPluginBridge", ORRERY_CLASS(HapticPluginBridge),                         \
        .parent = &orrery::ClassOf<orrery::Object>, .methods = services_tables::kHapticMethods,                      \
        .staticSize = sizeof(HapticPluginBridge::Statics), .staticFields = services_tables::kHapticStaticFields      \
    }
