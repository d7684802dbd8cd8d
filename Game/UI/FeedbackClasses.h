/*
 * Describes three classes to the runtime as constant tables, one of fields and one of methods for
 * each class. The field tables start from the definitions a class generates out of its own content
 * field macro, and the state that exists only while running is added by hand. The macro at the end
 * ties each pair of tables to a class name and a parent, ready to be placed in a larger list.
 */
#pragma once

// Registration tables of the feedback form's classes, listed by the game's assembly.

#include "Game/UI/FeedbackPanel.h"
#include "Game/UI/LabelledSlider.h"
#include "Platform/Orrery/Registration.h"

namespace Game::feedback_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPublic;
// Marks members that are visible to the runtime but not serialized; the panel's members of this
// kind get their starting values in FeedbackPanel::Construct instead.
constexpr uint32_t kRuntimeState = kFieldPublic | kFieldNotSerialized;

inline constexpr auto kLabelledSliderFields = WithContentFields(LabelledSlider::ContentFieldDefinitions(), {
    ORRERY_FIELD(LabelledSlider, step, kRuntimeState)});
inline constexpr orrery::MethodDefinition kLabelledSliderMethods[] = {
    ORRERY_CONSTRUCTOR(LabelledSlider, Construct), ORRERY_METHOD(LabelledSlider, Update),
    ORRERY_METHOD(LabelledSlider, ResetToFirst)};

// Content fields arrive here through the class's own macro, but plain members do not: new runtime
// state in FeedbackPanel needs its own line to appear in this table.
inline constexpr auto kFeedbackPanelFields = WithContentFields(FeedbackPanel::ContentFieldDefinitions(), {
    ORRERY_FIELD(FeedbackPanel, selectedCategory, kRuntimeState),
    ORRERY_FIELD(FeedbackPanel, blurRequest, kRuntimeState),
    ORRERY_FIELD(FeedbackPanel, targetAlpha, kRuntimeState),
    ORRERY_FIELD(FeedbackPanel, fadeProgress, kRuntimeState),
    ORRERY_FIELD(FeedbackPanel, isOpen, kRuntimeState),
    ORRERY_FIELD(FeedbackPanel, isSending, kRuntimeState),
    ORRERY_FIELD(FeedbackPanel, hiddenRestored, kRuntimeState)});
inline constexpr orrery::MethodDefinition kFeedbackPanelMethods[] = {
    ORRERY_CONSTRUCTOR(FeedbackPanel, Construct), ORRERY_METHOD(FeedbackPanel, Update),
    ORRERY_METHOD(FeedbackPanel, Open),           ORRERY_METHOD(FeedbackPanel, Close),
    ORRERY_METHOD(FeedbackPanel, Submit),         ORRERY_METHOD(FeedbackPanel, OnCategoryChanged)};

// The button has no state beyond its content fields, so the generated definitions are used as they
// are.
inline constexpr auto kFeedbackButtonFields = FeedbackButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFeedbackButtonMethods[] = {
    ORRERY_CONSTRUCTOR(FeedbackButton, Construct), ORRERY_METHOD(FeedbackButton, Awake),
    ORRERY_METHOD(FeedbackButton, HideTarget), ORRERY_METHOD(FeedbackButton, OpenPanel)};
}

// Expands to three entries separated by commas, with no comma after the last, so the user of the
// macro supplies the separator. The panel's parent is its Singleton instantiation, while the other
// two derive directly from ScriptBehaviour.
#define GAME_UI_FEEDBACK_CLASSES                                                                                     \
    {.namespaceName = "", .name = "LabelledSlider", ORRERY_CLASS(LabelledSlider),                                    \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = feedback_tables::kLabelledSliderFields,    \
     .methods = feedback_tables::kLabelledSliderMethods},                                                            \
        {.namespaceName = "", .name = "FeedbackPanel", ORRERY_CLASS(FeedbackPanel),                                  \
         .parent = &orrery::ClassOf<Singleton<FeedbackPanel>>, .fields = feedback_tables::kFeedbackPanelFields,     \
         .methods = feedback_tables::kFeedbackPanelMethods},                                                         \
        {.namespaceName = "", .name = "FeedbackButton", ORRERY_CLASS(FeedbackButton),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = feedback_tables::kFeedbackButtonFields, \
         .methods = feedback_tables::kFeedbackButtonMethods}
