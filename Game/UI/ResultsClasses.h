/*
 * Describes the classes of the results screens to the script runtime as constant tables. Each
 * class has a method table and, where it has content fields, a field table;
 * GAME_UI_RESULTS_CLASSES gathers them into one comma-separated list of class entries. Content
 * fields come from the class's own field list, so they follow a change there by themselves, while
 * runtime members, static fields and methods are listed by hand. A new class therefore needs its
 * tables and also an entry in the list.
 */
#pragma once

// Registration tables of the crash panel, the results panel, the theme shop
// and the small components of the menus and the run's end.

#include "Game/UI/CrashPanel.h"
#include "Game/UI/LanguageList.h"
#include "Game/UI/ResultComponents.h"
#include "Game/UI/RunResultsPanel.h"
#include "Game/UI/TileSetShop.h"
#include "Game/UI/TintComponents.h"
#include "Platform/Orrery/Registration.h"

namespace Game::results_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// For members that are filled while the game runs: visible as public, but kept out of the
// serialized content.
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;
// Type flags for a plain serializable object. CrashQuip uses them, the one class here whose parent
// is orrery::Object and not an engine or game class.
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;

// The tables are inline constants, so every source that includes this header shares one definition
// of each.
inline constexpr auto kQuipFields = CrashQuip::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kQuipMethods[] = {
    ORRERY_CONSTRUCTOR(CrashQuip, Construct), ORRERY_METHOD(CrashQuip, GetRandomText)};
// WithContentFields joins the generated content definitions with the members named here. The two
// settle members are private and, unlike the kRuntime ones, carry no not-serialized flag.
inline constexpr auto kCrashFields = WithContentFields(CrashPanel::ContentFieldDefinitions(), {
    ORRERY_FIELD(CrashPanel, settleTimer, kFieldPrivate),
    ORRERY_FIELD(CrashPanel, settleLeft, kFieldPrivate)});
// Holds the engine's messages, OnEnable and Update, beside the panel's own methods. A renamed
// method has to be renamed here too, or the table no longer compiles.
inline constexpr orrery::MethodDefinition kCrashMethods[] = {
    ORRERY_CONSTRUCTOR(CrashPanel, Construct), ORRERY_METHOD(CrashPanel, OnEnable),
    ORRERY_METHOD(CrashPanel, Update),         ORRERY_METHOD(CrashPanel, SetQuip),
    ORRERY_METHOD(CrashPanel, Begin),          ORRERY_METHOD(CrashPanel, AcceptOffer),
    ORRERY_METHOD(CrashPanel, Decline),        ORRERY_METHOD(CrashPanel, SetBlur),
    ORRERY_METHOD(CrashPanel, EnableBlur),     ORRERY_METHOD(CrashPanel, IsPlayerSettled),
    ORRERY_METHOD(CrashPanel, CrashRoutine)};

// Content fields alone, so the generated definitions are used as they are; a runtime member would
// need WithContentFields as in the crash panel's table.
inline constexpr auto kResultsFields = RunResultsPanel::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kResultsMethods[] = {
    ORRERY_CONSTRUCTOR(RunResultsPanel, Construct), ORRERY_METHOD(RunResultsPanel, OnEnable),
    ORRERY_METHOD(RunResultsPanel, SetShown),       ORRERY_METHOD(RunResultsPanel, Refresh)};

// An item and its shop are registered separately: the item is an ordinary behaviour, while the
// shop's parent is its own Singleton instance.
inline constexpr auto kShopItemFields = TileSetShopItem::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kShopItemMethods[] = {
    ORRERY_CONSTRUCTOR(TileSetShopItem, Construct), ORRERY_METHOD(TileSetShopItem, OnEnable),
    ORRERY_METHOD(TileSetShopItem, Refresh), ORRERY_METHOD(TileSetShopItem, OnClick)};
inline constexpr auto kShopFields = TileSetShop::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kShopMethods[] = {
    ORRERY_CONSTRUCTOR(TileSetShop, Construct), ORRERY_METHOD(TileSetShop, Open), ORRERY_METHOD(TileSetShop, RefreshAll), ORRERY_METHOD(TileSetShop, StartPurchase),
    ORRERY_METHOD(TileSetShop, PurchaseRoutine)};

