#pragma once

// A slider of integer steps with a label per step: the text label shows the
// label of the slider's current step.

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

    FenraEngine::UI::Slider* slider;
    int32_t step;
    orrery::List<orrery::String*>* labels;
    FenraEngine::UI::Text* label;

private:
    void ShowStep();
};
}
