/*
 * Compile-time tables describe the fields, static storage, methods and attributes of the
 * localization types to the Orrery runtime, and one macro gathers them into a list of class
 * definitions. Each definition points at its tables in localization_tables, so a member left out
 * of its table is also absent from the registered description. Fields declared through a class's
 * FIELD list arrive by way of ContentFieldDefinitions(), while the remaining fields and the
 * methods are listed by hand and have to follow the class when it changes. Being inline constexpr,
 * each table stays one object however many source files include it.
 */
#pragma once

// Registration tables of localization, the language choice, the font switcher and the localized label.

#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/LocalizedFontSwitcher.h"
#include "Game/UI/LocalizedLabel.h"
#include "Platform/Orrery/Registration.h"

namespace Game::localization_tables
{
using orrery::kFieldPrivate;
// Localization and LanguageSelector keep their class-wide variables in a nested Statics struct,
// not in C++ static members; this flag pair is what marks them as static to the runtime.
inline constexpr uint32_t kStatic = orrery::kFieldPublic | orrery::kFieldStatic;
// GAME_UI_LOCALIZATION_RECORD applies these flags to the five plain entry types, so none of them
// states its own.
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;
inline constexpr uint32_t kDelegate = orrery::kTypePublic | orrery::kTypeSealed;
// Covers each member of Localization::Statics in the struct's order. The class definition takes
// staticSize from sizeof the same struct, so a new variable is counted in the storage at once but
// is described only when a line is added here.
inline constexpr orrery::FieldDefinition kLocalizationStatics[] = {
    ORRERY_STATIC_FIELD(Localization::Statics, loadHook, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, localizeListeners, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, isLoaded, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, languageNames, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, singleLanguageTable, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, table, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, overrides, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, languageIndex, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, currentLanguage, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, isMerging, kStatic),
    ORRERY_STATIC_FIELD(Localization::Statics, shapedLanguage, kStatic)};
// No constructor is listed, because the class works through static functions alone. Inner steps
// such as LoadCsv, AddCsvRow, SelectLanguage and NotifyLanguageChanged have no entry either;
// LoadCsvBytes is the registered way into LoadCsv.
inline constexpr orrery::MethodDefinition kLocalizationMethods[] = {
    ORRERY_METHOD(Localization, Get), ORRERY_METHOD(Localization, Exists), ORRERY_METHOD(Localization, Localize),
    ORRERY_METHOD(Localization, Format), ORRERY_METHOD(Localization, get_IsActive),
    ORRERY_METHOD(Localization, get_Language), ORRERY_METHOD(Localization, set_Language),
    ORRERY_METHOD(Localization, get_KnownLanguages), ORRERY_METHOD(Localization, get_Dictionary),
    ORRERY_METHOD(Localization, set_Dictionary), ORRERY_METHOD(Localization, LoadCsvAsset),
    ORRERY_METHOD(Localization, LoadCsvBytes), ORRERY_METHOD(Localization, LoadKeyValueAsset),
    ORRERY_METHOD(Localization, SetKeyValueBytes), ORRERY_METHOD(Localization, SetKeyValueTable),
    ORRERY_METHOD(Localization, SetValue), ORRERY_METHOD(Localization, ReplaceKey),
    ORRERY_METHOD(Localization, ClearReplacements), ORRERY_METHOD(Localization, HasLanguage),
    ORRERY_METHOD(Localization, ShapeText), ORRERY_METHOD(Localization, FixDevanagariVowelSigns)};
inline constexpr orrery::MethodDefinition kLoadFunctionMethods[] = {ORRERY_METHOD(LocalizationLoadFunction, Invoke)};
// Both delegates register the name Invoke with different signatures: the load function takes a
// table name and returns bytes, while this one takes nothing and forwards to
// DynamicInvoke(nullptr).
inline constexpr orrery::MethodDefinition kNotificationMethods[] = {ORRERY_METHOD(LocalizationNotification, Invoke)};

inline constexpr auto kEntryFields = LanguageEntry::ContentFieldDefinitions();
// The record macro builds this table's name by pasting k, the type's name and Methods, so
// LanguageEntry needs exactly kLanguageEntryMethods. The field table is passed to the macro as an
// argument, so its name is free.
inline constexpr orrery::MethodDefinition kLanguageEntryMethods[] = {ORRERY_CONSTRUCTOR(LanguageEntry, Construct)};
inline constexpr auto kTableEntryFields = LanguageTableEntry::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kLanguageTableEntryMethods[] = {
    ORRERY_CONSTRUCTOR(LanguageTableEntry, Construct)};
// WithContentFields appends the hand-written entries to the content fields, here `current`, which
// is registered as private.
inline constexpr auto kSelectorFields = WithContentFields(LanguageSelector::ContentFieldDefinitions(), {
    ORRERY_FIELD(LanguageSelector, current, kFieldPrivate)});
inline constexpr orrery::FieldDefinition kSelectorStatics[] = {ORRERY_STATIC_FIELD(LanguageSelector::Statics, Culture, kStatic)};
// ValidateStoredLanguage is registered as "Awake", so a search by name finds it under that name
// and not under its C++ one. Renaming the C++ function must leave the string alone.
inline constexpr orrery::MethodDefinition kSelectorMethods[] = {ORRERY_CONSTRUCTOR(LanguageSelector, Construct),
    ORRERY_METHOD(LanguageSelector, SelectLanguage), ORRERY_METHOD(LanguageSelector, ResetToSystemLanguage),
    ORRERY_METHOD(LanguageSelector, ApplyLanguage), ORRERY_METHOD(LanguageSelector, FindSystemLanguageEntry),
    ORRERY_METHOD(LanguageSelector, FindStoredEntry), ORRERY_METHOD(LanguageSelector, LoadTables),
    ORRERY_METHOD_NAMED("Awake", &LanguageSelector::ValidateStoredLanguage), ORRERY_METHOD(LanguageSelector, Start)};

// The array's type and length come from the class's FIELD list, hence `auto`; a field added to
// that list reaches this table without an edit here.
inline constexpr auto kFontEntryFields = LanguageFontEntry::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kLanguageFontEntryMethods[] = {
    ORRERY_CONSTRUCTOR(LanguageFontEntry, Construct)};
inline constexpr auto kAtlasEntryFields = AtlasEntry::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kAtlasEntryMethods[] = {ORRERY_CONSTRUCTOR(AtlasEntry, Construct)};
inline constexpr auto kAtlasGroupFields = PlatformAtlasGroup::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPlatformAtlasGroupMethods[] = {
    ORRERY_CONSTRUCTOR(PlatformAtlasGroup, Construct)};
// Settings such as sizeThreshold and rootHeights come from the FIELD list. The five entries added
// here are run-time state and are registered private, although they are public members in C++.
inline constexpr auto kSwitcherFields = WithContentFields(LocalizedFontSwitcher::ContentFieldDefinitions(), {
    ORRERY_FIELD(LocalizedFontSwitcher, menusDirty, kFieldPrivate),
    ORRERY_FIELD(LocalizedFontSwitcher, currentFontSet, kFieldPrivate),
    ORRERY_FIELD(LocalizedFontSwitcher, wantedFontSet, kFieldPrivate),
    ORRERY_FIELD(LocalizedFontSwitcher, replacedAtlases, kFieldPrivate),
    ORRERY_FIELD(LocalizedFontSwitcher, replacedFonts, kFieldPrivate)});
// PointAtlasAt is an inner step and has no entry. ApplyFontSet is listed beside SetFontSet, to
// which it only forwards, so both names can be found.
inline constexpr orrery::MethodDefinition kSwitcherMethods[] = {
    ORRERY_CONSTRUCTOR(LocalizedFontSwitcher, Construct), ORRERY_METHOD(LocalizedFontSwitcher, SwitchFontForLanguage),
    ORRERY_METHOD(LocalizedFontSwitcher, SetRootHeight), ORRERY_METHOD(LocalizedFontSwitcher, SelectFontSetForSize),
    ORRERY_METHOD(LocalizedFontSwitcher, SetFontSet), ORRERY_METHOD(LocalizedFontSwitcher, ApplyFontSet),
    ORRERY_METHOD(LocalizedFontSwitcher, get_FontSet), ORRERY_METHOD(LocalizedFontSwitcher, SwitchLanguageFont),
    ORRERY_METHOD(LocalizedFontSwitcher, Start), ORRERY_METHOD(LocalizedFontSwitcher, Update)};

inline constexpr orrery::MethodDefinition kKeyMarkerMethods[] = {ORRERY_CONSTRUCTOR(InspectorAttributeB, Construct)};
// A list of one attribute, attached to the label's key below. It refers to InspectorAttributeB
// through ClassOf, and that class has its own definition in the list at the end.
inline constexpr orrery::AttributeDefinition kKeyMarker[] = {{&orrery::ClassOf<InspectorAttributeB>}};
// The entry is written out in full so that it can carry a fifth value, the attribute list.
// offsetof follows `key` if it moves within LocalizedLabel, but a change of its name or type has
// to be repeated here.
inline constexpr orrery::FieldDefinition kLabelFields[] = {
    {"key", &orrery::ClassOf<orrery::String*>, static_cast<uint32_t>(offsetof(LocalizedLabel, key)), orrery::kFieldPublic,
     kKeyMarker}};
// OnLocalize has to keep this name: it is the text of kLocalizeMessage, the message by which
// labels are told of a new language.
inline constexpr orrery::MethodDefinition kLabelMethods[] = {ORRERY_METHOD(LocalizedLabel, OnEnable),
                                                             ORRERY_METHOD(LocalizedLabel, OnLocalize)};
}