// The widget and the two colours are working state, so they are marked kRuntime and not stored
// with the content.
inline constexpr auto kFogFields = WithContentFields(FogTintedWidget::ContentFieldDefinitions(), {
    ORRERY_FIELD(FogTintedWidget, ownWidget, kRuntime),
    ORRERY_FIELD(FogTintedWidget, currentColour, kRuntime),
    ORRERY_FIELD(FogTintedWidget, lastSourceColour, kRuntime)});
inline constexpr orrery::MethodDefinition kFogMethods[] = {
    ORRERY_CONSTRUCTOR(FogTintedWidget, Construct), ORRERY_METHOD(FogTintedWidget, Awake),
    ORRERY_METHOD(FogTintedWidget, Update),         ORRERY_METHOD(FogTintedWidget, GetSourceColour),
    ORRERY_METHOD(FogTintedWidget, Apply)};
// A data object with a constructor and content fields; it has no methods to register.
inline constexpr auto kPairFields = TintColourPair::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPairMethods[] = {ORRERY_CONSTRUCTOR(TintColourPair, Construct)};
// The items list is runtime state: it isn't serialized, so it doesn't come back with the asset's
// content.
inline constexpr auto kWindowFields = WithContentFields(TimeWindowTint::ContentFieldDefinitions(), {
    ORRERY_FIELD(TimeWindowTint, items, kRuntime)});
// The window's Update (owner) is the driver's call, not the engine's frame message: left out of the table, where
// the script check would take it for the message and refuse its parameter.
inline constexpr orrery::MethodDefinition kWindowMethods[] = {ORRERY_CONSTRUCTOR(TimeWindowTint, Construct),
                                                               ORRERY_METHOD(TimeWindowTint, Register),
                                                               ORRERY_METHOD(TimeWindowTint, ApplyAll)};
// The widget reference is runtime state as well, separate from the fields set in the content.
inline constexpr auto kTintItemFields = WithContentFields(TimeTintItem::ContentFieldDefinitions(), {
    ORRERY_FIELD(TimeTintItem, widget, kRuntime)});
inline constexpr orrery::MethodDefinition kTintItemMethods[] = {
    ORRERY_CONSTRUCTOR(TimeTintItem, Construct), ORRERY_METHOD(TimeTintItem, Awake), ORRERY_METHOD(TimeTintItem, OnEnable), ORRERY_METHOD(TimeTintItem, Refresh),
    ORRERY_METHOD(TimeTintItem, Apply)};
inline constexpr auto kDriverFields = TimeTintDriver::ContentFieldDefinitions();
// Static members live in the Statics struct, not in the object, so they need their own table and
// the kFieldStatic flag. The class entry must also give the struct's size, which sizeof keeps in
// step when a member is added.
inline constexpr orrery::FieldDefinition kDriverStaticFields[] = {
    ORRERY_STATIC_FIELD(TimeTintDriver::Statics, registrationsCleared, kFieldPublic | orrery::kFieldStatic)};
inline constexpr orrery::MethodDefinition kDriverMethods[] = {
    ORRERY_CONSTRUCTOR(TimeTintDriver, Construct), ORRERY_METHOD(TimeTintDriver, Awake),
                                                             ORRERY_METHOD(TimeTintDriver, Update)};

inline constexpr auto kLanguageEntryFields = LanguageListEntry::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kLanguageEntryMethods[] = {ORRERY_CONSTRUCTOR(LanguageListEntry, Construct)};
// The entries are runtime state and join the content fields only for registration, without being
// serialized.
inline constexpr auto kLanguageListFields = WithContentFields(LanguageList::ContentFieldDefinitions(), {
    ORRERY_FIELD(LanguageList, entries, kRuntime)});
inline constexpr orrery::MethodDefinition kLanguageListMethods[] = {ORRERY_CONSTRUCTOR(LanguageList, Construct),
    ORRERY_METHOD(LanguageList, Start), ORRERY_METHOD(LanguageList, Build), ORRERY_METHOD(LanguageList, Refresh)};

