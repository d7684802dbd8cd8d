/*
 * Describes five UI classes to the Orrery runtime through constant field and method tables, which
 * one macro gathers into class entries. The tables live in their own namespace, and
 * GAME_UI_SCORE_POPUP_CLASSES refers to them by name, so a table and its entry have to change
 * together. The field tables of classes with content fields start from the class's own
 * ContentFieldDefinitions, so a content field is added in the class and not here.
 */
#pragma once

// Registration tables of the score and combo popups, the statistic change indicator, and the tween buttons'
// layout pages and named sequences.

#include "Game/UI/ScorePopups.h"
#include "Game/UI/StatChangeIndicator.h"
#include "Game/UI/UILayoutPage.h"
#include "Game/UI/UITweenButton.h"
#include "Platform/Orrery/Registration.h"

namespace Game::score_popup_tables
{
using orrery::kFieldPrivate;
// These four are plain run-time fields without content definitions. CacheParts fills the label,
// transform and object, and ScorePopups sets the kind each time it reuses an item.
inline constexpr orrery::FieldDefinition kItemFields[] = {
    ORRERY_FIELD(ScorePopupItem, kind, kFieldPrivate), ORRERY_FIELD(ScorePopupItem, label, kFieldPrivate),
    ORRERY_FIELD(ScorePopupItem, itemTransform, kFieldPrivate), ORRERY_FIELD(ScorePopupItem, itemObject, kFieldPrivate)};
// SetLabelAlpha is also named by a string in ScorePopups.cpp, as the callback of the direct
// popup's fade, so a rename has to reach both places.
inline constexpr orrery::MethodDefinition kItemMethods[] = {ORRERY_METHOD(ScorePopupItem, Start),
                                                            ORRERY_METHOD(ScorePopupItem, SetLabelAlpha)};
// WithContentFields joins the class's content fields with the run-time state listed here: the
// pool, its naming counter, the chain length and the latest direct popup.
inline constexpr auto kPopupFields = WithContentFields(ScorePopups::ContentFieldDefinitions(), {
    ORRERY_FIELD(ScorePopups, items, kFieldPrivate),
    ORRERY_FIELD(ScorePopups, createdCount, kFieldPrivate),
    ORRERY_FIELD(ScorePopups, chainCount, kFieldPrivate),
    ORRERY_FIELD(ScorePopups, lastDirectItem, kFieldPrivate)});
// Recycle and SetComboWidth are also named by strings where ScorePopups.cpp builds its tween
// callbacks, so their names must stay the same here and there. Helpers that C++ calls directly,
// such as CreateItem, ShowChainItem and ShowDirectItem, have no entry.
inline constexpr orrery::MethodDefinition kPopupMethods[] = {
    ORRERY_CONSTRUCTOR(ScorePopups, Construct),     ORRERY_METHOD(ScorePopups, Awake),
    ORRERY_METHOD(ScorePopups, FillPool),           ORRERY_METHOD(ScorePopups, ShowScorePopup),
    ORRERY_METHOD(ScorePopups, UpdateComboTotal),   ORRERY_METHOD(ScorePopups, EndCombo),
    ORRERY_METHOD(ScorePopups, ShowComboResult),    ORRERY_METHOD(ScorePopups, DismissChain),
    ORRERY_METHOD(ScorePopups, HideAll),            ORRERY_METHOD(ScorePopups, Recycle),
    ORRERY_METHOD(ScorePopups, SetComboWidth),      ORRERY_METHOD(ScorePopups, FadeAlpha)};
// The widget cache and its flag are run-time state, so they are added beside the content fields as
// private.
inline constexpr auto kLayoutPageFields = WithContentFields(UILayoutPage::ContentFieldDefinitions(), {
    ORRERY_FIELD(UILayoutPage, cachedWidgets, orrery::kFieldPrivate),
    ORRERY_FIELD(UILayoutPage, widgetsCached, orrery::kFieldPrivate)});
inline constexpr orrery::MethodDefinition kLayoutPageMethods[] = {
    ORRERY_CONSTRUCTOR(UILayoutPage, Construct), ORRERY_METHOD(UILayoutPage, Layout),
    ORRERY_METHOD(UILayoutPage, GetItemWeight),  ORRERY_METHOD(UILayoutPage, CacheWidgets)};
// The sequence adds no run-time fields, so its content definitions are the whole table and need no
// WithContentFields.
inline constexpr auto kSequenceFields = UITweenSequence::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSequenceMethods[] = {ORRERY_CONSTRUCTOR(UITweenSequence, Construct), 
    ORRERY_METHOD(UITweenSequence, GetTotalDuration), ORRERY_METHOD(UITweenSequence, Play),
    ORRERY_METHOD(UITweenSequence, SetPosition), ORRERY_METHOD(UITweenSequence, Refresh)};
// The visible flag and the two timers are the indicator's run-time state, kept apart from the
// content fields.
inline constexpr auto kIndicatorFields = WithContentFields(StatChangeIndicator::ContentFieldDefinitions(), {
    ORRERY_FIELD(StatChangeIndicator, visible, kFieldPrivate),
    ORRERY_FIELD(StatChangeIndicator, holdTimer, kFieldPrivate),
    ORRERY_FIELD(StatChangeIndicator, pollTimer, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kIndicatorMethods[] = {
    ORRERY_CONSTRUCTOR(StatChangeIndicator, Construct), ORRERY_METHOD(StatChangeIndicator, Start),
    ORRERY_METHOD(StatChangeIndicator, Update),         ORRERY_METHOD(StatChangeIndicator, Show),
    ORRERY_METHOD(StatChangeIndicator, HideNow),        ORRERY_METHOD(StatChangeIndicator, ShowWithFade),
    ORRERY_METHOD(StatChangeIndicator, FadeTo),         ORRERY_METHOD(StatChangeIndicator, Hide),
    ORRERY_METHOD(StatChangeIndicator, FadeObject)};
}

// The macro expands to a comma-separated list of braced entries with no comma after the last, so
// it can stand as an element in a larger initializer list. The table names are qualified only with
// score_popup_tables, so it must be expanded where that name resolves, such as inside namespace
// Game. The layout page and the sequence derive from Object and are marked public and
// serializable. The other three set no type attributes; ScorePopups has its Singleton instance as
// parent, so that class must be known to the runtime as well.
#define GAME_UI_SCORE_POPUP_CLASSES                                                                                  \
    {.namespaceName = "", .name = "UILayoutPage", ORRERY_CLASS(UILayoutPage), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = score_popup_tables::kLayoutPageFields, \
     .methods = score_popup_tables::kLayoutPageMethods},                                                             \
        {.namespaceName = "", .name = "UITweenSequence", ORRERY_CLASS(UITweenSequence),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = score_popup_tables::kSequenceFields, .methods = score_popup_tables::kSequenceMethods},           \
    {.namespaceName = "", .name = "ScorePopupItem", ORRERY_CLASS(ScorePopupItem),                                    \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = score_popup_tables::kItemFields,            \
     .methods = score_popup_tables::kItemMethods},                                                                   \
        {.namespaceName = "", .name = "StatChangeIndicator", ORRERY_CLASS(StatChangeIndicator),                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = score_popup_tables::kIndicatorFields,   \
         .methods = score_popup_tables::kIndicatorMethods},                                                          \
    {                                                                                                                \
        .namespaceName = "", .name = "ScorePopups", ORRERY_CLASS(ScorePopups),                                       \
        .parent = &orrery::ClassOf<Singleton<ScorePopups>>, .fields = score_popup_tables::kPopupFields,              \
        .methods = score_popup_tables::kPopupMethods                                                                 \
    }
