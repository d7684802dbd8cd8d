/*
 * Describes the popup classes to the Orrery runtime as constant tables of fields and methods,
 * which GAME_UI_POPUP_CLASSES gathers into one class entry each. Fields come from two sources: a
 * class's own content field list, and the runtime state written out by hand here and joined to it
 * by WithContentFields. The tables refer to members by name, so a member renamed or removed in its
 * class has to be changed here as well. They are inline constexpr, so the header can be included
 * in several source files without duplicate definitions.
 */
#pragma once

// Registration tables of the popups, the popup manager, the dialog box and the UI clock.

#include "Game/UI/DialogBox.h"
#include "Game/UI/DistanceMarkers.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/PopupPage.h"
#include "Game/UI/UiClock.h"
#include "Platform/Orrery/Registration.h"

namespace Game::popup_tables
{
using orrery::kFieldPrivate;
// There is no runtime state to add, so the content list is the whole table, and a field added to
// that list arrives here by itself.
inline constexpr auto kPopupDataFields = PopupData::ContentFieldDefinitions();
// The constructor entry refers to the Construct method, which these classes use for setting
// themselves up, and not to a C++ constructor.
inline constexpr orrery::MethodDefinition kPopupDataMethods[] = {ORRERY_CONSTRUCTOR(PopupData, Construct)};

// The content fields are passed first and the page's working state second. Each field in the
// second list is marked kFieldPrivate, which sets it apart from the content. A new state field
// needs its own line here, while a new content field must not be repeated, as
// ContentFieldDefinitions already supplies it.
inline constexpr auto kPopupPageFields = WithContentFields(PopupPage::ContentFieldDefinitions(), {
    ORRERY_FIELD(PopupPage, isOpen, kFieldPrivate),
    ORRERY_FIELD(PopupPage, data, kFieldPrivate),
    ORRERY_FIELD(PopupPage, timeRequest, kFieldPrivate),
    ORRERY_FIELD(PopupPage, sequence, kFieldPrivate),
    ORRERY_FIELD(PopupPage, sequenceIndex, kFieldPrivate),
    ORRERY_FIELD(PopupPage, closeAction, kFieldPrivate),
    ORRERY_FIELD(PopupPage, layoutDirty, kFieldPrivate),
    ORRERY_FIELD(PopupPage, positionDirty, kFieldPrivate),
    ORRERY_FIELD(PopupPage, alpha, kFieldPrivate),
    ORRERY_FIELD(PopupPage, edgeFade, kFieldPrivate),
    ORRERY_FIELD(PopupPage, isAnimating, kFieldPrivate),
    ORRERY_FIELD(PopupPage, autoCloseTimer, kFieldPrivate),
    ORRERY_FIELD(PopupPage, minDisplayTimer, kFieldPrivate),
    ORRERY_FIELD(PopupPage, halfScreen, kFieldPrivate),
    ORRERY_FIELD(PopupPage, availableHalf, kFieldPrivate),
    ORRERY_FIELD(PopupPage, lastAnchorKey, kFieldPrivate),
    ORRERY_FIELD(PopupPage, targetCamera, kFieldPrivate),
    ORRERY_FIELD(PopupPage, tailWidth, kFieldPrivate),
    ORRERY_FIELD(PopupPage, pageTransform, kFieldPrivate),
    ORRERY_FIELD(PopupPage, backgroundTransform, kFieldPrivate),
    ORRERY_FIELD(PopupPage, titleTransform, kFieldPrivate),
    ORRERY_FIELD(PopupPage, tailTransform, kFieldPrivate),
    ORRERY_FIELD(PopupPage, bodyTransform, kFieldPrivate),
    ORRERY_FIELD(PopupPage, bodyObject, kFieldPrivate),
    ORRERY_FIELD(PopupPage, iconObject, kFieldPrivate),
    ORRERY_FIELD(PopupPage, backgroundCollider, kFieldPrivate),
    ORRERY_FIELD(PopupPage, progress, kFieldPrivate)});
// Handlers that are bound by a name string, as PagePanel binds OnFadeComplete, have to be spelled
// the same in the string, in the class and in the table; the compiler checks only the last two
// against each other. The array takes its size from the list, so adding a method needs no count to
// be updated.
inline constexpr orrery::MethodDefinition kPopupPageMethods[] = {
    ORRERY_CONSTRUCTOR(PopupPage, Construct), ORRERY_METHOD(PopupPage, Awake), ORRERY_METHOD(PopupPage, Update),
    ORRERY_METHOD(PopupPage, Open), ORRERY_METHOD(PopupPage, CloseAnimated), ORRERY_METHOD(PopupPage, OnFirstButton),
    ORRERY_METHOD(PopupPage, OnSecondButton), ORRERY_METHOD(PopupPage, OnOpenTweenComplete),
    ORRERY_METHOD(PopupPage, OnCloseTweenComplete), ORRERY_METHOD(PopupPage, get_Progress),
    ORRERY_METHOD(PopupPage, SetProgress), ORRERY_METHOD(PopupPage, SetVisible)};

// Like PopupData, this class consists of content alone, so nothing is joined to its list.
inline constexpr auto kPopupSequenceFields = PopupSequence::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPopupSequenceMethods[] = {ORRERY_CONSTRUCTOR(PopupSequence, Construct)};

// The manager's panel, its pages, its count and its queues are state built up while running, so
// they are listed by hand beside the content.
inline constexpr auto kPopupManagerFields = WithContentFields(PopupManager::ContentFieldDefinitions(), {
    ORRERY_FIELD(PopupManager, panel, kFieldPrivate),
    ORRERY_FIELD(PopupManager, pages, kFieldPrivate),
    ORRERY_FIELD(PopupManager, createdCount, kFieldPrivate),
    ORRERY_FIELD(PopupManager, queuedItems, kFieldPrivate),
    ORRERY_FIELD(PopupManager, rewardPopups, kFieldPrivate)});
// Holds the manager's lifecycle methods together with HideAll, Prewarm and OnSceneLoaded; the
// table makes no difference between the two groups.
inline constexpr orrery::MethodDefinition kPopupManagerMethods[] = {
    ORRERY_CONSTRUCTOR(PopupManager, Construct), ORRERY_METHOD(PopupManager, Awake),
    ORRERY_METHOD(PopupManager, Update), ORRERY_METHOD(PopupManager, HideAll), ORRERY_METHOD(PopupManager, Prewarm),
    ORRERY_METHOD(PopupManager, OnEnable), ORRERY_METHOD(PopupManager, OnDisable),
    ORRERY_METHOD(PopupManager, OnSceneLoaded)};

// A plain array is enough, because this class brings no content field list to join. The entries
// carry no flag argument and so get the default attributes of ORRERY_FIELD, unlike the private
// state in the other tables.
inline constexpr orrery::FieldDefinition kDistanceMarkerEntryFields[] = {
    ORRERY_FIELD(DistanceMarkerEntry, label), ORRERY_FIELD(DistanceMarkerEntry, distance),
    ORRERY_FIELD(DistanceMarkerEntry, icon),  ORRERY_FIELD(DistanceMarkerEntry, page),
    ORRERY_FIELD(DistanceMarkerEntry, marker), ORRERY_FIELD(DistanceMarkerEntry, snap)};
// Remove is the single entry; unlike the other method tables, this one registers no constructor.
inline constexpr orrery::MethodDefinition kDistanceMarkerEntryMethods[] = {ORRERY_METHOD(DistanceMarkerEntry, Remove)};
// Only the two marker references are state; everything else in the table comes from the content
// list.
inline constexpr auto kDistanceMarkersFields = WithContentFields(DistanceMarkers::ContentFieldDefinitions(), {
    ORRERY_FIELD(DistanceMarkers, bestMarker, kFieldPrivate),
    ORRERY_FIELD(DistanceMarkers, leaderboardMarkers, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kDistanceMarkersMethods[] = {
    ORRERY_CONSTRUCTOR(DistanceMarkers, Construct), ORRERY_METHOD(DistanceMarkers, ShowBestMarker),
    ORRERY_METHOD(DistanceMarkers, ShowLeaderboardMarkers), ORRERY_METHOD(DistanceMarkers, ClearMarkers),
    ORRERY_METHOD(DistanceMarkers, ShowTestMarkers)};

// The answer, the code entry progress and the selection to return to are private state, kept apart
// from the dialog's content fields.
inline constexpr auto kDialogBoxFields = WithContentFields(DialogBox::ContentFieldDefinitions(), {
    ORRERY_FIELD(DialogBox, answered, kFieldPrivate),
    ORRERY_FIELD(DialogBox, confirmed, kFieldPrivate),
    ORRERY_FIELD(DialogBox, previousSelection, kFieldPrivate),
    ORRERY_FIELD(DialogBox, expectedOrder, kFieldPrivate),
    ORRERY_FIELD(DialogBox, codePosition, kFieldPrivate),
    ORRERY_FIELD(DialogBox, firstChosen, kFieldPrivate),
    ORRERY_FIELD(DialogBox, visible, kFieldPrivate),
    ORRERY_FIELD(DialogBox, kind, kFieldPrivate)});
// PressCodeButton and PressCurrentCodeButton are separate methods with an entry each, so changing
// one name leaves the other entry valid.
inline constexpr orrery::MethodDefinition kDialogBoxMethods[] = {
    ORRERY_CONSTRUCTOR(DialogBox, Construct), ORRERY_METHOD(DialogBox, Update), ORRERY_METHOD(DialogBox, Hide), ORRERY_METHOD(DialogBox, Confirm),
    ORRERY_METHOD(DialogBox, Decline), ORRERY_METHOD(DialogBox, PressCodeButton),
    ORRERY_METHOD(DialogBox, PressCurrentCodeButton)};
}

// Expands to eight class entries separated by commas, with none after the last, so it belongs
// inside a braced list and the user adds the comma before any further entry. The names are written
// relative to Game, so it has to be expanded where that namespace's members are visible. PopupData
// and PopupSequence set typeAttributes to public and serializable; the others leave the default.
// PopupManager, DistanceMarkers and DialogBox each name a Singleton of themselves as parent, so
// class and template argument must change together. UiClock gives no field or method table, so
// both stay at their defaults.
#define GAME_UI_POPUP_CLASSES                                                                                        \
    {.namespaceName = "", .name = "PopupData", ORRERY_CLASS(PopupData), .parent = &orrery::ClassOf<orrery::Object>,    \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = popup_tables::kPopupDataFields,     \
     .methods = popup_tables::kPopupDataMethods},                                                                    \
        {.namespaceName = "", .name = "PopupSequence", ORRERY_CLASS(PopupSequence),                                  \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = popup_tables::kPopupSequenceFields,                                                               \
         .methods = popup_tables::kPopupSequenceMethods},                                                            \
        {.namespaceName = "", .name = "PopupPage", ORRERY_CLASS(PopupPage),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = popup_tables::kPopupPageFields,         \
         .methods = popup_tables::kPopupPageMethods},                                                                \
        {.namespaceName = "", .name = "PopupManager", ORRERY_CLASS(PopupManager),                                    \
         .parent = &orrery::ClassOf<Singleton<PopupManager>>, .fields = popup_tables::kPopupManagerFields,           \
         .methods = popup_tables::kPopupManagerMethods},                                                             \
        {.namespaceName = "", .name = "DistanceMarkerEntry", ORRERY_CLASS(DistanceMarkerEntry),                      \
         .parent = &orrery::ClassOf<orrery::Object>, .fields = popup_tables::kDistanceMarkerEntryFields,             \
         .methods = popup_tables::kDistanceMarkerEntryMethods},                                                      \
        {.namespaceName = "", .name = "DistanceMarkers", ORRERY_CLASS(DistanceMarkers),                              \
         .parent = &orrery::ClassOf<Singleton<DistanceMarkers>>, .fields = popup_tables::kDistanceMarkersFields,     \
         .methods = popup_tables::kDistanceMarkersMethods},                                                          \
        {.namespaceName = "", .name = "DialogBox", ORRERY_CLASS(DialogBox),                                          \
         .parent = &orrery::ClassOf<Singleton<DialogBox>>, .fields = popup_tables::kDialogBoxFields,                 \
         .methods = popup_tables::kDialogBoxMethods},                                                                \
    {                                                                                                                \
        .namespaceName = "", .name = "UiClock", ORRERY_CLASS(UiClock), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour> \
    }
