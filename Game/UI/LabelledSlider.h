#pragma once

// A slider of integer steps with a label per step: the text label shows the
// label of the slider's current step.

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/Text.h"

namespace Game
{
class LabelledSlider : public FenraEngine::ScriptBehaviour
{
public:
    void Construct();
    void Update();

    // Step 0, the slider at 0, the first label shown.
    void ResetToFirst();

#define GAME_LABELLED_SLIDER_FIELDS(FIELD)                 \
    FIELD(FenraEngine::UI::Slider*, slider, nullptr)       \
    FIELD(orrery::List<orrery::String*>*, labels, nullptr) \
    FIELD(FenraEngine::UI::Text*, label, nullptr)
    GAME_CONTENT_FIELDS(LabelledSlider, GAME_LABELLED_SLIDER_FIELDS)
    int32_t step;

private:
    void ShowStep();
};
}
