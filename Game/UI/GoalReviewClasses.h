#pragma once

// Registration tables of the goal review page, the character list's entries
// and the small menu components, listed by the game's assembly.

#include "Game/UI/CharacterSelectPanel.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/SmallMenuClasses.h"
#include "Platform/Orrery/Registration.h"

namespace Game::goal_review_tables
{
using orrery::kFieldPrivate;
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;

inline constexpr orrery::FieldDefinition kCardFields[] = {
    ORRERY_FIELD(UnlockCard, root), ORRERY_FIELD(UnlockCard, icon), ORRERY_FIELD(UnlockCard, nameLabel)};
inline constexpr orrery::FieldDefinition kNextUnlockFields[] = {ORRERY_FIELD(NextUnlockView, icon),
                                                                ORRERY_FIELD(NextUnlockView, label)};
inline constexpr orrery::FieldDefinition kContinueFields[] = {ORRERY_FIELD(ContinueButton, gameObject),
                                                              ORRERY_FIELD(ContinueButton, button)};
inline constexpr orrery::FieldDefinition kReviewFields[] = {
    ORRERY_FIELD(GoalReviewPage, goalListView),           ORRERY_FIELD(GoalReviewPage, unlockCard),
    ORRERY_FIELD(GoalReviewPage, unlockDescriptionLabel), ORRERY_FIELD(GoalReviewPage, unlockTitleLabel),
    ORRERY_FIELD(GoalReviewPage, unlockTitleKey),         ORRERY_FIELD(GoalReviewPage, unlockTitleKeyAlt),
    ORRERY_FIELD(GoalReviewPage, nextUnlockView),         ORRERY_FIELD(GoalReviewPage, reviewScrollView),
    ORRERY_FIELD(GoalReviewPage, nextUnlockShown),        ORRERY_FIELD(GoalReviewPage, noNextUnlockShown),
    ORRERY_FIELD(GoalReviewPage, oneLevelLeftKey),        ORRERY_FIELD(GoalReviewPage, levelsLeftFormatKey),
    ORRERY_FIELD(GoalReviewPage, featureCard),            ORRERY_FIELD(GoalReviewPage, featureIcon),
    ORRERY_FIELD(GoalReviewPage, featureTitleLabel),      ORRERY_FIELD(GoalReviewPage, featureDescriptionLabel),
    ORRERY_FIELD(GoalReviewPage, continueButton),         ORRERY_FIELD(GoalReviewPage, pageEntry),
    ORRERY_FIELD(GoalReviewPage, itemDelayStep),          ORRERY_FIELD(GoalReviewPage, continuePressed),
    ORRERY_FIELD(GoalReviewPage, replayRequested),        ORRERY_FIELD(GoalReviewPage, revealedGoalCount),
    ORRERY_FIELD(GoalReviewPage, unlockedCharacterIndex), ORRERY_FIELD(GoalReviewPage, pendingWait)};
inline constexpr orrery::MethodDefinition kReviewMethods[] = {
    ORRERY_CONSTRUCTOR(GoalReviewPage, Construct),          ORRERY_METHOD(GoalReviewPage, OnEnable),
    ORRERY_METHOD(GoalReviewPage, Show),                    ORRERY_METHOD(GoalReviewPage, RefreshNextUnlockLabel),
    ORRERY_METHOD(GoalReviewPage, SetContinueButton),       ORRERY_METHOD(GoalReviewPage, OnContinue),
    ORRERY_METHOD(GoalReviewPage, OnContinueSelect),        ORRERY_METHOD(GoalReviewPage, ReviewRoutine),
    ORRERY_METHOD(GoalReviewPage, LevelUpRoutine),          ORRERY_METHOD(GoalReviewPage, CharacterUnlockRoutine),
    ORRERY_METHOD(GoalReviewPage, FeatureUnlockRoutine)};

inline constexpr orrery::FieldDefinition kInfoTargetFields[] = {ORRERY_FIELD(CharacterInfoTarget, characterName),
                                                                ORRERY_FIELD(CharacterInfoTarget, descriptionKey)};
inline constexpr orrery::FieldDefinition kSelectPanelFields[] = {
    ORRERY_FIELD(CharacterSelectPanel, characterIndex), ORRERY_FIELD(CharacterSelectPanel, icon),
    ORRERY_FIELD(CharacterSelectPanel, nameLabel),      ORRERY_FIELD(CharacterSelectPanel, infoTarget),
    ORRERY_FIELD(CharacterSelectPanel, indexTarget),    ORRERY_FIELD(CharacterSelectPanel, button),
    ORRERY_FIELD(CharacterSelectPanel, unlockedObject), ORRERY_FIELD(CharacterSelectPanel, selectedMarker)};
inline constexpr orrery::MethodDefinition kSelectPanelMethods[] = {
    ORRERY_METHOD(CharacterSelectPanel, Start), ORRERY_METHOD(CharacterSelectPanel, OnEnable),
    ORRERY_METHOD(CharacterSelectPanel, OnLocalize), ORRERY_METHOD(CharacterSelectPanel, Refresh)};
}

#define GAME_GOAL_REVIEW_CLASS(type, base, ...)                                                                      \
    {.namespaceName = "", .name = #type, ORRERY_CLASS(type), .parent = &orrery::ClassOf<base>, __VA_ARGS__}
#define GAME_GOAL_REVIEW_CLASSES                                                                                     \
    GAME_GOAL_REVIEW_CLASS(UnlockCard, orrery::Object, .typeAttributes = goal_review_tables::kRecord,                \
                           .fields = goal_review_tables::kCardFields),                                               \
        GAME_GOAL_REVIEW_CLASS(NextUnlockView, orrery::Object, .typeAttributes = goal_review_tables::kRecord,        \
                               .fields = goal_review_tables::kNextUnlockFields),                                     \
        GAME_GOAL_REVIEW_CLASS(ContinueButton, orrery::Object, .typeAttributes = goal_review_tables::kRecord,        \
                               .fields = goal_review_tables::kContinueFields),                                       \
        GAME_GOAL_REVIEW_CLASS(GoalReviewPage, Singleton<GoalReviewPage>, .fields = goal_review_tables::kReviewFields, \
                               .methods = goal_review_tables::kReviewMethods),                                       \
        GAME_GOAL_REVIEW_CLASS(CharacterInfoTarget, FenraEngine::ScriptBehaviour,                                   \
                               .fields = goal_review_tables::kInfoTargetFields),                                     \
        GAME_GOAL_REVIEW_CLASS(CharacterSelectPanel, FenraEngine::ScriptBehaviour,                                  \
                               .fields = goal_review_tables::kSelectPanelFields,                                     \
                               .methods = goal_review_tables::kSelectPanelMethods),                                  \
        GAME_SMALL_MENU_CLASSES