// GetText is registered on the base alone. The distance and coin providers override it as a
// virtual method, and their own tables list just a constructor. The base has no content fields, so
// it has no field table either.
inline constexpr orrery::MethodDefinition kProviderMethods[] = {ORRERY_METHOD(TextProvider, GetText)};
inline constexpr auto kDistanceTextFields = RunDistanceText::ContentFieldDefinitions();
// The defaults are no format key and ofTheRun false, so an untouched provider counts the coins
// owned.
inline constexpr auto kCoinCountFields = CoinCountText::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kCoinCountMethods[] = {ORRERY_CONSTRUCTOR(CoinCountText, Construct)};
inline constexpr orrery::MethodDefinition kDistanceTextMethods[] = {ORRERY_CONSTRUCTOR(RunDistanceText, Construct)};
// The label may stay empty in the content, since Refresh looks for one on the same object; the
// provider has no such fallback, and without it the text is left alone.
inline constexpr auto kProvidedLabelFields = ProvidedLabel::ContentFieldDefinitions();
// OnEnable refreshes the text each time the object is enabled. A value that changes while the
// label is shown needs another call to Refresh.
inline constexpr orrery::MethodDefinition kProvidedLabelMethods[] = {
    ORRERY_CONSTRUCTOR(ProvidedLabel, Construct), ORRERY_METHOD(ProvidedLabel, OnEnable),
                                                                    ORRERY_METHOD(ProvidedLabel, Refresh)};
inline constexpr auto kToggleGroupFields = PrefsToggleGroup::ContentFieldDefinitions();
// Start applies the stored preference once; Apply is registered as well and takes the value
// directly, without writing it to the preferences.
inline constexpr orrery::MethodDefinition kToggleGroupMethods[] = {
    ORRERY_CONSTRUCTOR(PrefsToggleGroup, Construct), ORRERY_METHOD(PrefsToggleGroup, Start),
                                                                  ORRERY_METHOD(PrefsToggleGroup, Apply)};
// One field, the game state in which a click counts. The transition time is a compile-time
// constant of the class and so isn't registered.
inline constexpr auto kReplayFields = ReplayButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kReplayMethods[] = {
    ORRERY_CONSTRUCTOR(ReplayButton, Construct), ORRERY_METHOD(ReplayButton, OnClick)};
// OnToggleChanged reads the toggle and passes its value to SetCloudEnabled, which can also be
// called with a value. The class declares no content fields and no Construct, so neither appears.
inline constexpr orrery::MethodDefinition kCloudToggleMethods[] = {ORRERY_METHOD(CloudSyncToggle, SetCloudEnabled),
                                                                 ORRERY_METHOD(CloudSyncToggle, OnToggleChanged)};
inline constexpr orrery::MethodDefinition kHiderMethods[] = {ORRERY_METHOD(SelfHider, Hide)};
}

