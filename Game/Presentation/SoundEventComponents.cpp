/*
 * Posts sound events and sets a sound parameter on the component's own game object. Each handler
 * of LifecycleSoundEvents asks CanPost first and passes the answer to PostIfSet, which drops empty
 * names and switched-off events, logs if logging is on, and then posts. SoundEventPlayer makes no
 * such checks and hands its fields straight to the sound engine.
 */
#include "Game/Presentation/SoundEventComponents.h"

#include "Game/Presentation/AudioTexts.h"
#include "Game/Util/DebugSettings.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Graphics/ImmediateGui.h"

namespace Game
{
void LifecycleSoundEvents::Construct()
{
    SetContentDefaults();
}

bool LifecycleSoundEvents::CanPost()
{
    if (skipFirst && !skipped)
    {
        skipped = true;
        return false;
    }
    return true;
}

void LifecycleSoundEvents::PostIfSet(bool canPost, orrery::String* eventName, bool enabled)
{
    // The caller has already run CanPost, so a message whose event is unset or switched off still
    // uses up the skip.
    if (!canPost || eventName == nullptr || eventName->GetLength() == 0 || !enabled)
        return;
    FenraEngine::GameObject* self = get_gameObject();
    if (DebugSettings::IsLogging())
    {
        auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
        (*arguments)[0] = eventName;
        (*arguments)[1] = self->get_name();
        FenraEngine::Debug::Log(orrery::FormatComposite(audio_texts::kPostingEventLog, arguments), self);
    }
    FenraSound::SoundEngine::PostEvent(eventName, self);
}

void LifecycleSoundEvents::OnMessageA()
{
    PostIfSet(CanPost(), eventA, postA);
}

void LifecycleSoundEvents::OnMessageB(bool value)
{
    // CanPost stands left of && so that it runs even when value is false: with skipFirst set, a
    // first focus loss uses up the skip and the next gain posts.
    PostIfSet(CanPost() && value, eventB, postB);
}

void LifecycleSoundEvents::OnMessageC()
{
    PostIfSet(CanPost(), eventC, postC);
}

void LifecycleSoundEvents::OnMessageD()
{
    PostIfSet(CanPost(), eventD, postD);
}

void SoundEventPlayer::Post()
{
    FenraSound::SoundEngine::PostEvent(eventName, get_gameObject());
}

void SoundEventPlayer::SetParameter()
{
    FenraSound::SoundEngine::SetParameter(parameterName, parameterValue, get_gameObject());
}

void SoundEventPlayer::OnGUI()
{
    if (FenraEngine::GUILayout::Button(Text(audio_texts::kTestButtonLabel)))
        Post();
}
}
