/*
 * Constant tables describe the menu classes to the orrery runtime: their fields, static fields and
 * methods, and, through GAME_MENU_CLASSES, their names, parents and attributes. Each row of the
 * macro points at the arrays defined above it, so a member is registered by adding it to its
 * class's array, and a class by adding a row too. WithContentFields joins the fields a class
 * declares in its content list with the running state named by hand here. Everything is inline
 * constexpr, so several sources can include the tables and still share one definition of each.
 */
#pragma once

// Registration tables of the page manager, the main menu pages and their sections, listed by the game's assembly.

#include "Game/Services/NoSaveModeMarker.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/TitleMenu.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UiRootChildBuilder.h"
#include "Platform/Orrery/Registration.h"

namespace Game::menu_tables
{
using orrery::kFieldPrivate;
// Used for the members of UIPages::Statics, the one block of static data registered here.
inline constexpr uint32_t kStatic = orrery::kFieldPublic | orrery::kFieldStatic;
// Taken by StatEntry and UiRootChildBuilder; the other rows of GAME_MENU_CLASSES leave
// typeAttributes at its default.
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;
// For state that is filled in while the game runs: the field stays public in the metadata, but the
// flag keeps it out of serialized data. PagePanel and TitleMenu use it, while UIPages, MenuSection
// and MenuPages mark their running state private instead.
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;

// The content definitions come from UIPages itself, so a field added to its content list needs no
// entry here; the two private fields are not in that list and must be named.
inline constexpr auto kPagesFields = WithContentFields(UIPages::ContentFieldDefinitions(), {
    ORRERY_FIELD(UIPages, openWindows, kFieldPrivate),
    ORRERY_FIELD(UIPages, createdInterface, kFieldPrivate)});
// Static fields are described as members of UIPages::Statics, not of UIPages, and the class row
// passes the size of that struct as staticSize. A new static therefore belongs in the struct first
// and then in this array.
inline constexpr orrery::FieldDefinition kPagesStaticFields[] = {
    ORRERY_STATIC_FIELD(UIPages::Statics, instanceCreated, kStatic),
    ORRERY_STATIC_FIELD(UIPages::Statics, navigableWidgets, kStatic)};
// ORRERY_CONSTRUCTOR registers Construct as the constructor, because set-up of these objects is
// done by that method and not by a C++ constructor.
inline constexpr orrery::MethodDefinition kPagesMethods[] = {
    ORRERY_CONSTRUCTOR(UIPages, Construct),       ORRERY_METHOD(UIPages, AnyOpen),
    ORRERY_METHOD(UIPages, GetScreenScale),       ORRERY_METHOD(UIPages, IsWholeMultipleHeight),
    ORRERY_METHOD(UIPages, UpdateScreenMetrics),  ORRERY_METHOD(UIPages, ShowPage),
    ORRERY_METHOD(UIPages, StartPageRoutine),     ORRERY_METHOD(UIPages, Awake),
    ORRERY_METHOD(UIPages, OnEnable),             ORRERY_METHOD(UIPages, OnDisable),
    ORRERY_METHOD(UIPages, OnDestroy),            ORRERY_METHOD(UIPages, Update),
    ORRERY_METHOD(UIPages, OnSceneLoaded)};

// MenuPages reads and writes much of this state. TrackScroll sets visible, LayoutHeaders sets span
// to the distance from this header to the next, and hasScrollContent must be true before
// scrollRoot is used, since Layout and TrackScroll then use it without a null test.
inline constexpr auto kSectionFields = WithContentFields(MenuSection::ContentFieldDefinitions(), {
    ORRERY_FIELD(MenuSection, title, kFieldPrivate),
    ORRERY_FIELD(MenuSection, visible, kFieldPrivate),
    ORRERY_FIELD(MenuSection, self, kFieldPrivate),
    ORRERY_FIELD(MenuSection, header, kFieldPrivate),
    ORRERY_FIELD(MenuSection, dragArea, kFieldPrivate),
    ORRERY_FIELD(MenuSection, headerLabel, kFieldPrivate),
    ORRERY_FIELD(MenuSection, span, kFieldPrivate),
    ORRERY_FIELD(MenuSection, hasScrollContent, kFieldPrivate),
    ORRERY_FIELD(MenuSection, scrollPanel, kFieldPrivate),
    ORRERY_FIELD(MenuSection, scrollRoot, kFieldPrivate),
    ORRERY_FIELD(MenuSection, scrollView, kFieldPrivate)});
// MenuPages depends on the results of two of these: BindWidgets returning false keeps a section
// out of the list, and Refresh returning false makes Start remove it.
inline constexpr orrery::MethodDefinition kSectionMethods[] = {ORRERY_CONSTRUCTOR(MenuSection, Construct),
    ORRERY_METHOD(MenuSection, Refresh), ORRERY_METHOD(MenuSection, BindWidgets),
    ORRERY_METHOD(MenuSection, FitHeaderCollider)};
// There is no running state to add, so the content definitions are used as they are, without
// WithContentFields. StatEntry does the same below.
inline constexpr auto kSectionButtonFields = MenuSectionButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSectionButtonMethods[] = {ORRERY_CONSTRUCTOR(MenuSectionButton, Construct),
                                                                     ORRERY_METHOD(MenuSectionButton, OnClick)};
inline constexpr auto kStatEntryFields = StatEntry::ContentFieldDefinitions();
// A record with no behaviour of its own to register: the constructor is the single entry.
inline constexpr orrery::MethodDefinition kStatEntryMethods[] = {ORRERY_CONSTRUCTOR(StatEntry, Construct)};

// The state behind paging in MenuPages. The list in sections is rebuilt by CollectSections;
// lastScrollX is set to -1 to make TrackScroll recompute; pressPosition and dragDecided cover one
// press of the pointer; started keeps OnEnable from refreshing before Start has run; and the last
// four entries belong to CheckPageSound, which limits how often the section sound plays.
inline constexpr auto kMenuFields = WithContentFields(MenuPages::ContentFieldDefinitions(), {
    ORRERY_FIELD(MenuPages, compactLayout, kFieldPrivate),
    ORRERY_FIELD(MenuPages, sections, kFieldPrivate),
    ORRERY_FIELD(MenuPages, jumpedAfterRun, kFieldPrivate),
    ORRERY_FIELD(MenuPages, jumpedInMenu, kFieldPrivate),
    ORRERY_FIELD(MenuPages, trackedSection, kFieldPrivate),
    ORRERY_FIELD(MenuPages, pressPosition, kFieldPrivate),
    ORRERY_FIELD(MenuPages, dragDecided, kFieldPrivate),
    ORRERY_FIELD(MenuPages, lastScrollX, kFieldPrivate),
    ORRERY_FIELD(MenuPages, started, kFieldPrivate),
    ORRERY_FIELD(MenuPages, lastSoundSection, kFieldPrivate),
    ORRERY_FIELD(MenuPages, checkedSection, kFieldPrivate),
    ORRERY_FIELD(MenuPages, soundCheckCounter, kFieldPrivate),
    ORRERY_FIELD(MenuPages, soundPlayed, kFieldPrivate)});
// Besides the constructor, this holds the methods the engine starts by message, such as Awake and
// Update, and the paging calls. Internal steps such as CollectSections, LayoutHeaders, TrackScroll
// and CheckPageSound are left out, so they can be reached from C++ but not through this table.
inline constexpr orrery::MethodDefinition kMenuMethods[] = {
    ORRERY_CONSTRUCTOR(MenuPages, Construct),     ORRERY_METHOD(MenuPages, Awake),
    ORRERY_METHOD(MenuPages, Start),              ORRERY_METHOD(MenuPages, OnEnable),
    ORRERY_METHOD(MenuPages, Update),             ORRERY_METHOD(MenuPages, NextPage),
    ORRERY_METHOD(MenuPages, PreviousPage),       ORRERY_METHOD(MenuPages, ScrollToPage),
    ORRERY_METHOD(MenuPages, OnHeaderClicked),    ORRERY_METHOD(MenuPages, ShowSection),
    ORRERY_METHOD(MenuPages, SetCurrentPage),
    ORRERY_METHOD(MenuPages, GetCurrentPage),     ORRERY_METHOD(MenuPages, SetPanelDepth),
    ORRERY_METHOD(MenuPages, GetPanelDepth),      ORRERY_METHOD(MenuPages, Layout),
    ORRERY_METHOD(MenuPages, SelectCurrentSection), ORRERY_METHOD(MenuPages, Refresh),
    ORRERY_METHOD(MenuPages, RefreshGoals),       ORRERY_METHOD(MenuPages, RefreshStatistics),
    ORRERY_METHOD(MenuPages, RefreshLeaderboard)};

// Both blur fields are marked kRuntime, so they are not stored with the panel's content.
inline constexpr auto kPagePanelFields = WithContentFields(PagePanel::ContentFieldDefinitions(), {
    ORRERY_FIELD(PagePanel, blurWasFull, kRuntime),
    ORRERY_FIELD(PagePanel, blurEntry, kRuntime)});
inline constexpr orrery::MethodDefinition kPagePanelMethods[] = {
    ORRERY_CONSTRUCTOR(PagePanel, Construct), ORRERY_METHOD(PagePanel, Show),
    ORRERY_METHOD(PagePanel, Hide),           ORRERY_METHOD(PagePanel, GetDuration),
    ORRERY_METHOD(PagePanel, ResetBlur),      ORRERY_METHOD(PagePanel, OnFadeComplete)};
// The one entry in these tables with explicit method flags: GetParent is registered as virtual, so
// that a call made through the parent class can reach this version. The class registers no
// constructor and no fields of its own.
inline constexpr orrery::MethodDefinition kRootBuilderMethods[] = {
    ORRERY_METHOD(UiRootChildBuilder, GetParent, orrery::kMethodPublic | orrery::kMethodVirtual)};
// Every field named by hand here is kRuntime, so object references, tween ids and fade flags start
// afresh with each TitleMenu and are not saved. A value that has to be set in the editor belongs
// in the class's content list instead.
inline constexpr auto kTitleMenuFields = WithContentFields(TitleMenu::ContentFieldDefinitions(), {
    ORRERY_FIELD(TitleMenu, titlePanel, kRuntime),
    ORRERY_FIELD(TitleMenu, titleHint, kRuntime),
    ORRERY_FIELD(TitleMenu, birds, kRuntime),
    ORRERY_FIELD(TitleMenu, birdSprites, kRuntime),
    ORRERY_FIELD(TitleMenu, logo, kRuntime),
    ORRERY_FIELD(TitleMenu, sideObject, kRuntime),
    ORRERY_FIELD(TitleMenu, scrollView, kRuntime),
    ORRERY_FIELD(TitleMenu, idleTime, kRuntime),
    ORRERY_FIELD(TitleMenu, menuFaded, kRuntime),
    ORRERY_FIELD(TitleMenu, titleFaded, kRuntime),
    ORRERY_FIELD(TitleMenu, introShown, kRuntime),
    ORRERY_FIELD(TitleMenu, lastAmount, kRuntime),
    ORRERY_FIELD(TitleMenu, state, kRuntime),
    ORRERY_FIELD(TitleMenu, pastHalf, kRuntime),
    ORRERY_FIELD(TitleMenu, menuActive, kRuntime),
    ORRERY_FIELD(TitleMenu, openPopup, kRuntime),
    ORRERY_FIELD(TitleMenu, titleAlpha, kRuntime),
    ORRERY_FIELD(TitleMenu, titleTweenId, kRuntime),
    ORRERY_FIELD(TitleMenu, hintTweenId, kRuntime)});
// Order within a method table follows no rule the rows depend on, since each row takes the whole
// array; what matters is that the class named in each entry is the class whose row uses the table.
inline constexpr orrery::MethodDefinition kTitleMenuMethods[] = {
    ORRERY_CONSTRUCTOR(TitleMenu, Construct),    ORRERY_METHOD(TitleMenu, Start),
    ORRERY_METHOD(TitleMenu, Layout),            ORRERY_METHOD(TitleMenu, SetMenuActive),
    ORRERY_METHOD(TitleMenu, SetState),          ORRERY_METHOD(TitleMenu, ScrollTo),
    ORRERY_METHOD(TitleMenu, Play),              ORRERY_METHOD(TitleMenu, ShowIntro),
    ORRERY_METHOD(TitleMenu, ShowHint),          ORRERY_METHOD(TitleMenu, HideHint),
    ORRERY_METHOD(TitleMenu, PlayButtonTweens),  ORRERY_METHOD(TitleMenu, SetTitleAlpha),
    ORRERY_METHOD(TitleMenu, SetHintValue),      ORRERY_METHOD(TitleMenu, ShowCharacterPopup),
    ORRERY_METHOD(TitleMenu, ShowRatePopup),     ORRERY_METHOD(TitleMenu, OnDragStarted),
    ORRERY_METHOD(TitleMenu, OnStoppedMoving),   ORRERY_METHOD(TitleMenu, OnHomeReached),
    ORRERY_METHOD(TitleMenu, OnFocusReturned),   ORRERY_METHOD(TitleMenu, OnGameStateChanged),
    ORRERY_METHOD(TitleMenu, Update),            ORRERY_METHOD(TitleMenu, OnDisable),
    ORRERY_METHOD(TitleMenu, GetScrollAmount),   ORRERY_METHOD(TitleMenu, HomeRoutine)};
}

