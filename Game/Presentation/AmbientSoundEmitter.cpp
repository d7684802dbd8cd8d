/*
 * Starts, tunes and stops a sound according to where its object lies across the screen. Update
 * calls Evaluate every few frames, and Evaluate takes at most one step from armed to playing to
 * leaving to idle, measuring with the camera, transform and span that Initialise cached. OnEnable
 * arms the emitter again, and OnDisable cuts the cycle short with a stop event.
 */
#include "Game/Presentation/AmbientSoundEmitter.h"

#include "Game/Presentation/AudioTexts.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Mathf;
using FenraEngine::Vector3;

void LogLine(const char* format, orrery::Object* first, orrery::Object* second, FenraEngine::Object* context)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    (*arguments)[0] = first;
    (*arguments)[1] = second;
    FenraEngine::Debug::Log(orrery::FormatComposite(format, arguments), context);
}

void PostLogged(orrery::String* eventName, GameObject* on)
{
    // The name is fetched only when logging is on, so ordinary posts do not pay for it.
    if (DebugSettings::IsLogging())
        LogLine(audio_texts::kPostingEventLog, eventName, on->get_name(), on);
    FenraSound::SoundEngine::PostEvent(eventName, on);
}
}

void AmbientSoundEmitter::Construct()
{
    SetContentDefaults();
}

void AmbientSoundEmitter::Initialise()
{
    target = get_gameObject();
    cachedTransform = get_transform();
    viewCamera = FenraEngine::Camera::get_main();
    // Must follow the loading of margin. With a margin of 10 and a screen 1920 pixels wide the
    // span is 1940; it is taken once, as the camera is.
    screenSpan = margin * 2.0f + static_cast<float>(FenraEngine::Screen::get_width());
    initialised = true;
}

float AmbientSoundEmitter::GetScreenPosition(Vector3 position)
{
    const float x0 = viewCamera->WorldToScreenPoint(position).x;
    const float x1 = viewCamera->WorldToScreenPoint(position + Vector3(margin, 0.0f, 0.0f)).x;
    // The margin is in world units, so it is projected to find its share of the span. If 10 units
    // cover 194 of 1940 pixels, h is 0.1 and the range runs from -0.1 to 1.1: an object at pixel
    // 970 gives about 0.5, and one at -194 gives about 0.
    const float h = (x1 - x0) / screenSpan;
    const float t = (x0 + h) / screenSpan;
    return Mathf::Clamp01(Mathf::InverseLerp(-h, 1.0f + h, t));
}

void AmbientSoundEmitter::Awake()
{
    cachedTransform = get_transform();
}

void AmbientSoundEmitter::OnEnable()
{
    if (enabledBefore)
    {
        state = kArmed;
        return;
    }
    if (!initialised)
        Initialise();
    enabledBefore = true;
}

void AmbientSoundEmitter::Update()
{
    // The test is for equality, so updateInterval must be at least 1. With 5, every fifth frame
    // evaluates.
    if (++frameCounter != updateInterval)
        return;
    Evaluate();
    frameCounter = 0;
}

void AmbientSoundEmitter::Evaluate()
{
    // Without a camera (or a sound asset) the emitter waits; the stop step needs neither camera nor position.
    const bool canMeasure = Live(viewCamera) && Live(cachedTransform) &&
                            Live(sound);
    switch (state)
    {
    case kArmed:
        if (!canMeasure)
            return;
        screenPosition = GetScreenPosition(cachedTransform->get_position());
        // Positions are clamped, so exactly 1 means at or beyond the widened right edge. An object
        // armed further left starts at once.
        if (screenPosition < 1.0f)
        {
            PostLogged(sound->startEvent, target);
            state = kPlaying;
        }
        break;
    case kPlaying:
        if (!canMeasure)
            return;
        screenPosition = GetScreenPosition(cachedTransform->get_position());
        // Only the left edge ends the loop; an object that moves back out on the right stays at 1
        // and keeps playing.
        if (screenPosition > 0.0f)
        {
            if (sound->sendParameter)
            {
                if (DebugSettings::IsLoggingSoundParameters())
                    LogLine(audio_texts::kSettingParameterLog, sound->parameterName, orrery::Box(screenPosition), target);
                FenraSound::SoundEngine::SetParameter(sound->parameterName, screenPosition, target);
            }
        }
        else
            state = kLeaving;
        break;
    // The stop is posted one evaluation after the object was found outside, not in the same one.
    case kLeaving:
        PostStop();
        state = kIdle;
        break;
    default:
        break;
    }
}

void AmbientSoundEmitter::PostStop()
{
    // Stopping has to work even when the cached target or the sound asset is gone, so the
    // emitter's own object stands in for the target and the event name may be null.
    GameObject* on = Live(target) ? target : get_gameObject();
    PostLogged(Live(sound) ? sound->stopEvent : nullptr, on);
}

void AmbientSoundEmitter::OnDisable()
{
    // Idle means the stop was already posted or the emitter was not armed, so no second one is
    // sent. Every other state posts it, armed included.
    if (state == kIdle)
        return;
    PostStop();
    state = kIdle;
}

void AmbientSoundEmitter::OnDrawGizmos()
{
    const Vector3 position = get_transform()->get_position();
    // Twice the margin wide, so a margin of 10 draws 20 units centred on the object.
    const Vector3 size(margin * 2.0f, 100.0f, 0.0f);
    FenraEngine::Gizmos::DrawCube(position, size);
    FenraEngine::Gizmos::DrawWireCube(position, size);
}
}