// A record T with its constructor's table k<T>Methods.
#define GAME_UI_LOCALIZATION_RECORD(T, fieldTable)                                                               \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<orrery::Object>,               \
     .typeAttributes = localization_tables::kRecord, .fields = localization_tables::fieldTable,                  \
     .methods = localization_tables::k##T##Methods}

// Expands to twelve class definitions separated by commas, with none after the last, so it belongs
// inside a braced list. The type names and localization_tables are unqualified, so it must be
// expanded where the members of namespace Game are visible. Designated initializers have to keep
// the order in which the definition struct declares its members. The two singletons each name
// their own Singleton<T> as parent, not a common base.
#define GAME_UI_LOCALIZATION_CLASSES                                                                             \
    {.namespaceName = "", .name = "Localization", ORRERY_CLASS(Localization),                                    \
     .parent = &orrery::ClassOf<orrery::Object>, .methods = localization_tables::kLocalizationMethods,           \
     .staticSize = sizeof(Localization::Statics), .staticFields = localization_tables::kLocalizationStatics},    \
        {.namespaceName = "", .name = "InspectorAttributeB", ORRERY_CLASS(InspectorAttributeB),                  \
         .parent = &orrery::ClassOf<FenraEngine::PropertyAttribute>,                                             \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .methods = localization_tables::kKeyMarkerMethods}, \
        {.namespaceName = "", .name = "LocalizationLoadFunction", ORRERY_CLASS(LocalizationLoadFunction),        \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = localization_tables::kDelegate, \
         .methods = localization_tables::kLoadFunctionMethods},                                                  \
        {.namespaceName = "", .name = "LocalizationNotification", ORRERY_CLASS(LocalizationNotification),        \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = localization_tables::kDelegate, \
         .methods = localization_tables::kNotificationMethods},                                                  \
        GAME_UI_LOCALIZATION_RECORD(LanguageEntry, kEntryFields),                                                \
        GAME_UI_LOCALIZATION_RECORD(LanguageTableEntry, kTableEntryFields),                                      \
        {.namespaceName = "", .name = "LanguageSelector", ORRERY_CLASS(LanguageSelector),                        \
         .parent = &orrery::ClassOf<Singleton<LanguageSelector>>, .fields = localization_tables::kSelectorFields, \
         .methods = localization_tables::kSelectorMethods, .staticSize = sizeof(LanguageSelector::Statics),      \
         .staticFields = localization_tables::kSelectorStatics},                                                 \
        GAME_UI_LOCALIZATION_RECORD(LanguageFontEntry, kFontEntryFields),                                        \
        GAME_UI_LOCALIZATION_RECORD(AtlasEntry, kAtlasEntryFields),                                              \
        GAME_UI_LOCALIZATION_RECORD(PlatformAtlasGroup, kAtlasGroupFields),                                      \
        {.namespaceName = "", .name = "LocalizedFontSwitcher", ORRERY_CLASS(LocalizedFontSwitcher),              \
         .parent = &orrery::ClassOf<Singleton<LocalizedFontSwitcher>>,                                           \
         .fields = localization_tables::kSwitcherFields, .methods = localization_tables::kSwitcherMethods},      \
    {                                                                                                            \
        .namespaceName = "", .name = "LocalizedLabel", ORRERY_CLASS(LocalizedLabel),                             \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = localization_tables::kLabelFields,   \
        .methods = localization_tables::kLabelMethods                                                            \
    }
