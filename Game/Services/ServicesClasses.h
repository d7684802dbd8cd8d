#pragma once

// Registration tables of the game's persistence and platform service classes, listed by the game's assembly.

#include "Game/Services/AlternativeInputBridge.h"
#include "Game/Services/NativeMessageReceiver.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Services/QuickActions.h"
#include "Game/Services/SaveManager.h"
#include "Game/Services/TouchDebugOverlay.h"
#include "Platform/Orrery/Registration.h"

namespace Game::services_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;
inline constexpr uint32_t kStatic = kFieldPublic | orrery::kFieldStatic;

inline constexpr orrery::FieldDefinition kSaveFields[] = {
    ORRERY_FIELD(SaveManager, cloudSync), ORRERY_FIELD(SaveManager, saving), ORRERY_FIELD(SaveManager, skipStartupSync),
    ORRERY_FIELD(SaveManager, startupSyncs, kFieldPrivate), ORRERY_FIELD(SaveManager, dataApplied, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kSaveMethods[] = {ORRERY_CONSTRUCTOR(SaveManager, Construct)};

inline constexpr orrery::FieldDefinition kReceiverStatics[] = {
    ORRERY_STATIC_FIELD(NativeMessageReceiver::Statics, instance, kStatic),
    ORRERY_STATIC_FIELD(NativeMessageReceiver::Statics, callback, kStatic),
    ORRERY_STATIC_FIELD(NativeMessageReceiver::Statics, created, kStatic)};
inline constexpr orrery::MethodDefinition kReceiverMethods[] = {
    ORRERY_METHOD(NativeMessageReceiver, EnsureCreated), ORRERY_METHOD(NativeMessageReceiver, Request),
    ORRERY_METHOD(NativeMessageReceiver, Awake), ORRERY_METHOD(NativeMessageReceiver, OnNativeMessage)};

inline constexpr orrery::MethodDefinition kHapticMethods[] = {ORRERY_METHOD(HapticPluginBridge, IsHapticAvailable),
                                                             ORRERY_METHOD(HapticPluginBridge, Prepare),
                                                             ORRERY_METHOD(HapticPluginBridge, Play)};
inline constexpr orrery::MethodDefinition kSharingMethods[] = {ORRERY_METHOD(SocialSharingBridge, ShareImage),
                                                              ORRERY_METHOD(SocialSharingBridge, SaveImageToPhotos),
                                                              ORRERY_METHOD(SocialSharingBridge, ShowMessage)};

inline constexpr orrery::FieldDefinition kItemFields[] = {
    ORRERY_FIELD(QuickActionItem, type), ORRERY_FIELD(QuickActionItem, icon), ORRERY_FIELD(QuickActionItem, title),
    ORRERY_FIELD(QuickActionItem, subtitle), ORRERY_FIELD(QuickActionItem, image)};
inline constexpr orrery::MethodDefinition kItemMethods[] = {ORRERY_CONSTRUCTOR(QuickActionItem, Construct),
                                                           ORRERY_METHOD(QuickActionItem, ToJson),
                                                           ORRERY_METHOD(QuickActionItem, FromJson)};
inline constexpr orrery::FieldDefinition kItemListFields[] = {ORRERY_FIELD(QuickActionItemList, items)};
inline constexpr orrery::MethodDefinition kItemListMethods[] = {ORRERY_CONSTRUCTOR(QuickActionItemList, Construct),
                                                               ORRERY_METHOD(QuickActionItemList, ToJson),
                                                               ORRERY_METHOD(QuickActionItemList, FromJson)};
inline constexpr orrery::FieldDefinition kShortcutFields[] = {ORRERY_FIELD(LaunchShortcut, type),
                                                             ORRERY_FIELD(LaunchShortcut, fromBackground)};
inline constexpr orrery::MethodDefinition kEscaperMethods[] = {ORRERY_METHOD(JsonEscaper, EscapeJsonString),
                                                              ORRERY_METHOD(JsonEscaper, UnescapeJsonString)};
inline constexpr orrery::FieldDefinition kQuickBridgeStatics[] = {
    ORRERY_STATIC_FIELD(QuickActionsBridge::Statics, cachedShortcut, kStatic)};
inline constexpr orrery::MethodDefinition kQuickBridgeMethods[] = {
    ORRERY_METHOD(QuickActionsBridge, GetLaunchShortcut), ORRERY_METHOD(QuickActionsBridge, ClearShortcut),
    ORRERY_METHOD(QuickActionsBridge, SetDynamicShortcuts), ORRERY_METHOD(QuickActionsBridge, LoadStoredShortcuts),
    ORRERY_METHOD(QuickActionsBridge, GetForceTouchCapability)};
inline constexpr orrery::FieldDefinition kQuickHandlerFields[] = {
    ORRERY_FIELD(QuickActionHandler, requestFirst), ORRERY_FIELD(QuickActionHandler, requestSecond),
    ORRERY_FIELD(QuickActionHandler, shortcutsInstalled, kRuntime)};
inline constexpr orrery::MethodDefinition kQuickHandlerMethods[] = {
    ORRERY_METHOD(QuickActionHandler, Start), ORRERY_METHOD(QuickActionHandler, OnApplicationPause),
    ORRERY_METHOD(QuickActionHandler, Update)};

inline constexpr orrery::FieldDefinition kTouchPointFields[] = {
    ORRERY_FIELD(TouchPoint, fingerId), ORRERY_FIELD(TouchPoint, force), ORRERY_FIELD(TouchPoint, maximumPossibleForce),
    ORRERY_FIELD(TouchPoint, radius), ORRERY_FIELD(TouchPoint, radiusTolerance)};
inline constexpr orrery::MethodDefinition kTouchPointMethods[] = {ORRERY_CONSTRUCTOR(TouchPoint, Construct)};
inline constexpr orrery::FieldDefinition kTouchStateFields[] = {
    ORRERY_FIELD(TouchState, fingerId),      ORRERY_FIELD(TouchState, position),
    ORRERY_FIELD(TouchState, deltaPosition), ORRERY_FIELD(TouchState, phase),
    ORRERY_FIELD(TouchState, force),         ORRERY_FIELD(TouchState, maximumPossibleForce),
    ORRERY_FIELD(TouchState, radius),        ORRERY_FIELD(TouchState, radiusTolerance)};
inline constexpr orrery::MethodDefinition kTouchStateMethods[] = {ORRERY_CONSTRUCTOR(TouchState, Construct)};
inline constexpr orrery::FieldDefinition kInputBridgeFields[] = {
    ORRERY_FIELD(AlternativeInputBridge, mouseFingerId),
    ORRERY_FIELD(AlternativeInputBridge, lastMousePosition, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, pixelScale, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, touches, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, radiusSupported, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, forceTouchState, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, statusDisplay, kRuntime)};
inline constexpr orrery::FieldDefinition kInputBridgeStatics[] = {
    ORRERY_STATIC_FIELD(AlternativeInputBridge::Statics, instance, kStatic),
    ORRERY_STATIC_FIELD(AlternativeInputBridge::Statics, lastRefreshTime, kStatic),
    ORRERY_STATIC_FIELD(AlternativeInputBridge::Statics, allTouches, kStatic),
    ORRERY_STATIC_FIELD(AlternativeInputBridge::Statics, touchPoints, kStatic)};
inline constexpr orrery::MethodDefinition kInputBridgeMethods[] = {
    ORRERY_CONSTRUCTOR(AlternativeInputBridge, Construct),
    ORRERY_METHOD(AlternativeInputBridge, Awake),
    ORRERY_METHOD(AlternativeInputBridge, Start),
    ORRERY_METHOD(AlternativeInputBridge, OnEnable),
    ORRERY_METHOD(AlternativeInputBridge, OnDisable),
    ORRERY_METHOD(AlternativeInputBridge, Update),
    ORRERY_METHOD(AlternativeInputBridge, RefreshForceTouchState),
    ORRERY_METHOD(AlternativeInputBridge, OnForceTouchChanged),
    ORRERY_METHOD(AlternativeInputBridge, RegisterCallback),
    ORRERY_METHOD(AlternativeInputBridge, UnregisterCallback),
    ORRERY_METHOD(AlternativeInputBridge, GetTouchPoint),
    ORRERY_METHOD(AlternativeInputBridge, RefreshTouchPoints),
    ORRERY_METHOD(AlternativeInputBridge, GetAllTouchesWithPositions),
    ORRERY_METHOD(AlternativeInputBridge, IsForceTouchEnabled),
    ORRERY_METHOD(AlternativeInputBridge, MapForceTouchState)};
inline constexpr orrery::FieldDefinition kOverlayFields[] = {
    ORRERY_FIELD(TouchDebugOverlay, message, kRuntime), ORRERY_FIELD(TouchDebugOverlay, source, kRuntime),
    ORRERY_FIELD(TouchDebugOverlay, callbackRegistered, kRuntime)};
inline constexpr orrery::MethodDefinition kOverlayMethods[] = {ORRERY_CONSTRUCTOR(TouchDebugOverlay, Construct)};
}

// A plain managed class of the services.
#define GAME_SERVICES_OBJECT(T, ...)                                                                                 \
    {                                                                                                                \
        .namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<orrery::Object>, __VA_ARGS__    \
    }
// A behaviour of the services.
#define GAME_SERVICES_BEHAVIOUR(T, ...)                                                                              \
    {                                                                                                                \
        .namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,  \
        __VA_ARGS__                                                                                                  \
    }

#define GAME_SERVICES_CLASSES                                                                                        \
    {.namespaceName = "", .name = "SaveManager", ORRERY_CLASS(SaveManager),                                          \
     .parent = &orrery::ClassOf<Singleton<SaveManager>>, .fields = services_tables::kSaveFields,                     \
     .methods = services_tables::kSaveMethods},                                                                      \
        GAME_SERVICES_BEHAVIOUR(NativeMessageReceiver, .methods = services_tables::kReceiverMethods,                 \
                                .staticSize = sizeof(NativeMessageReceiver::Statics),                                \
                                .staticFields = services_tables::kReceiverStatics),                                  \
        GAME_SERVICES_OBJECT(HapticPluginBridge, .methods = services_tables::kHapticMethods),                        \
        GAME_SERVICES_OBJECT(SocialSharingBridge, .methods = services_tables::kSharingMethods),                      \
        GAME_SERVICES_OBJECT(QuickActionItem, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,     \
                             .fields = services_tables::kItemFields, .methods = services_tables::kItemMethods),      \
        GAME_SERVICES_OBJECT(QuickActionItemList, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
                             .fields = services_tables::kItemListFields, .methods = services_tables::kItemListMethods), \
        GAME_SERVICES_OBJECT(LaunchShortcut, .fields = services_tables::kShortcutFields),                            \
        GAME_SERVICES_OBJECT(JsonEscaper, .methods = services_tables::kEscaperMethods),                              \
        GAME_SERVICES_OBJECT(QuickActionsBridge, .methods = services_tables::kQuickBridgeMethods,                    \
                             .staticSize = sizeof(QuickActionsBridge::Statics),                                      \
                             .staticFields = services_tables::kQuickBridgeStatics),                                  \
        {.namespaceName = "", .name = "QuickActionHandler", ORRERY_CLASS(QuickActionHandler),                        \
         .parent = &orrery::ClassOf<Singleton<QuickActionHandler>>, .fields = services_tables::kQuickHandlerFields,  \
         .methods = services_tables::kQuickHandlerMethods},                                                          \
        GAME_SERVICES_OBJECT(TouchPoint, .fields = services_tables::kTouchPointFields,                               \
                             .methods = services_tables::kTouchPointMethods),                                        \
        GAME_SERVICES_OBJECT(TouchState, .fields = services_tables::kTouchStateFields,                               \
                             .methods = services_tables::kTouchStateMethods),                                        \
        GAME_SERVICES_BEHAVIOUR(AlternativeInputBridge, .fields = services_tables::kInputBridgeFields,               \
                                .methods = services_tables::kInputBridgeMethods,                                     \
                                .staticSize = sizeof(AlternativeInputBridge::Statics),                               \
                                .staticFields = services_tables::kInputBridgeStatics),                               \
        GAME_SERVICES_BEHAVIOUR(TouchDebugOverlay, .fields = services_tables::kOverlayFields,                        \
                                .methods = services_tables::kOverlayMethods)
