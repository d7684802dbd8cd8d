/*
 * Builds the constant tables through which the runtime knows the goal review page, its small
 * record types and the character select classes. Each class gets a field table, produced by the
 * class itself, and a hand-written method table; the class list macro at the end ties both to the
 * class's name and parent. The list is one comma-separated run of initializers that finishes with
 * the small menu components' own list, so a single use inside a class array registers them all.
 */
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
// Type flags shared by the three plain data holders that derive directly from orrery::Object; the
// behaviour classes below pass no typeAttributes and keep that member's default.
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;

// The field tables are asked from the classes, so a change to a class's field macro needs no
// second edit here. The method tables have no such link and must be kept in step by hand.
inline constexpr auto kCardFields = UnlockCard::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kUnlockCardMethods[] = {ORRERY_CONSTRUCTOR(UnlockCard, Construct)};
inline constexpr auto kNextUnlockFields = NextUnlockView::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kNextUnlockViewMethods[] = {ORRERY_CONSTRUCTOR(NextUnlockView, Construct)};
inline constexpr auto kContinueFields = ContinueButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kContinueButtonMethods[] = {ORRERY_CONSTRUCTOR(ContinueButton, Construct)};
inline constexpr auto kReviewFields = GoalReviewPage::ContentFieldDefinitions();
// GoalReviewPage::Show starts ReviewRoutine by its name as a string, so that entry and the string
// have to stay the same. The page's private helpers, such as WaitPending and CloseCard, are called
// directly from C++ and have no entry.
inline constexpr orrery::MethodDefinition kReviewMethods[] = {
    ORRERY_CONSTRUCTOR(GoalReviewPage, Construct),          ORRERY_METHOD(GoalReviewPage, OnEnable),
    ORRERY_METHOD(GoalReviewPage, Show),                    ORRERY_METHOD(GoalReviewPage, RefreshNextUnlockLabel),
    ORRERY_METHOD(GoalReviewPage, SetContinueButton),       ORRERY_METHOD(GoalReviewPage, OnContinue),
    ORRERY_METHOD(GoalReviewPage, OnContinueSelect),        ORRERY_METHOD(GoalReviewPage, ReviewRoutine),
    ORRERY_METHOD(GoalReviewPage, LevelUpRoutine),          ORRERY_METHOD(GoalReviewPage, CharacterUnlockRoutine),
    ORRERY_METHOD(GoalReviewPage, FeatureUnlockRoutine)};

inline constexpr auto kInfoTargetFields = CharacterInfoTarget::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kInfoTargetMethods[] = {ORRERY_CONSTRUCTOR(CharacterInfoTarget, Construct)};
inline constexpr auto kSelectPanelFields = CharacterSelectPanel::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSelectPanelMethods[] = {ORRERY_CONSTRUCTOR(CharacterSelectPanel, Construct),
    ORRERY_METHOD(CharacterSelectPanel, Start), ORRERY_METHOD(CharacterSelectPanel, OnEnable),
    ORRERY_METHOD(CharacterSelectPanel, OnLocalize), ORRERY_METHOD(CharacterSelectPanel, Refresh)};
}

// The registered name is the spelling of the type argument, so renaming the C++ class also renames
// it for the runtime. The extra arguments are designated initializers and must follow the member
// order of the definition: typeAttributes, then fields, then methods.
#define GAME_GOAL_REVIEW_CLASS(type, base, ...)                                                                      \
    {.namespaceName = "", .name = #type, ORRERY_CLASS(type), .parent = &orrery::ClassOf<base>, __VA_ARGS__}
// The tables are named relative to Game and the classes without a namespace, so the macro has to
// be expanded where Game's names are visible. No comma follows the last entry; the place of use
// supplies one if more classes come after it.
#define GAME_GOAL_REVIEW_CLASSES                                                                                     \
    GAME_GOAL_REVIEW_CLASS(UnlockCard, orrery::Object, .typeAttributes = goal_review_tables::kRecord,                \
                           .fields = goal_review_tables::kCardFields,                                                \
                           .methods = goal_review_tables::kUnlockCardMethods),                                       \
        GAME_GOAL_REVIEW_CLASS(NextUnlockView, orrery::Object, .typeAttributes = goal_review_tables::kRecord,        \
                               .fields = goal_review_tables::kNextUnlockFields,                                      \
                               .methods = goal_review_tables::kNextUnlockViewMethods),                               \
        GAME_GOAL_REVIEW_CLASS(ContinueButton, orrery::Object, .typeAttributes = goal_review_tables::kRecord,        \
                               .fields = goal_review_tables::kContinueFields,                                        \
                               .methods = goal_review_tables::kContinueButtonMethods),                               \
        GAME_GOAL_REVIEW_CLASS(GoalReviewPage, Singleton<GoalReviewPage>, .fields = goal_review_tables::kReviewFields, \
                               .methods = goal_review_tables::kReviewMethods),                                       \
        GAME_GOAL_REVIEW_CLASS(CharacterInfoTarget, FenraEngine::ScriptBehaviour,                                   \
                               .fields = goal_review_tables::kInfoTargetFields,                                         \
                               .methods = goal_review_tables::kInfoTargetMethods),                                      \
        GAME_GOAL_REVIEW_CLASS(CharacterSelectPanel, FenraEngine::ScriptBehaviour,                                  \
                               .fields = goal_review_tables::kSelectPanelFields,                                     \
                               .methods = goal_review_tables::kSelectPanelMethods),                                  \
        GAME_SMALL_MENU_CLASSES
