#pragma once

// The in-game feedback form: four text inputs, two labelled sliders, a
// category choice and a submit button. Open fades it in over the camera
// blur; Submit posts the form with a description of the device to the
// feedback endpoint and shows an animated sending state for at least 1.5
// seconds, then clears the form. Touching the screen with three fingers
// while it is open unlocks its hidden element for good.

#include "Game/UI/LabelledSlider.h"
#include "Game/Util/ContentFields.h"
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

    FenraEngine::UI::InputField* firstInput;
    FenraEngine::UI::InputField* secondInput;
    LabelledSlider* firstRating;
    LabelledSlider* secondRating;
    FenraEngine::UI::InputField* thirdInput;
    FenraEngine::UI::InputField* fourthInput;
    FenraEngine::UI::Dropdown* categoryDropdown;
    orrery::List<FenraEngine::UI::InputField*>* requiredInputs;
    FenraEngine::UI::Button* submitButton;
    FenraEngine::CanvasGroup* submitGroup;
    FenraEngine::GameObject* hiddenElement;
    orrery::ArrayOf<orrery::String*>* categoryOptions;
    orrery::String* selectedCategory;
    FenraEngine::CanvasGroup* panelGroup;
    orrery::List<FenraEngine::CanvasGroup*>* formGroups;
    orrery::List<FenraEngine::CanvasGroup*>* sendingGroups;
    FenraEngine::UI::Text* statusLabel;
    orrery::ArrayOf<orrery::String*>* statusTexts;
    BlurRequest* blurRequest;
    orrery::List<FenraEngine::GameObject*>* openObjects;
    orrery::String* contextText;
    float fadeSpeed;
    FenraEngine::AnimationCurve* fadeCurve;
    float targetAlpha;
    float fadeProgress;
    bool isOpen;
    bool isSending;
    bool hiddenRestored;
    // Where the form is posted (http or https).
    orrery::String* endpoint;

    // The menu's simple form (posted by FormPost).
    FenraEngine::GameObject* formObject;
    FenraEngine::GameObject* confirmationObject;
    FenraEngine::GameObject* secondConfirmationObject;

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
