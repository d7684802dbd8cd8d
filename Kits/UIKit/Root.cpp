/*
 * Turns the height an interface is designed for into a uniform transform scale, and keeps the list
 * of enabled roots along with the screen settings they share. ApplyScale runs on enabling, on a
 * new manual height and in each Update, so a change of screen size or density reaches the
 * transform by the next frame. The settings live in static data and hold for all roots at once.
 */
#include "Kits/UIKit/Root.h"

#include <algorithm>
#include <cmath>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraUI
{
using FenraEngine::Vector3;

namespace
{
// Dots per inch when the game gives no density (a desktop screen's).
constexpr float kFallbackDensity = 96.0f;
}

Root::Statics& Root::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Root>()));
}

void Root::Construct()
{
    scalingStyle = 1;
    manualHeight = 720;
    minimumHeight = 320;
    maximumHeight = 1536;
}

void Root::set_manualHeight(int32_t value)
{
    manualHeight = value;
    ApplyScale();
}

int32_t Root::get_activeHeight()
{
    if (adjustByDensity)
    {
        const float width = static_cast<float>(FenraEngine::Screen::get_width());
        const float height = static_cast<float>(FenraEngine::Screen::get_height());
        const float inches = std::sqrt(width * width + height * height) / get_screenDensity();
        const FenraEngine::Vector2 range = get_physicalSizeRange();
        // With a range of 4 to 10 inches, a 7-inch screen gives t = 0.5, and heights 320 and 1536
        // blend to 928. A range without width would divide by zero, so it becomes a step at its
        // high end instead.
        const float t = range.y > range.x ? std::clamp((inches - range.x) / (range.y - range.x), 0.0f, 1.0f)
                                          : (inches >= range.y ? 1.0f : 0.0f);
        const float blended = static_cast<float>(minimumHeight) + (maximumHeight - minimumHeight) * t;
        // Each path returns at least 2, so the divisions by the active height stay finite.
        return std::max(static_cast<int32_t>(std::lround(blended)), 2);
    }
    if (scalingStyle == 1)
        return std::max(manualHeight, 2);
    const int32_t screen = std::max(FenraEngine::Screen::get_height(), 2);
    // std::clamp needs its low bound not above its high one, so the maximum is raised to the
    // minimum when they are set crosswise: 800 and 600 give 800 for any screen.
    return std::clamp(screen, std::max(minimumHeight, 2), std::max(maximumHeight, std::max(minimumHeight, 2)));
}

float Root::get_pixelSizeAdjustment()
{
    const int32_t screen = std::max(FenraEngine::Screen::get_height(), 1);
    return static_cast<float>(get_activeHeight()) / static_cast<float>(screen);
}

void Root::ApplyScale()
{
    const float scale = 2.0f / static_cast<float>(get_activeHeight());
    FenraEngine::Transform* transform = get_transform();
    const Vector3 wanted(scale, scale, scale);
    // The transform is written only on a difference, since this runs every frame and an unchanged
    // scale needs no new write.
    if (transform->get_localScale() != wanted)
        transform->set_localScale(wanted);
}

void Root::Update()
{
    ApplyScale();
}

void Root::OnEnable()
{
    Statics& statics = GetStatics();
    if (statics.s_Roots == nullptr)
        statics.s_Roots = orrery::List<Root*>::New();
    // A root is listed once however often it is enabled, so Broadcast doesn't reach it twice.
    if (!statics.s_Roots->Contains(this))
        statics.s_Roots->Add(this);
    ApplyScale();
}

void Root::OnDisable()
{
    if (orrery::List<Root*>* roots = GetStatics().s_Roots)
        roots->Remove(this);
}

orrery::List<Root*>* Root::get_list()
{
    Statics& statics = GetStatics();
    if (statics.s_Roots == nullptr)
        statics.s_Roots = orrery::List<Root*>::New();
    return statics.s_Roots;
}

void Root::Broadcast(orrery::String* message)
{
    Broadcast(message, nullptr);
}

void Root::Broadcast(orrery::String* message, orrery::Object* argument)
{
    // A copy: a receiver may enable or disable roots.
    orrery::ArrayOf<Root*>* roots = get_list()->ToArray();
    // A receiver may destroy a root still waiting in the copy, hence the check on each one. Roots
    // enabled during the loop are not in the copy and miss this message.
    for (Root* root : *roots)
        if (FenraEngine::Object::op_Implicit(root))
            root->BroadcastMessage(message, argument, FenraEngine::SendMessageOptions::DontRequireReceiver);
}

int32_t Root::AdjustByDensity(int32_t size)
{
    // At 160 dots per inch a size of 20 gives 40.75, rounded to 41 and raised to 42.
    int32_t adjusted = static_cast<int32_t>(std::lround(size * 326.0f / get_screenDensity()));
    if (adjusted % 2 != 0)
        ++adjusted;
    return adjusted;
}

float Root::get_screenDensity()
{
    const float density = GetStatics().s_ScreenDensity;
    return density > 0.0f ? density : kFallbackDensity;
}

void Root::set_screenDensity(float dotsPerInch)
{
    GetStatics().s_ScreenDensity = dotsPerInch;
}

FenraEngine::Vector2 Root::get_physicalSizeRange()
{
    return GetStatics().s_PhysicalSizeRange;
}

void Root::set_physicalSizeRange(FenraEngine::Vector2 inches)
{
    GetStatics().s_PhysicalSizeRange = inches;
}

float Root::get_safeAreaFactor()
{
    const Statics& statics = GetStatics();
    return statics.s_SafeAreaFactorSet ? statics.s_SafeAreaFactor : 1.0f;
}

void Root::set_safeAreaFactor(float factor)
{
    Statics& statics = GetStatics();
    // NaN fails both comparisons and so also becomes 1.
    statics.s_SafeAreaFactor = factor > 0.0f && factor <= 1.0f ? factor : 1.0f;
    statics.s_SafeAreaFactorSet = true;
}
}
