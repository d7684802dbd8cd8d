/*
 * Two setters fetch the widget on their own object at start and write a colour or a rounded size
 * to it. One behaviour refills a list or an array every frame, and one method blends two integer
 * ranges by the player's x. The last polls an object's position on a repeating timer that OnEnable
 * starts and OnDisable cancels.
 */
#include "Game/UI/SmallComponents.h"

#include "Game/Creatures/ViewBounds.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
using FenraEngine::Mathf;

void WidgetColorSetter::Construct()
{
    SetContentDefaults();
}

void WidgetColorSetter::Start()
{
    widget = GetComponent<FenraUI::Widget>();
    Apply();
}

void WidgetColorSetter::Apply()
{
    orrery::NullCheck(widget)->set_color(color);
}

void WidgetSizeSetter::Construct()
{
    SetContentDefaults();
}

void WidgetSizeSetter::Start()
{
    widget = GetComponent<FenraUI::Widget>();
    Apply();
}

void WidgetSizeSetter::Apply()
{
    if (!Live(widget))
        return;
    widget->set_width(Mathf::RoundToInt(size.x));
    widget->set_height(Mathf::RoundToInt(size.y));
}

void VectorFillBenchmark::Construct()
{
    SetContentDefaults();
}

void VectorFillBenchmark::Start()
{
    values = orrery::ArrayOf<FenraEngine::Vector3>::New(kArrayLength);
    list = orrery::List<FenraEngine::Vector3>::New();
    for (int32_t i = 0; i < count; ++i)
        list->Add(FenraEngine::Vector3::get_zero());
}

void VectorFillBenchmark::Update()
{
    if (useList)
    {
        // set_Item needs existing entries: Start added count of them, so count must not grow
        // afterwards.
        for (int32_t i = 0; i < count; ++i)
            list->set_Item(i, FenraEngine::Vector3(float(i), float(i), float(i)));
        return;
    }
    const int32_t length = orrery::NullCheck(values)->GetLength();
    for (int32_t i = 0; i < length; ++i)
        (*values)[i] = FenraEngine::Vector3(float(i), float(i), float(i));
}

RandomizedInt DistanceRampedCount::GetRange()
{
    PlayerController* player = PlayerController::get_Instance();
    const float x = orrery::NullCheck(player)->get_transform()->get_position().x;
    // A ramp of no length is at its end as soon as the run starts.
    const float t = rampDistance > 0.0f ? Mathf::Clamp01(x / rampDistance) : (x > 0.0f ? 1.0f : 0.0f);
    // The casts drop the fraction: from 2 to 5 at t 0.5 the blend is 3.5 and the value 3.
    return RandomizedInt(true, int32_t(Mathf::Lerp(float(startRange.value), float(endRange.value), t)),
                         int32_t(Mathf::Lerp(float(startRange.length), float(endRange.length), t)));
}

void OffscreenDeactivator::Construct()
{
    SetContentDefaults();
}

void OffscreenDeactivator::OnEnable()
{
    // If either one is missing both are replaced, so a target set without tracked is overwritten.
    if (!Live(tracked) || !Live(target))
    {
        tracked = get_transform();
        target = get_gameObject();
    }
    InvokeRepeating(orrery::String::New("Check"), kFirstCheckDelay, interval);
}

void OffscreenDeactivator::OnDisable()
{
    CancelInvoke(orrery::String::New("Check"));
}

void OffscreenDeactivator::Check()
{
    // The tested point is shifted by margin: with margin 10, an object at x -12 is tested at -2.
    if (!ViewBounds::IsInHorizontalView(true, true, tracked->get_position().x + margin, 0.0f))
        target->SetActive(false);
}
}
