#pragma once

// The options pages' small controls, each on a kit control of its object and
// keeping one setting in the preferences or handing it on: the high frame
// rate switch, any on/off preference, a choice among a few values shown as
// segments on a kit slider, and a slider bound to one of the game's volumes.
// Each reads its preference once at start and writes it on every change; a
// missing key is first written with its default.

#include <cstdint>

#include "Game/Presentation/TransitionTexts.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/GameTexts.h"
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
#define GAME_FRAME_RATE_TOGGLE_FIELDS(FIELD)                                      \
    FIELD(orrery::String*, preferenceKey, Text(quality_texts::kHighFrameRateKey))
    GAME_CONTENT_FIELDS(FrameRateToggle, GAME_FRAME_RATE_TOGGLE_FIELDS)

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
#define GAME_PREFERENCE_TOGGLE_FIELDS(FIELD)       \
    FIELD(orrery::String*, preferenceKey, nullptr) \
    /* Stored when the key is missing. */          \
    FIELD(int32_t, defaultValue, 0)
    GAME_CONTENT_FIELDS(PreferenceToggle, GAME_PREFERENCE_TOGGLE_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    void OnToggle(bool on);
    void OnToggleChanged();
};

class SegmentedSelector : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SEGMENTED_SELECTOR_FIELDS(FIELD)                                                          \
    FIELD(int32_t, index, 0)                                                                           \
    /* One widget per choice, in order. */                                                             \
    FIELD(orrery::ArrayOf<FenraUI::Widget*>*, segments, nullptr)                                       \
    FIELD(int32_t, width, 0)                                                                           \
    FIELD(int32_t, height, 0)                                                                          \
    FIELD(int32_t, framePadding, 0)                                                                    \
    FIELD(int32_t, thumbMargin, 0)                                                                     \
    /* Its value (0..1) selects the segment; its foreground and its own widget are sized by Layout. */ \
    FIELD(FenraUI::Slider*, slider, nullptr)                                                           \
    FIELD(FenraUI::Widget*, thumb, nullptr)                                                            \
    FIELD(FenraUI::Widget*, track, nullptr)                                                            \
    FIELD(FenraUI::Widget*, frame, nullptr)                                                            \
    /* The int preference holding `index`; empty: kept only while the game runs. */                    \
    FIELD(orrery::String*, preferenceKey, nullptr)
    GAME_CONTENT_FIELDS(SegmentedSelector, GAME_SEGMENTED_SELECTOR_FIELDS)
    void Construct() { SetContentDefaults(); }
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
#define GAME_VOLUME_SLIDER_BINDING_FIELDS(FIELD)             \
    /* 1 the first (music) volume, 0 the second (sounds). */ \
    FIELD(int32_t, volume, 0)
    GAME_CONTENT_FIELDS(VolumeSliderBinding, GAME_VOLUME_SLIDER_BINDING_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    void OnValueChanged(float value);
    void OnSliderMoved();
};
}
