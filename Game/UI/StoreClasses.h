/*
 * Describes the store and option classes to the orrery runtime as compile-time data: a field table
 * and a method table per class, gathered by GAME_STORE_CLASSES into a list of class entries. A
 * field table starts from the definitions a class generates for its own content fields, and
 * WithContentFields joins members declared outside that list. The tables spell out C++ members, so
 * a rename in a class must be repeated here. A new class needs both its tables and an entry in the
 * list at the end.
 */
#pragma once

// Registration tables of the coin store (articles, catalog, page and rows)
// and of the option controls, listed by the game's assembly.

#include "Game/UI/OptionToggles.h"
#include "Game/UI/StoreCatalog.h"
#include "Game/UI/StorePage.h"
#include "Game/UI/SwitchKnob.h"
#include "Platform/Orrery/Registration.h"

namespace Game::store_tables
{
using orrery::kFieldPrivate;
// For public members filled in while the game runs, such as StoreItem::row, which the page sets
// when it copies the row prefab.
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;
// Used by StoreItem alone, which derives straight from orrery::Object; the other entries leave
// typeAttributes at its default.
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;

// `row` is declared outside GAME_STORE_ITEM_FIELDS, so ContentFieldDefinitions does not bring it
// in and it has to be added by hand.
inline constexpr auto kItemFields = WithContentFields(StoreItem::ContentFieldDefinitions(), {
    ORRERY_FIELD(StoreItem, row, kRuntime)});
// A hand-kept list, not a mirror of the class: IsGranted, ToString and the private helpers behind
// IsAvailable and IsLocked have no entry here.
inline constexpr orrery::MethodDefinition kItemMethods[] = {ORRERY_CONSTRUCTOR(StoreItem, Construct), 
    ORRERY_METHOD(StoreItem, GetValue),      ORRERY_METHOD(StoreItem, SetValue),
    ORRERY_METHOD(StoreItem, GetMaxValue),   ORRERY_METHOD(StoreItem, SetMaxValue),
    ORRERY_METHOD(StoreItem, IsNew),         ORRERY_METHOD(StoreItem, SetNew),
    ORRERY_METHOD(StoreItem, HasValueField), ORRERY_METHOD(StoreItem, IsAvailable),
    ORRERY_METHOD(StoreItem, IsLocked),      ORRERY_METHOD(StoreItem, IsAvailableAndNew),
    ORRERY_METHOD(StoreItem, GetRealMoneyPriceText)};

inline constexpr auto kCatalogFields = StoreCatalog::ContentFieldDefinitions();
// The rows and the page also call MakePurchaseRoutine, CanAfford and ClearNewFlags directly, so a
// changed signature affects those callers as well as this table.
inline constexpr orrery::MethodDefinition kCatalogMethods[] = {ORRERY_CONSTRUCTOR(StoreCatalog, Construct),
    ORRERY_METHOD(StoreCatalog, MakePurchaseRoutine), ORRERY_METHOD(StoreCatalog, Purchase),
    ORRERY_METHOD(StoreCatalog, CanAfford),           ORRERY_METHOD(StoreCatalog, CountNewItems),
    ORRERY_METHOD(StoreCatalog, ClearNewFlags),       ORRERY_METHOD(StoreCatalog, DescribeItems),
    ORRERY_METHOD(StoreCatalog, LogItems)};

inline constexpr auto kRowFields = StoreItemRow::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kRowMethods[] = {
    ORRERY_CONSTRUCTOR(StoreItemRow, Construct), ORRERY_METHOD(StoreItemRow, Build),
    ORRERY_METHOD(StoreItemRow, SetLevelPips),   ORRERY_METHOD(StoreItemRow, OnClick)};
inline constexpr auto kPageFields = StorePage::ContentFieldDefinitions();
// Reposition has no entry: it is the layout helper that BuildRows, Refresh and GrantItem call from
// C++.
inline constexpr orrery::MethodDefinition kPageMethods[] = {
    ORRERY_CONSTRUCTOR(StorePage, Construct), ORRERY_METHOD(StorePage, OnEnable),  ORRERY_METHOD(StorePage, OnShow),
    ORRERY_METHOD(StorePage, BuildRows), ORRERY_METHOD(StorePage, Refresh),
    ORRERY_METHOD(StorePage, ResetScroll), ORRERY_METHOD(StorePage, GrantItem)};

inline constexpr auto kFrameRateFields = FrameRateToggle::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFrameRateMethods[] = {
    ORRERY_CONSTRUCTOR(FrameRateToggle, Construct), ORRERY_METHOD(FrameRateToggle, Start),
    ORRERY_METHOD(FrameRateToggle, OnToggle), ORRERY_METHOD(FrameRateToggle, OnToggleChanged)};
inline constexpr auto kPreferenceToggleFields = PreferenceToggle::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPreferenceToggleMethods[] = {
    ORRERY_CONSTRUCTOR(PreferenceToggle, Construct), ORRERY_METHOD(PreferenceToggle, Start), ORRERY_METHOD(PreferenceToggle, OnToggle),
    ORRERY_METHOD(PreferenceToggle, OnToggleChanged)};
// `initialized` is running state kept beside the selector's content fields, hence
// WithContentFields here and not in the toggles' tables.
inline constexpr auto kSelectorFields = WithContentFields(SegmentedSelector::ContentFieldDefinitions(), {
    ORRERY_FIELD(SegmentedSelector, initialized, kRuntime)});
inline constexpr orrery::MethodDefinition kSelectorMethods[] = {
    ORRERY_CONSTRUCTOR(SegmentedSelector, Construct), ORRERY_METHOD(SegmentedSelector, Start),           ORRERY_METHOD(SegmentedSelector, Layout),
    ORRERY_METHOD(SegmentedSelector, LayoutSegments),  ORRERY_METHOD(SegmentedSelector, Load),
    ORRERY_METHOD(SegmentedSelector, OnSliderChanged), ORRERY_METHOD(SegmentedSelector, Cycle),
    ORRERY_METHOD(SegmentedSelector, OnSliderMoved)};
inline constexpr auto kVolumeBindingFields = VolumeSliderBinding::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kVolumeBindingMethods[] = {
    ORRERY_CONSTRUCTOR(VolumeSliderBinding, Construct), ORRERY_METHOD(VolumeSliderBinding, Start), ORRERY_METHOD(VolumeSliderBinding, OnValueChanged),
    ORRERY_METHOD(VolumeSliderBinding, OnSliderMoved)};

// The first nine entries are public running state and carry the not-serialized flag through
// kRuntime. The last four are registered with kFieldPrivate alone, so moving an entry between the
// groups changes both its visibility and its serialization flag.
inline constexpr auto kKnobFields = WithContentFields(SwitchKnob::ContentFieldDefinitions(), {
    ORRERY_FIELD(SwitchKnob, restPosition, kRuntime),
    ORRERY_FIELD(SwitchKnob, overshoot, kRuntime),
    ORRERY_FIELD(SwitchKnob, fromY, kRuntime),
    ORRERY_FIELD(SwitchKnob, toY, kRuntime),
    ORRERY_FIELD(SwitchKnob, progress, kRuntime),
    ORRERY_FIELD(SwitchKnob, animating, kRuntime),
    ORRERY_FIELD(SwitchKnob, wasDragged, kRuntime),
    ORRERY_FIELD(SwitchKnob, isTap, kRuntime),
    ORRERY_FIELD(SwitchKnob, dragSum, kRuntime),
    ORRERY_FIELD(SwitchKnob, reportedOn, kFieldPrivate),
    ORRERY_FIELD(SwitchKnob, thresholdsRaised, kFieldPrivate),
    ORRERY_FIELD(SwitchKnob, savedDragThreshold, kFieldPrivate),
    ORRERY_FIELD(SwitchKnob, savedClickThreshold, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kKnobMethods[] = {
    ORRERY_CONSTRUCTOR(SwitchKnob, Construct), ORRERY_METHOD(SwitchKnob, GetPosition),
    ORRERY_METHOD(SwitchKnob, IsOn),           ORRERY_METHOD(SwitchKnob, Start),
    ORRERY_METHOD(SwitchKnob, OnDrag),         ORRERY_METHOD(SwitchKnob, OnPress),
    ORRERY_METHOD(SwitchKnob, Update),         ORRERY_METHOD(SwitchKnob, SnapOn),
    ORRERY_METHOD(SwitchKnob, SnapOff),        ORRERY_METHOD(SwitchKnob, Toggle)};
inline constexpr auto kVisualFields = SwitchVisual::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kVisualMethods[] = {
    ORRERY_CONSTRUCTOR(SwitchVisual, Construct), ORRERY_METHOD(SwitchVisual, Update),
    ORRERY_METHOD(SwitchVisual, Apply),          ORRERY_METHOD(SwitchVisual, OnClick)};
}

// Makes one braced class entry. The name is the type's spelling turned into a string, so StoreItem
// registers as "StoreItem" with an empty namespace although the C++ class lives in Game. The
// further arguments are designated initializers placed after `.parent`, and C++ requires them in
// the order the members are declared: typeAttributes, fields, methods. A base such as
// Singleton<StorePage> passes as one argument because it has no comma; a template with two
// arguments would be split.
#define GAME_STORE_CLASS(type, base, ...)                                                                            \
    {.namespaceName = "", .name = #type, ORRERY_CLASS(type), .parent = &orrery::ClassOf<base>, __VA_ARGS__}
// Expands to ten entries with commas between them and none after the last, so further entries in
// the same list need a separator first. The types and `store_tables::` are written relative to
// Game and resolve only where its names are visible. Each line but the last needs its backslash,
// and a `//` comment inside would swallow the rest of the macro.
#define GAME_STORE_CLASSES                                                                                           \
    GAME_STORE_CLASS(StoreItem, orrery::Object, .typeAttributes = store_tables::kRecord,                             \
                     .fields = store_tables::kItemFields, .methods = store_tables::kItemMethods),                   \
        GAME_STORE_CLASS(StoreCatalog, Singleton<StoreCatalog>, .fields = store_tables::kCatalogFields,             \
                         .methods = store_tables::kCatalogMethods),                                                  \
        GAME_STORE_CLASS(StoreItemRow, FenraEngine::ScriptBehaviour, .fields = store_tables::kRowFields,            \
                         .methods = store_tables::kRowMethods),                                                      \
        GAME_STORE_CLASS(StorePage, Singleton<StorePage>, .fields = store_tables::kPageFields,                      \
                         .methods = store_tables::kPageMethods),                                                     \
        GAME_STORE_CLASS(FrameRateToggle, FenraEngine::ScriptBehaviour, .fields = store_tables::kFrameRateFields,   \
                         .methods = store_tables::kFrameRateMethods),                                                \
        GAME_STORE_CLASS(PreferenceToggle, FenraEngine::ScriptBehaviour,                                             \
                         .fields = store_tables::kPreferenceToggleFields,                                            \
                         .methods = store_tables::kPreferenceToggleMethods),                                         \
        GAME_STORE_CLASS(SegmentedSelector, FenraEngine::ScriptBehaviour, .fields = store_tables::kSelectorFields,  \
                         .methods = store_tables::kSelectorMethods),                                                 \
        GAME_STORE_CLASS(VolumeSliderBinding, FenraEngine::ScriptBehaviour,                                          \
                         .fields = store_tables::kVolumeBindingFields, .methods = store_tables::kVolumeBindingMethods), \
        GAME_STORE_CLASS(SwitchKnob, FenraUI::DragObject, .fields = store_tables::kKnobFields,                      \
                         .methods = store_tables::kKnobMethods),                                                     \
        GAME_STORE_CLASS(SwitchVisual, FenraEngine::ScriptBehaviour, .fields = store_tables::kVisualFields,         \
                         .methods = store_tables::kVisualMethods)
