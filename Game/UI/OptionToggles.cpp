/*
 * Connects toggles and sliders to stored preferences, the frame rate, haptics and the audio
 * volumes. Start adds a change callback to the control, after loading the stored value in the
 * toggles and the selector. The callback reads the control's value and hands it to OnToggle,
 * OnSliderChanged or OnValueChanged, where the change takes effect. SegmentedSelector also keeps
 * its index, slider position and segment colours in step.
 */
#include "Game/UI/OptionToggles.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/AudioVolumeSettings.h"
#include "Game/Presentation/TransitionTexts.h"
#include "Game/Services/PluginBridges.h"
#include "Game/UI/StoreTexts.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Controls.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::PlayerPrefs;
using namespace store_texts;

namespace
{
using ChangeAction = FenraEngine::Events::FenraAction<>;

// Stores the default under a missing key, turns the object's kit toggle on exactly when the stored int is 1,
// then has the toggle's changes call the owner's change method.
template<class Owner>
void BindStoredToggle(Owner* owner, orrery::String* key, int32_t defaultValue)
{
    if (key != nullptr && !PlayerPrefs::HasKey(key))
        PlayerPrefs::SetInt(key, defaultValue);
    FenraUI::Toggle* toggle = owner->template GetComponent<FenraUI::Toggle>();
    if (!Live(toggle))
        return;
    // The value is set before the callback is added, so loading the preference does not run the
    // owner's change method through this binding.
    toggle->set_value(key != nullptr && PlayerPrefs::GetInt(key) == 1);
    // The method is given by its name as text, so renaming OnToggleChanged in an owner class means
    // changing this string too.
    toggle->onChange = FenraUI::EventCallbacks::Add(toggle->onChange, MethodDelegate<ChangeAction>(owner, "OnToggleChanged", 0));
}

template<class Owner>
void BindSlider(Owner* owner, FenraUI::Slider* slider)
{
    if (Live(slider))
        slider->onChange = FenraUI::EventCallbacks::Add(slider->onChange, MethodDelegate<ChangeAction>(owner, "OnSliderMoved", 0));
}

void StoreWhenKeyed(orrery::String* key, int32_t value)
{
    if (key != nullptr && key->GetLength() > 0)
        PlayerPrefs::SetInt(key, value);
}

void SizeWidget(FenraUI::Widget* widget, int32_t width, int32_t height)
{
    if (Live(widget))
        widget->SetDimensions(width, height);
}
}

bool ChangedToggleValue(FenraEngine::Component* owner)
{
    FenraUI::Toggle* toggle = FenraUI::Toggle::get_current();
    if (!Live(toggle))
        toggle = owner->GetComponent<FenraUI::Toggle>();
    // With no live toggle at all the answer is off.
    return Live(toggle) && toggle->get_value();
}

void FrameRateToggle::Construct()
{
    SetContentDefaults();
}

void FrameRateToggle::Start() { BindStoredToggle(this, preferenceKey, 0); }

void FrameRateToggle::OnToggle(bool on)
{
    // Without a key the frame rate still changes, but the choice is not stored.
    if (preferenceKey != nullptr)
        PlayerPrefs::SetInt(preferenceKey, on ? 1 : 0);
    FenraEngine::Application::set_targetFrameRate(on ? kHighFrameRateValue : kNormalFrameRateValue);
}

void FrameRateToggle::OnToggleChanged() { OnToggle(ChangedToggleValue(this)); }

void PreferenceToggle::Start() { BindStoredToggle(this, preferenceKey, defaultValue); }

void PreferenceToggle::OnToggle(bool on)
{
    if (preferenceKey != nullptr)
        PlayerPrefs::SetInt(preferenceKey, on ? 1 : 0);
    HapticPluginBridge::Play(kSelectionHaptic);
}

void PreferenceToggle::OnToggleChanged() { OnToggle(ChangedToggleValue(this)); }

int32_t SegmentedSelector::SegmentCount() { return segments != nullptr ? segments->GetLength() : 0; }

void SegmentedSelector::SetSliderToIndex()
{
    const int32_t n = SegmentCount();
    // The second of three segments gives 1 / 2 = 0.5. A single segment would divide by zero, so it
    // is pinned to 0.
    if (Live(slider))
        slider->set_value(n > 1 ? static_cast<float>(index) / static_cast<float>(n - 1) : 0.0f);
}

