#pragma once

#include "Kits/UIKit/EventCamera.h"

namespace Game
{
// The last input came from a controller: panels then move the kit's selection to their default button.
inline bool UnderControllerScheme()
{
    return FenraUI::EventCamera::get_currentScheme() == static_cast<int32_t>(FenraUI::ControlScheme::Controller);
}
}
