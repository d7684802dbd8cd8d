/*
 * Runs the form's life from opening to sending. Open resets the inputs and sets the fade and blur
 * targets, after which Update moves the fade along and keeps the submit button in step with the
 * required inputs. Submit starts SendRoutine, which takes a snapshot of the form through
 * BuildFormValues, waits for the request over several frames and then resets the form. Two flags
 * steer this: isOpen gates Update and sending, and isSending blocks a second send and disables the
 * button.
 */
#include "Game/UI/FeedbackPanel.h"

#include <string>

#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/UI/FeedbackTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/WebRequest/WebDownload.h"
#include "Runtime/Export/WebRequest/WebForm.h"

namespace Game
{
namespace
{
using FenraEngine::CanvasGroup;
using FenraEngine::PlayerPrefs;

// A missing input reads as empty text, so its field is still posted. A live input's text is passed
// on as it is, which is why HoldsText also checks for null.
orrery::String* TextOf(FenraEngine::UI::InputField* input)
{
    return Live(input) ? input->get_text() : Text("");
}

void SetText(FenraEngine::UI::InputField* input, orrery::String* text)
{
    if (Live(input))
        input->set_text(text);
}

bool HoldsText(FenraEngine::UI::InputField* input)
{
    orrery::String* text = TextOf(input);
    return text != nullptr && text->GetLength() > 0;
}

void SetAlpha(CanvasGroup* group, float alpha)
{
    if (Live(group))
        group->set_alpha(alpha);
}

void SetAlpha(orrery::List<CanvasGroup*>* groups, float alpha)
{
    if (groups == nullptr)
        return;
    for (int32_t i = 0; i < groups->get_Count(); ++i)
        SetAlpha(groups->get_Item(i), alpha);
}

void SetActive(orrery::List<FenraEngine::GameObject*>* objects, bool active)
{
    if (objects == nullptr)
        return;
    for (int32_t i = 0; i < objects->get_Count(); ++i)
        if (FenraEngine::GameObject* object = Live(objects->get_Item(i)))
            object->SetActive(active);
}

void ShowHidden(FenraEngine::GameObject* hidden)
{
    if (Live(hidden))
        hidden->SetActive(true);
}

// The offset shifts the rounded slider value to the posted scale: a value of 3.6 with offset 1
// rounds to 4 and gives "5". A missing slider counts as 0.
orrery::String* SliderText(LabelledSlider* rating, int32_t offset)
{
    const float value = Live(rating) && Live(rating->slider) ? rating->slider->get_value() : 0.0f;
    return Text(std::to_string(FenraEngine::Mathf::RoundToInt(value) + offset));
}

orrery::String* OrEmpty(orrery::String* text)
{
    return text != nullptr ? text : Text("");
}

bool IsWebAddress(orrery::String* address)
{
    if (address == nullptr)
        return false;
    const std::string text = address->ToUtf8();
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}
}

void FeedbackPanel::Construct()
{
    // Has to run first, because the content defaults create the fadeCurve object that is given its
    // keys below.
    SetContentDefaults();
    selectedCategory = nullptr;
    blurRequest = nullptr;
    auto* keys = orrery::ArrayOf<FenraEngine::Keyframe>::New(2);
    (*keys)[0] = FenraEngine::Keyframe(0.0f, 0.0f);
    (*keys)[1] = FenraEngine::Keyframe(1.0f, 1.0f);
    fadeCurve->Construct(keys);
    targetAlpha = 0.0f;
    fadeProgress = 0.0f;
    isOpen = isSending = hiddenRestored = false;
    Singleton::Construct();
}

void FeedbackPanel::Open()
{
    // A second Open while the form is showing would otherwise wipe what the player has typed,
    // through ResetForm.
    if (isOpen)
        return;
    RestoreHidden();
    ResetForm();
    isOpen = true;
    SetActive(openObjects, true);
    targetAlpha = 1.0f;
    CameraController* camera = CameraController::get_Instance();
    BlurEffect* blur = Live(camera) ? Live(camera->blurEffect) : nullptr;
    if (blur != nullptr)
    {
        // The request is kept in a member so that Close can lower its strength later. Without a
        // camera or blur effect it stays null at first, and SetBlurStrength then does nothing.
        blurRequest = blur->GetRequest(this);
        blur->set_enabled(true);
    }
    SetBlurStrength(1.0f);
}

void FeedbackPanel::Close()
{
    if (!isOpen)
        return;
    isOpen = false;
    SetActive(openObjects, false);
    targetAlpha = 0.0f;
    SetBlurStrength(0.0f);
}

void FeedbackPanel::SetBlurStrength(float strength)
{
    if (blurRequest != nullptr)
        blurRequest->strength = strength;
}

// Runs on opening and again after sending. The first input is refilled from the preferences rather
// than cleared, and fadeProgress goes back to 0 so that the fade starts from the beginning.
void FeedbackPanel::ResetForm()
{
    SetText(firstInput, PlayerPrefs::GetString(Text(feedback_texts::kRememberedInputKey), Text("")));
    SetText(secondInput, Text(""));
    SetText(thirdInput, Text(""));
    SetText(fourthInput, Text(""));
    if (Live(firstRating))
        firstRating->ResetToFirst();
    if (Live(secondRating))
        secondRating->ResetToFirst();
    if (Live(categoryDropdown))
    {
        categoryDropdown->set_value(0);
        categoryDropdown->RefreshShownValue();
    }
    // Set directly to match dropdown entry 0, without relying on a change event. With no options
    // it is null, which BuildFormValues posts as empty text.
    selectedCategory = categoryOptions != nullptr && categoryOptions->GetLength() > 0 ? (*categoryOptions)[0] : nullptr;
    fadeProgress = 0.0f;
}

// Reads the stored unlock once per panel object; later openings return at the flag.
void FeedbackPanel::RestoreHidden()
{
    if (hiddenRestored)
        return;
    hiddenRestored = true;
    if (PlayerPrefs::GetInt(Text(feedback_texts::kUnlockKey)) == 1)
        ShowHidden(hiddenElement);
}

void FeedbackPanel::Update()
{
    if (!isOpen)
        return;
    // Uses unscaled time, so the fade does not depend on the game's time scale. At the default
    // fadeSpeed of 2 it takes about half a second.
    if (fadeProgress < 1.0f)
        fadeProgress += FenraEngine::Time::get_unscaledDeltaTime() * fadeSpeed;
    else
        fadeProgress = 1.0f;
    if (Live(panelGroup))
    {
        const float eased =
            fadeCurve != nullptr && fadeCurve->get_keys()->GetLength() > 0 ? fadeCurve->Evaluate(fadeProgress) : fadeProgress;
        // Blends from the current alpha, not from the alpha at opening, so the steps add up: eased
        // values of 0.1 and then 0.2 take alpha from 0 to 0.1 and then to 0.28.
        panelGroup->set_alpha(FenraEngine::Mathf::Lerp(panelGroup->get_alpha(), targetAlpha, eased));
    }
    UpdateSubmitState();
    orrery::String* unlockKey = Text(feedback_texts::kUnlockKey);
    // Checking the stored value as well keeps the preferences from being written on every frame
    // while the fingers stay down.
    if (FenraEngine::Input::get_touchCount() >= kUnlockTouches && PlayerPrefs::GetInt(unlockKey) != 1)
    {
        ShowHidden(hiddenElement);
        PlayerPrefs::SetInt(unlockKey, 1);
        PlayerPrefs::Save();
    }
}

// Polled each frame while the panel is open. No list of required inputs counts as complete, but a
// missing input inside the list counts as empty and keeps the button disabled.
void FeedbackPanel::UpdateSubmitState()
{
    bool complete = true;
    if (requiredInputs != nullptr)
        for (int32_t i = 0; i < requiredInputs->get_Count(); ++i)
            complete = complete && HoldsText(requiredInputs->get_Item(i));
    const bool interactable = complete && !isSending;
    if (Live(submitButton))
        submitButton->set_interactable(interactable);
    SetAlpha(submitGroup, interactable ? 1.0f : kDisabledSubmitAlpha);
}

void FeedbackPanel::OnCategoryChanged()
{
    if (!Live(categoryDropdown) || categoryOptions == nullptr)
        return;
    const int32_t value = categoryDropdown->get_value();
    // A dropdown value beyond the options leaves the previous choice in place.
    if (value >= 0 && value < categoryOptions->GetLength())
        selectedCategory = (*categoryOptions)[value];
}

void FeedbackPanel::Submit()
{
    StartCoroutine(SendRoutine());
}

orrery::ArrayOf<orrery::String*>* FeedbackPanel::BuildFormValues()
{
    // The order must follow kFormFieldNames, since names and values are paired by index: i = 2
    // puts "rating" at form[4] and the first slider's text at form[5]. The assertion below
    // compares only the counts, so swapped entries would still build.
    orrery::String* values[] = {
        TextOf(firstInput),
        TextOf(secondInput),
        SliderText(firstRating, 0),
        SliderText(secondRating, 1),
        TextOf(thirdInput),
        TextOf(fourthInput),
        OrEmpty(selectedCategory),
        OrEmpty(contextText),
        OrEmpty(FenraEngine::SystemInfo::get_deviceModel()),
        OrEmpty(FenraEngine::SystemInfo::get_processorType()),
        Text(std::to_string(FenraEngine::SystemInfo::get_systemMemorySize()) + feedback_texts::kMemoryUnit),
        OrEmpty(FenraEngine::SystemInfo::get_graphicsDeviceVersion()),
        Text(sizeof(void*) == 4 ? feedback_texts::kNarrowPointers : feedback_texts::kWidePointers),
    };
    static_assert(std::size(values) == std::size(feedback_texts::kFormFieldNames));
    auto* form = orrery::ArrayOf<orrery::String*>::New(static_cast<int32_t>(2 * std::size(values)));
    for (size_t i = 0; i < std::size(values); ++i)
    {
        (*form)[static_cast<int32_t>(2 * i)] = Text(feedback_texts::kFormFieldNames[i]);
        (*form)[static_cast<int32_t>(2 * i + 1)] = values[i];
    }
    return form;
}

orrery::Enumerator FeedbackPanel::SendRoutine()
{
    // The guard sits in the routine, so repeated presses of submit end here without posting again.
    if (isSending || !isOpen)
        co_return;
    isSending = true;
    // Stored before the ResetForm at the end, which reads this key back into the first input.
    PlayerPrefs::SetString(Text(feedback_texts::kRememberedInputKey), TextOf(firstInput));
    PlayerPrefs::Save();

    // Collected before the first yield, so edits made while sending do not change the report.
    orrery::ArrayOf<orrery::String*>* values = BuildFormValues();
    auto* form = orrery::New<FenraEngine::WebForm>();
    form->Construct();
    for (int32_t i = 0; i + 1 < values->GetLength(); i += 2)
        form->AddField((*values)[i], (*values)[i + 1]);
    // Stays null when the endpoint is refused; the sending state then still plays for its minimum
    // time, and no request is read or disposed.
    FenraEngine::WebDownload* request = nullptr;
    if (IsWebAddress(endpoint))
    {
        request = orrery::New<FenraEngine::WebDownload>();
        request->Construct(endpoint, form);
    }
    else
    {
        FenraEngine::Debug::LogWarning(Text(feedback_texts::kNotWebAddress));
    }

    SetAlpha(formGroups, 0.0f);
    SetAlpha(sendingGroups, 1.0f);
    int32_t frames = 0;
    int32_t statusIndex = 0;
    float elapsed = 0.0f;
    // Waits for both conditions: a fast reply is held until the minimum time has passed, and a
    // slow one keeps the loop going beyond it.
    while ((request != nullptr && !request->get_isDone()) || elapsed < kMinimumSendingSeconds)
    {
        ++frames;
        elapsed += FenraEngine::Time::get_unscaledDeltaTime();
        // The text changes on every eleventh pass, when frames exceeds 10, and the index wraps:
        // with three texts it goes 1, 2, 0.
        if (frames > kFramesPerStatusText && statusTexts != nullptr && statusTexts->GetLength() > 0)
        {
            frames = 0;
            statusIndex = (statusIndex + 1) % statusTexts->GetLength();
            if (Live(statusLabel))
                statusLabel->set_text((*statusTexts)[statusIndex]);
        }
        co_yield nullptr;
    }

    SetAlpha(formGroups, 1.0f);
    SetAlpha(sendingGroups, 0.0f);
    if (request != nullptr)
    {
        // The error has to be read before the request is disposed.
        if (orrery::String* error = request->get_error())
            FenraEngine::Debug::LogWarning(Text(std::string(feedback_texts::kSendFailed) + error->ToUtf8()));
        request->Dispose();
    }
    isSending = false;
    ResetForm();
}

void FeedbackButton::Construct()
{
    SetContentDefaults();
}

void FeedbackButton::Awake()
{
    // With no target assigned, the button acts on its own game object.
    if (!Live(target))
        target = get_gameObject();
}

void FeedbackButton::HideTarget()
{
    if (Live(target))
        target->SetActive(false);
}

void FeedbackButton::OpenPanel()
{
    if (!get_enabled())
        return;
    if (FeedbackPanel* panel = Live(FeedbackPanel::get_Instance()))
        panel->Open();
}
}
