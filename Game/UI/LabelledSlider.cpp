#include "Game/UI/LabelledSlider.h"

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
void LabelledSlider::Construct()
{
    SetContentDefaults();
    step = 0;
}

void LabelledSlider::Update()
{
    if (!Live(slider))
        return;
    const int32_t current = FenraEngine::Mathf::RoundToInt(slider->get_value());
    if (current == step)
        return;
    step = current;
    ShowStep();
}

void LabelledSlider::ResetToFirst()
{
    step = 0;
    if (Live(slider))
        slider->set_value(0.0f);
    ShowStep();
}

void LabelledSlider::ShowStep()
{
    if (!Live(label) || labels == nullptr || labels->get_Count() == 0)
        return;
    label->set_text(labels->get_Item(FenraEngine::Mathf::Clamp(step, 0, labels->get_Count() - 1)));
}
}
