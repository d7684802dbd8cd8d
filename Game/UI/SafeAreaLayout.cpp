/*
 * Scales the interface to the usable share of the screen width and sets the touch thresholds from
 * the screen density. SafeAreaLayout works out its factor on each Update and passes a changed one
 * to its own transform and to the kit's root. TouchThresholdScaler is independent of it and acts
 * once, in Start.
 */
#include "Game/UI/SafeAreaLayout.h"

#include "Game/Presentation/CameraController.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Root.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void SafeAreaLayout::Construct()
{
    SetContentDefaults();
    Singleton<SafeAreaLayout>::Construct();
}

float SafeAreaLayout::GetHorizontalInsetFactor()
{
    const SafeAreaInsets insets = ScreenMetricsBridge::GetSafeAreaInsets();
    const double width = FenraEngine::Screen::get_width();
    // With a width of 2000, insets of 100 on both sides and a margin of 0.02, this gives 1800 /
    // 2000 - 0.02 = 0.88. The width test keeps the division from dividing by zero.
    if (useSafeArea && (insets.left != 0.0 || insets.right != 0.0) && width > 0.0)
        return static_cast<float>((width - insets.left - insets.right) / width) - margin;
    if (overrides != nullptr)
        for (int32_t i = 0; i < overrides->get_Count(); ++i)
            if (InsetOverride* entry = overrides->get_Item(i); entry != nullptr && entry->active)
                return entry->factor;
    return 1.0f;
}

void SafeAreaLayout::Update()
{
    const float factor = GetHorizontalInsetFactor();
    // The applied factor defaults to 0, so the first nonzero factor gets through.
    if (factor == appliedFactor)
        return;
    if (!FenraEngine::Application::get_isPlaying())
        if (CameraController* camera = CameraController::get_Instance(); Live(camera))
            camera->RefitFieldOfViews();
    get_transform()->set_localScale(FenraEngine::Vector3(factor, factor, factor));
    // The kit's screen-edge anchors draw the camera's side points in by the same factor.
    FenraUI::Root::set_safeAreaFactor(factor);
    appliedFactor = GetHorizontalInsetFactor();
}

void TouchThresholdScaler::Start()
{
    FenraUI::EventCamera* events = GetComponent<FenraUI::EventCamera>();
    const float density = UIPages::GetScreenScale();
    // A density of zero or less leaves the thresholds as they were. Otherwise a base of 40,
    // multiplier 1 and density 2 give 20.
    if (!Live(events) || density <= 0.0f)
        return;
    events->touchDragThreshold = dragBase * multiplier / density;
    events->touchClickThreshold = clickBase * multiplier / density;
}
}
