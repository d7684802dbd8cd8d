/*
 * Describes the menu and HUD classes to the Orrery runtime as constant data. For each class, a
 * field table and usually a method table are built in ui_tables, and GAME_UI_CLASSES then ties
 * them to the class's name, C++ type and parent. Content fields come from the list each class
 * declares through its own field macro, so only runtime fields and methods are written out by hand
 * here. A new class needs its tables, an entry in the macro and the include of its header.
 */
#pragma once

// Registration tables of the menus' and HUD's classes, listed by the game's assembly.

#include "Game/UI/DistanceSpacingScaler.h"
#include "Game/UI/ComponentClasses.h"
#include "Game/UI/FadeTarget.h"
#include "Game/UI/HudIndicators.h"
#include "Game/UI/LocalizationClasses.h"
#include "Game/UI/ModeUnlockPopups.h"
#include "Game/UI/UICharacterList.h"
#include "Game/UI/PopupClasses.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/UIToggleObject.h"
#include "Game/UI/ZenIntro.h"
#include "Platform/Orrery/Registration.h"

namespace Game::ui_tables
{
using orrery::kFieldPrivate;
// WithContentFields joins the class's own content list with the runtime fields named here. A field
// added to the content macro therefore arrives by itself, while a new runtime field needs its own
// ORRERY_FIELD line.
inline constexpr auto kStatePageFields = WithContentFields(StatePage::ContentFieldDefinitions(), {
    ORRERY_FIELD(StatePage, shown, kFieldPrivate),
    ORRERY_FIELD(StatePage, lastDuration, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kStatePageMethods[] = {ORRERY_CONSTRUCTOR(StatePage, Construct),
    ORRERY_METHOD(StatePage, Start),
    ORRERY_METHOD(StatePage, ResetBlur),       ORRERY_METHOD(StatePage, FindSequence),
    ORRERY_METHOD(StatePage, PlaySequence)};
// With no runtime fields to add, the content list is used as it stands. The table is constexpr, so
// ContentFieldDefinitions must stay usable in a constant expression.
inline constexpr auto kModeUnlockEntryFields = ModeUnlockEntry::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kModeUnlockEntryMethods[] = {ORRERY_CONSTRUCTOR(ModeUnlockEntry, Construct)};
inline constexpr auto kModeUnlockFields = WithContentFields(ModeUnlockPopups::ContentFieldDefinitions(), {
    ORRERY_FIELD(ModeUnlockPopups, current, kFieldPrivate),
    ORRERY_FIELD(ModeUnlockPopups, currentData, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kModeUnlockMethods[] = {
    ORRERY_CONSTRUCTOR(ModeUnlockPopups, Construct), ORRERY_METHOD(ModeUnlockPopups, Flush),
    ORRERY_METHOD(ModeUnlockPopups, ShowModeUnlock), ORRERY_METHOD(ModeUnlockPopups, ShowNext),
    ORRERY_METHOD(ModeUnlockPopups, Update)};
// UICharacterList shows the split: scrollView and panels come from its field macro, and refreshes,
// declared outside the macro, is added by hand. It is registered as private although the C++
// member is public, which lets ORRERY_FIELD name it from this namespace.
inline constexpr auto kCharacterListFields = WithContentFields(UICharacterList::ContentFieldDefinitions(), {
    ORRERY_FIELD(UICharacterList, refreshes, kFieldPrivate)});
// Construct goes through ORRERY_CONSTRUCTOR and the other methods through ORRERY_METHOD. Renaming
// a method in the class means changing its line here too.
inline constexpr orrery::MethodDefinition kCharacterListMethods[] = {ORRERY_CONSTRUCTOR(UICharacterList, Construct),
    ORRERY_METHOD(UICharacterList, Open), ORRERY_METHOD(UICharacterList, Refresh),
    ORRERY_METHOD(UICharacterList, ResetScroll)};
// There is no content list to join here, so this is a plain array of field definitions. ZenIntro
// has no method table either, and its entry below leaves out .methods.
inline constexpr orrery::FieldDefinition kZenIntroFields[] = {ORRERY_FIELD(ZenIntro, plays, kFieldPrivate)};
inline constexpr auto kFadeTargetFields = FadeTarget::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFadeTargetMethods[] = {ORRERY_CONSTRUCTOR(FadeTarget, Construct)};
inline constexpr auto kToggleFields = UIToggleObject::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kToggleMethods[] = {
    ORRERY_CONSTRUCTOR(UIToggleObject, Construct), ORRERY_METHOD(UIToggleObject, SetShown)};
inline constexpr auto kSpacingScalerFields = DistanceSpacingScaler::ContentFieldDefinitions();
// Holds the runtime field alone, and the method table that follows registers SetText without a
// constructor line.
inline constexpr orrery::FieldDefinition kLabelSetterFields[] = {ORRERY_FIELD(UILabelSetter, shownLabel, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kLabelSetterMethods[] = {ORRERY_METHOD(UILabelSetter, SetText)};
inline constexpr orrery::MethodDefinition kSpacingScalerMethods[] = {
    ORRERY_CONSTRUCTOR(DistanceSpacingScaler, Construct), ORRERY_METHOD(DistanceSpacingScaler, GetSpacingAt)};
}

// Expands to a comma-separated run of class entries with no comma at the end, so it belongs inside
// an array initializer. Names such as Singleton and ui_tables are not qualified with Game, so it
// must be expanded where that namespace's names are visible. Designated initializers have to
// follow the order in which the members are declared, so keep the order when copying an entry.
// Each .parent must agree with the C++ base class, as Singleton<UICharacterList> does. Keep line
// comments out of the body: the backslash would pull the next line into the comment.
#define GAME_UI_CLASSES                                                                                              \
    {.namespaceName = "", .name = "UILabelSetter", ORRERY_CLASS(UILabelSetter),                                      \
     .parent = &orrery::ClassOf<Singleton<UILabelSetter>>, .fields = ui_tables::kLabelSetterFields,                  \
     .methods = ui_tables::kLabelSetterMethods},                                                                     \
    {.namespaceName = "", .name = "DistanceSpacingScaler", ORRERY_CLASS(DistanceSpacingScaler),                      \
     .parent = &orrery::ClassOf<Singleton<DistanceSpacingScaler>>, .fields = ui_tables::kSpacingScalerFields,        \
     .methods = ui_tables::kSpacingScalerMethods},                                                                   \
    {.namespaceName = "", .name = "StatePage", ORRERY_CLASS(StatePage),                                              \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ui_tables::kStatePageFields,                \
     .methods = ui_tables::kStatePageMethods},                                                                       \
        {.namespaceName = "", .name = "ModeUnlockEntry", ORRERY_CLASS(ModeUnlockEntry),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = ui_tables::kModeUnlockEntryFields,                                                                \
         .methods = ui_tables::kModeUnlockEntryMethods},                                                             \
        {.namespaceName = "", .name = "ModeUnlockPopups", ORRERY_CLASS(ModeUnlockPopups),                            \
         .parent = &orrery::ClassOf<Singleton<ModeUnlockPopups>>, .fields = ui_tables::kModeUnlockFields,            \
         .methods = ui_tables::kModeUnlockMethods},                                                                  \
        {.namespaceName = "", .name = "UICharacterList", ORRERY_CLASS(UICharacterList),                              \
         .parent = &orrery::ClassOf<Singleton<UICharacterList>>, .fields = ui_tables::kCharacterListFields,  \
         .methods = ui_tables::kCharacterListMethods},        \
        {.namespaceName = "", .name = "ZenIntro", ORRERY_CLASS(ZenIntro),                                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ui_tables::kZenIntroFields},            \
        {.namespaceName = "", .name = "FadeTarget", ORRERY_CLASS(FadeTarget),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ui_tables::kFadeTargetFields,              \
         .methods = ui_tables::kFadeTargetMethods},                                                                     \
    {.namespaceName = "", .name = "UIToggleObject", ORRERY_CLASS(UIToggleObject),                                    \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ui_tables::kToggleFields,                \
        .methods = ui_tables::kToggleMethods},                                                                       \
        GAME_UI_LOCALIZATION_CLASSES, GAME_UI_POPUP_CLASSES, GAME_UI_COMPONENT_CLASSES