void SegmentedSelector::Start()
{
    // Layout and Load both move the slider, so the callback is bound after them. Load follows
    // Layout because it repaints the segments for the restored index.
    Layout();
    Load();
    BindSlider(this, slider);
}

void SegmentedSelector::Layout()
{
    const int32_t n = SegmentCount();
    const int32_t slot = n > 0 ? width / n : 0;
    SizeWidget(track, width, height);
    if (Live(slider))
    {
        // The slider is one slot shorter than the track, which is the distance between the centres
        // of the first and last segments: a width of 300 with three segments gives a slot of 100
        // and a slider of 200.
        SizeWidget(slider->foreground, width - slot, height);
        SizeWidget(slider->GetComponent<FenraUI::Widget>(), width - slot, height);
    }
    SizeWidget(thumb, slot + 2 * thumbMargin, height + 2 * thumbMargin);
    SetSliderToIndex();
    LayoutSegments();
    SizeWidget(frame, width + 2 * framePadding, height + 2 * framePadding);
}

void SegmentedSelector::LayoutSegments()
{
    const int32_t n = SegmentCount();
    const int32_t slot = n > 0 ? width / n : 0;
    // With a width of 300 and three segments the centres fall at 50 - 150 = -100, then 0 and 100.
    // `x` advances in the loop header, so a segment that is not live leaves its place empty
    // instead of shifting the rest.
    int32_t x = slot / 2 - width / 2;
    for (int32_t i = 0; i < n; ++i, x += slot)
    {
        FenraUI::Widget* segment = (*segments)[i];
        if (!Live(segment))
            continue;
        segment->get_transform()->set_localPosition(FenraEngine::Vector3(static_cast<float>(x), 0.0f, 0.0f));
        segment->SetDimensions(slot - 20, height);
        // The chosen segment is black and the others white, so this method has to run again after
        // `index` changes.
        segment->set_color(i == index ? FenraEngine::Color{0.0f, 0.0f, 0.0f, 1.0f} : FenraEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
}

void SegmentedSelector::Load()
{
    const bool stored = preferenceKey != nullptr && preferenceKey->GetLength() > 0 && PlayerPrefs::HasKey(preferenceKey);
    // This replaces an index set in the content: with nothing stored, the selector starts at the
    // first segment.
    index = stored ? PlayerPrefs::GetInt(preferenceKey) : 0;
    LayoutSegments();
    SetSliderToIndex();
    initialized = true;
}

void SegmentedSelector::OnSliderChanged(float value)
{
    // Slider changes before Load are ignored; otherwise positioning the slider in Layout could
    // overwrite the stored choice.
    if (!initialized)
        return;
    // The product is cut, not rounded: with three segments a value of 0.9 gives 1.8, which selects
    // index 1.
    index = static_cast<int32_t>(static_cast<float>(SegmentCount() - 1) * value);
    LayoutSegments();
    StoreWhenKeyed(preferenceKey, index);
    HapticPluginBridge::Play(kSelectionHaptic);
}

void SegmentedSelector::Cycle()
{
    const int32_t n = SegmentCount();
    if (n == 0)
        return;
    // With three segments, index 2 goes to 3 % 3 = 0. The preference is not written here but in
    // OnSliderChanged.
    index = (index + 1) % n;
    SetSliderToIndex();
    const float value = Live(slider) ? slider->get_value() : 0.0f;
    // The message carries the slider's position from 0 to 1, not the index, and may go without a
    // receiver.
    get_gameObject()->BroadcastMessage(Text(kSegmentChangedMessage), orrery::Box(value),
                                       FenraEngine::SendMessageOptions::DontRequireReceiver);
}

void SegmentedSelector::OnSliderMoved()
{
    if (Live(slider))
        OnSliderChanged(slider->get_value());
}

void VolumeSliderBinding::Start() { BindSlider(this, GetComponent<FenraUI::Slider>()); }

void VolumeSliderBinding::OnValueChanged(float value)
{
    AudioVolumeSettings* volumes = Live(AudioVolumeSettings::get_Instance());
    if (volumes == nullptr)
        return;
    // A `volume` other than 1 or 0 changes nothing.
    if (volume == 1)
        volumes->OnPrimarySliderChanged(value);
    else if (volume == 0)
        volumes->OnSecondarySliderChanged(value);
}

void VolumeSliderBinding::OnSliderMoved()
{
    if (FenraUI::Slider* slider = GetComponent<FenraUI::Slider>())
        OnValueChanged(slider->get_value());
}
}
