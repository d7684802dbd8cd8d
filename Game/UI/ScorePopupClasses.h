#pragma once

// Registration tables of the score and combo popups and the statistic change indicator.

#include "Game/UI/ScorePopups.h"
#include "Game/UI/StatChangeIndicator.h"
#include "Platform/Orrery/Registration.h"

namespace Game::score_popup_tables
{
using orrery::kFieldPrivate;
inline constexpr orrery::FieldDefinition kItemFields[] = {
    ORRERY_FIELD(ScorePopupItem, kind, kFieldPrivate), ORRERY_FIELD(ScorePopupItem, label, kFieldPrivate),
    ORRERY_FIELD(ScorePopupItem, itemTransform, kFieldPrivate), ORRERY_FIELD(ScorePopupItem, itemObject, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kItemMethods[] = {ORRERY_METHOD(ScorePopupItem, Start),
                                                            ORRERY_METHOD(ScorePopupItem, SetLabelAlpha)};
inline constexpr orrery::FieldDefinition kPopupFields[] = {
    ORRERY_FIELD(ScorePopups, popupAlpha),
    ORRERY_FIELD(ScorePopups, comboLabelAlpha),
    ORRERY_FIELD(ScorePopups, comboResultDuration),
    ORRERY_FIELD(ScorePopups, dismissDuration),
    ORRERY_FIELD(ScorePopups, chainMoveDuration),
    ORRERY_FIELD(ScorePopups, directDuration),
    ORRERY_FIELD(ScorePopups, alphaCurve),
    ORRERY_FIELD(ScorePopups, fontSize),
    ORRERY_FIELD(ScorePopups, lineHeight),
    ORRERY_FIELD(ScorePopups, poolSize),
    ORRERY_FIELD(ScorePopups, popupPrefab),
    ORRERY_FIELD(ScorePopups, comboColumn),
    ORRERY_FIELD(ScorePopups, secondaryColumn),
    ORRERY_FIELD(ScorePopups, comboDisplay),
    ORRERY_FIELD(ScorePopups, comboBackground),
    ORRERY_FIELD(ScorePopups, comboLabel),
    ORRERY_FIELD(ScorePopups, comboLabelA),
    ORRERY_FIELD(ScorePopups, comboLabelB),
    ORRERY_FIELD(ScorePopups, items, kFieldPrivate),
    ORRERY_FIELD(ScorePopups, createdCount, kFieldPrivate),
    ORRERY_FIELD(ScorePopups, chainCount, kFieldPrivate),
    ORRERY_FIELD(ScorePopups, lastDirectItem, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kPopupMethods[] = {
    ORRERY_CONSTRUCTOR(ScorePopups, Construct),     ORRERY_METHOD(ScorePopups, Awake),
    ORRERY_METHOD(ScorePopups, FillPool),           ORRERY_METHOD(ScorePopups, ShowScorePopup),
    ORRERY_METHOD(ScorePopups, UpdateComboTotal),   ORRERY_METHOD(ScorePopups, EndCombo),
    ORRERY_METHOD(ScorePopups, ShowComboResult),    ORRERY_METHOD(ScorePopups, DismissChain),
    ORRERY_METHOD(ScorePopups, HideAll),            ORRERY_METHOD(ScorePopups, Recycle),
    ORRERY_METHOD(ScorePopups, SetComboWidth),      ORRERY_METHOD(ScorePopups, FadeAlpha)};
inline constexpr orrery::FieldDefinition kIndicatorFields[] = {
    ORRERY_FIELD(StatChangeIndicator, counter),     ORRERY_FIELD(StatChangeIndicator, widgets),
    ORRERY_FIELD(StatChangeIndicator, fadeInTime),  ORRERY_FIELD(StatChangeIndicator, fadeOutTime),
    ORRERY_FIELD(StatChangeIndicator, holdTime),    ORRERY_FIELD(StatChangeIndicator, shownAlpha),
    ORRERY_FIELD(StatChangeIndicator, pollInterval), ORRERY_FIELD(StatChangeIndicator, visible, kFieldPrivate),
    ORRERY_FIELD(StatChangeIndicator, holdTimer, kFieldPrivate), ORRERY_FIELD(StatChangeIndicator, pollTimer, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kIndicatorMethods[] = {
    ORRERY_CONSTRUCTOR(StatChangeIndicator, Construct), ORRERY_METHOD(StatChangeIndicator, Start),
    ORRERY_METHOD(StatChangeIndicator, Update),         ORRERY_METHOD(StatChangeIndicator, Show),
    ORRERY_METHOD(StatChangeIndicator, HideNow),        ORRERY_METHOD(StatChangeIndicator, ShowWithFade),
    ORRERY_METHOD(StatChangeIndicator, FadeTo),         ORRERY_METHOD(StatChangeIndicator, Hide),
    ORRERY_METHOD(StatChangeIndicator, FadeObject)};
}

#define GAME_UI_SCORE_POPUP_CLASSES                                                                                  \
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
