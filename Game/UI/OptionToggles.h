#pragma once

// The options pages' small controls, each on a kit control of its object and
// keeping one setting in the preferences or handing it on: the high frame
// rate switch, any on/off preference, a choice among a few values shown as
// segments on a kit slider, and a slider bound to one of the game's volumes.
// Each reads its preference once at start and writes it on every change; a
// missing key is first written with its default.

#include <cstdint>

#include "Kits/UIKit/Bars.h"
#include "Kits/UIKit/Widget.h"

namespace Game
{
// The value of the kit toggle whose change is running (the owner's own toggle otherwise).
bool ChangedToggleValue(FenraEngine::Component* owner);

// 120 frames per second while on, 60 while off.
class FrameRateToggle : public FenraEngine::ScriptBehaviour
{
public:
    orrery::String* preferenceKey;

    void Construct();
    void Start();
    void OnToggle(bool on);
    // The kit toggle's change callback.
    void OnToggleChanged();
};

// An on/off preference with a light haptic tap when it changes.
class PreferenceToggle : public FenraEngine::ScriptBehaviour
{
public:
    orrery::String* preferenceKey;
    // Stored when the key is missing.
    int32_t defaultValue;

    void Start();
    void OnToggle(bool on);
    void OnToggleChanged();
};

class SegmentedSelector : public FenraEngine::ScriptBehaviour
{
public:
    int32_t index;
    // One widget per choice, in order.
    orrery::ArrayOf<FenraUI::Widget*>* segments;
    int32_t width;
    int32_t height;
    int32_t framePadding;
    int32_t thumbMargin;
    // Its value (0..1) selects the segment; its foreground and its own widget are sized by Layout.
    FenraUI::Slider* slider;
    FenraUI::Widget* thumb;
    FenraUI::Widget* track;
    FenraUI::Widget* frame;
    // The int preference holding `index`; empty: kept only while the game runs.
    orrery::String* preferenceKey;
    bool initialized;

    void Start();
    void Layout();
    void LayoutSegments();
    void Load();
    void OnSliderChanged(float value);
    // The next segment, after the last the first.
    void Cycle();
    // The slider's change callback.
    void OnSliderMoved();

private:
    int32_t SegmentCount();
    // `index` as a slider position: index / (n - 1), 0 with fewer than two segments.
    void SetSliderToIndex();
};

class VolumeSliderBinding : public FenraEngine::ScriptBehaviour
{
public:
    // 1 the first (music) volume, 0 the second (sounds).
    int32_t volume;

    void Start();
    void OnValueChanged(float value);
    void OnSliderMoved();
};
}