// Expands to a comma-separated run of initializers with no comma after the last, so it has to
// stand inside a braced list. The class names are unqualified, so the place of use must see the
// names of namespace Game. Designated initializers must follow the order in which the struct
// declares its members, so keep the order seen here: parent, typeAttributes, fields, methods,
// staticSize, staticFields. Each line but the last needs its closing backslash, and a line comment
// inside the macro would swallow the line after it.
#define GAME_MENU_CLASSES                                                                                            \
    {.namespaceName = "", .name = "UIPages", ORRERY_CLASS(UIPages), .parent = &orrery::ClassOf<Singleton<UIPages>>,  \
     .fields = menu_tables::kPagesFields, .methods = menu_tables::kPagesMethods,                                    \
     .staticSize = sizeof(UIPages::Statics), .staticFields = menu_tables::kPagesStaticFields},                      \
        {.namespaceName = "", .name = "MenuSection", ORRERY_CLASS(MenuSection),                                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = menu_tables::kSectionFields,            \
         .methods = menu_tables::kSectionMethods},                                                                   \
        {.namespaceName = "", .name = "MenuSectionButton", ORRERY_CLASS(MenuSectionButton),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = menu_tables::kSectionButtonFields,      \
         .methods = menu_tables::kSectionButtonMethods},                                                             \
        {.namespaceName = "", .name = "StatEntry", ORRERY_CLASS(StatEntry), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = menu_tables::kRecord, .fields = menu_tables::kStatEntryFields,                           \
         .methods = menu_tables::kStatEntryMethods},                                                                \
        {.namespaceName = "", .name = "MenuPages", ORRERY_CLASS(MenuPages),                                          \
         .parent = &orrery::ClassOf<Singleton<MenuPages>>, .fields = menu_tables::kMenuFields,                       \
         .methods = menu_tables::kMenuMethods},                                                                      \
        {.namespaceName = "", .name = "PagePanel", ORRERY_CLASS(PagePanel), .parent = &orrery::ClassOf<UITweenButton>, \
         .fields = menu_tables::kPagePanelFields, .methods = menu_tables::kPagePanelMethods},                       \
        {.namespaceName = "", .name = "UiRootChildBuilder", ORRERY_CLASS(UiRootChildBuilder),                        \
         .parent = &orrery::ClassOf<ChildObjectBuilder>, .typeAttributes = menu_tables::kRecord,                     \
         .methods = menu_tables::kRootBuilderMethods},                                                               \
        {.namespaceName = "", .name = "TitleMenu", ORRERY_CLASS(TitleMenu),                                          \
         .parent = &orrery::ClassOf<Singleton<TitleMenu>>, .fields = menu_tables::kTitleMenuFields,                 \
         .methods = menu_tables::kTitleMenuMethods},                 \
        {.namespaceName = "", .name = "NoSaveModeMarker", ORRERY_CLASS(NoSaveModeMarker),                            \
         .parent = &orrery::ClassOf<Singleton<NoSaveModeMarker>>}
