#pragma once

// The in-game feedback form: four text inputs, two labelled sliders, a
// category choice and a submit button. Open fades it in over the camera
// blur; Submit posts the form with a description of the device to the
// feedback endpoint and shows an animated sending state for at least 1.5
// seconds, then clears the form. Touching the screen with three fingers
// while it is open unlocks its hidden element for good.

#include "Game/UI/FeedbackTexts.h"
#include "Game/UI/LabelledSlider.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/UI/Managed/Button.h"
#include "Runtime/UI/Managed/Dropdown.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/UI/Managed/Text.h"

namespace Game
{
class BlurRequest;

class FeedbackPanel : public Singleton<FeedbackPanel>
{
public:
    static constexpr float kMinimumSendingSeconds = 1.5f;
    static constexpr float kDisabledSubmitAlpha = 0.25f;
    static constexpr int32_t kFramesPerStatusText = 10;
    static constexpr int32_t kUnlockTouches = 3;

    void Construct();
    void Update();

    void Open();
    void Close();
    void Submit();
    void OnCategoryChanged();

#define GAME_FEEDBACK_PANEL_FIELDS(FIELD)                                                                  \
    FIELD(FenraEngine::UI::InputField*, firstInput, nullptr)                                               \
    FIELD(FenraEngine::UI::InputField*, secondInput, nullptr)                                              \
    FIELD(LabelledSlider*, firstRating, nullptr)                                                           \
    FIELD(LabelledSlider*, secondRating, nullptr)                                                          \
    FIELD(FenraEngine::UI::InputField*, thirdInput, nullptr)                                               \
    FIELD(FenraEngine::UI::InputField*, fourthInput, nullptr)                                              \
    FIELD(FenraEngine::UI::Dropdown*, categoryDropdown, nullptr)                                           \
    FIELD(orrery::List<FenraEngine::UI::InputField*>*, requiredInputs, nullptr)                            \
    FIELD(FenraEngine::UI::Button*, submitButton, nullptr)                                                 \
    FIELD(FenraEngine::CanvasGroup*, submitGroup, nullptr)                                                 \
    FIELD(FenraEngine::GameObject*, hiddenElement, nullptr)                                                \
    FIELD(orrery::ArrayOf<orrery::String*>*, categoryOptions, TextArray(feedback_texts::kCategoryOptions)) \
    FIELD(FenraEngine::CanvasGroup*, panelGroup, nullptr)                                                  \
    FIELD(orrery::List<FenraEngine::CanvasGroup*>*, formGroups, nullptr)                                   \
    FIELD(orrery::List<FenraEngine::CanvasGroup*>*, sendingGroups, nullptr)                                \
    FIELD(FenraEngine::UI::Text*, statusLabel, nullptr)                                                    \
    FIELD(orrery::ArrayOf<orrery::String*>*, statusTexts, TextArray(feedback_texts::kStatusTexts))         \
    FIELD(orrery::List<FenraEngine::GameObject*>*, openObjects, nullptr)                                   \
    FIELD(orrery::String*, contextText, Text(""))                                                          \
    FIELD(float, fadeSpeed, 2.0f)                                                                          \
    FIELD(FenraEngine::AnimationCurve*, fadeCurve, orrery::New<FenraEngine::AnimationCurve>())             \
    /* Where the form is posted (http or https). */                                                        \
    FIELD(orrery::String*, endpoint, Text(feedback_texts::kEndpoint))                                      \
    /* The menu's simple form (posted by FormPost). */                                                     \
    FIELD(FenraEngine::GameObject*, formObject, nullptr)                                                   \
    FIELD(FenraEngine::GameObject*, confirmationObject, nullptr)                                           \
    FIELD(FenraEngine::GameObject*, secondConfirmationObject, nullptr)
    GAME_CONTENT_FIELDS(FeedbackPanel, GAME_FEEDBACK_PANEL_FIELDS)
    orrery::String* selectedCategory;
    BlurRequest* blurRequest;
    float targetAlpha;
    float fadeProgress;
    bool isOpen;
    bool isSending;
    bool hiddenRestored;


private:
    // The form fields in their posted order: (name, value) pairs.
    orrery::ArrayOf<orrery::String*>* BuildFormValues();
    void ResetForm();
    void RestoreHidden();
    void UpdateSubmitState();
    void SetBlurStrength(float strength);
    orrery::Enumerator SendRoutine();
};

// Opens the feedback panel, or hides its target; bound to UI events.
class FeedbackButton : public FenraEngine::ScriptBehaviour
{
public:
    void Construct();
    void Awake();

    void HideTarget();
    void OpenPanel();

#define GAME_FEEDBACK_BUTTON_FIELDS(FIELD)           \
    FIELD(FenraEngine::GameObject*, target, nullptr)
    GAME_CONTENT_FIELDS(FeedbackButton, GAME_FEEDBACK_BUTTON_FIELDS)
};
}