// Builds one entry with an empty namespace and the C++ type's spelling as the registered name, so
// renaming the class renames it for the runtime too. The extra arguments must keep the order
// fields, methods, staticSize, staticFields, because C++ wants designated initializers in member
// order.
#define GAME_UI_RESULTS_CLASS(type, base, ...)                                                                       \
    {.namespaceName = "", .name = #type, ORRERY_CLASS(type), .parent = &orrery::ClassOf<base>, __VA_ARGS__}
// Expands to entries separated by commas, with none after the last, ready for an initializer list.
// Names such as CrashQuip and results_tables are unqualified, so use it where namespace Game is
// visible. Every line but the last needs its backslash, and a // comment inside would swallow the
// lines joined after it. A derived class names its registered base as parent, as RunDistanceText
// does with TextProvider.
#define GAME_UI_RESULTS_CLASSES                                                                                      \
    {.namespaceName = "", .name = "CrashQuip", ORRERY_CLASS(CrashQuip), .parent = &orrery::ClassOf<orrery::Object>,   \
     .typeAttributes = results_tables::kRecord, .fields = results_tables::kQuipFields,                               \
     .methods = results_tables::kQuipMethods},                                                                       \
        GAME_UI_RESULTS_CLASS(CrashPanel, Singleton<CrashPanel>,                                                     \
                              .fields = results_tables::kCrashFields, .methods = results_tables::kCrashMethods),     \
        GAME_UI_RESULTS_CLASS(RunResultsPanel, Singleton<RunResultsPanel>, .fields = results_tables::kResultsFields, \
                              .methods = results_tables::kResultsMethods),                                           \
        GAME_UI_RESULTS_CLASS(TileSetShopItem, FenraEngine::ScriptBehaviour, .fields = results_tables::kShopItemFields, \
                              .methods = results_tables::kShopItemMethods),                                          \
        GAME_UI_RESULTS_CLASS(TileSetShop, Singleton<TileSetShop>, .fields = results_tables::kShopFields,            \
                              .methods = results_tables::kShopMethods),                                              \
        GAME_UI_RESULTS_CLASS(FogTintedWidget, FenraEngine::ScriptBehaviour, .fields = results_tables::kFogFields,   \
                              .methods = results_tables::kFogMethods),                                               \
        GAME_UI_RESULTS_CLASS(TintColourPair, FenraEngine::ScriptableObject, .fields = results_tables::kPairFields,  \
                              .methods = results_tables::kPairMethods),                                              \
        GAME_UI_RESULTS_CLASS(TimeWindowTint, FenraEngine::ScriptableObject, .fields = results_tables::kWindowFields, \
                              .methods = results_tables::kWindowMethods),                                            \
        GAME_UI_RESULTS_CLASS(TimeTintItem, FenraEngine::ScriptBehaviour, .fields = results_tables::kTintItemFields, \
                              .methods = results_tables::kTintItemMethods),                                          \
        GAME_UI_RESULTS_CLASS(TimeTintDriver, FenraEngine::ScriptBehaviour, .fields = results_tables::kDriverFields, \
                              .methods = results_tables::kDriverMethods, .staticSize = sizeof(TimeTintDriver::Statics), \
                              .staticFields = results_tables::kDriverStaticFields),                                  \
        GAME_UI_RESULTS_CLASS(LanguageListEntry, FenraEngine::ScriptBehaviour,                                       \
                              .fields = results_tables::kLanguageEntryFields,                                           \
                              .methods = results_tables::kLanguageEntryMethods),                                        \
        GAME_UI_RESULTS_CLASS(LanguageList, FenraEngine::ScriptBehaviour, .fields = results_tables::kLanguageListFields, \
                              .methods = results_tables::kLanguageListMethods),                                      \
        GAME_UI_RESULTS_CLASS(TextProvider, FenraEngine::ScriptableObject, .methods = results_tables::kProviderMethods), \
        GAME_UI_RESULTS_CLASS(RunDistanceText, TextProvider, .fields = results_tables::kDistanceTextFields,          \
                              .methods = results_tables::kDistanceTextMethods),                                      \
        GAME_UI_RESULTS_CLASS(CoinCountText, TextProvider, .fields = results_tables::kCoinCountFields,                  \
            .methods = results_tables::kCoinCountMethods),                                                              \
        GAME_UI_RESULTS_CLASS(ProvidedLabel, FenraEngine::ScriptBehaviour, .fields = results_tables::kProvidedLabelFields, \
                              .methods = results_tables::kProvidedLabelMethods),                                     \
        GAME_UI_RESULTS_CLASS(PrefsToggleGroup, FenraEngine::ScriptBehaviour, .fields = results_tables::kToggleGroupFields, \
                              .methods = results_tables::kToggleGroupMethods),                                       \
        GAME_UI_RESULTS_CLASS(ReplayButton, FenraEngine::ScriptBehaviour, .fields = results_tables::kReplayFields,   \
                              .methods = results_tables::kReplayMethods),                                            \
        GAME_UI_RESULTS_CLASS(CloudSyncToggle, FenraEngine::ScriptBehaviour, .methods = results_tables::kCloudToggleMethods), \
        GAME_UI_RESULTS_CLASS(SelfHider, FenraEngine::ScriptBehaviour, .methods = results_tables::kHiderMethods)
