/*
 * Drives small scene behaviours that share no fields with one another: some act once, at start or
 * on a call, while the sorting order and the fading text work on each update. The fading text's
 * updates rely on its start step having found a material.
 */
#include "Game/Util/PresentationComponents.h"

#include <array>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Kits/Tween/Tweens.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
void UiAlphaApplier::Construct()
{
    SetContentDefaults();
}

void UiAlphaApplier::Start()
{
    widget = GetComponent<FenraUI::Widget>();
    panel = GetComponent<FenraUI::Panel>();
    Apply();
}

void UiAlphaApplier::Apply()
{
    // Live also rejects a destroyed widget whose reference is still set, so Apply can be called
    // long after Start.
    if (Live(widget))
        widget->set_alpha(alpha);
    if (Live(panel))
        panel->set_alpha(alpha);
}

void SortingOrderSetter::Update()
{
    if (!Live(renderer))
        return;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -0.5 gives 0.
    const int32_t wanted = static_cast<int32_t>(order);
    if (renderer->get_sortingOrder() != wanted)
        renderer->set_sortingOrder(wanted);
}

void GlobalTextureSetter::Apply()
{
    if (entries == nullptr)
        return;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        GlobalTextureEntry* entry = orrery::NullCheck(entries->get_Item(i));
        FenraEngine::Shader::SetGlobalTexture(FenraEngine::Shader::PropertyToID(entry->name), entry->texture);
    }
}

void TweenStarter::Start()
{
    using Step = FenraEngine::Events::FenraAction<float>;
    // Cancelling comes first; after the new tween is started it would take that one down too.
    FenraTween::Tweens::Cancel(get_gameObject());
    // The step is looked up by name and its single float parameter, so a change to OnTweenStep's
    // name or signature must be matched here.
    const orrery::Method* step = orrery::FindMethodWithFlags(orrery::ClassOf<TweenStarter>(), "OnTweenStep",
                                                             orrery::kBindingInstance | orrery::kBindingPublic,
                                                             std::array<orrery::Class*, 1>{orrery::ClassOf<float>()});
    auto* onStep = static_cast<Step*>(orrery::CreateDelegate(orrery::ClassOf<Step>(), this, step));
    FenraTween::Tweens::Value(get_gameObject(), onStep, 0.0f, 1.0f, duration);
}

float FadingGuiText::FadeAlpha(float startAlpha, float elapsed, float fadeDuration)
{
    // With startAlpha 0.8, half a second into a 2 second fade, c is 0.75, the curve gives 0.84375
    // and the result is 0.675.
    const float c = FenraEngine::Mathf::Clamp01((fadeDuration - elapsed) / fadeDuration);
    return startAlpha * (3.0f * c * c - 2.0f * c * c * c);
}

void FadingGuiText::Start()
{
    guiText = GetComponent<FenraEngine::GUIText>();
    FenraEngine::Material* material =
        Live(guiText) ? guiText->get_material() : nullptr;
    if (!Live(material))
    {
        FenraEngine::Debug::LogWarning(Text(texts::kFadingTextWithoutMaterial + get_gameObject()->get_name()->ToUtf8()),
                                       this);
        // Keeps Update from running into its null checks once the delay has passed.
        set_enabled(false);
        return;
    }
    startAlpha = material->get_color().a;
}

void FadingGuiText::Update()
{
    elapsed += FenraEngine::Time::get_deltaTime();
    if (!fading)
    {
        if (elapsed >= delay)
        {
            fading = true;
            // One clock times both phases, so it restarts at zero; time beyond the delay is
            // dropped and the fade begins on the next update.
            elapsed = 0.0f;
        }
        return;
    }
    // The rest of the method still runs after this; the clamp then makes c 0, so the last alpha
    // written is 0.
    if (elapsed >= fadeDuration)
        FenraEngine::Object::Destroy(get_gameObject());
    FenraEngine::Material* material = orrery::NullCheck(guiText)->get_material();
    FenraEngine::Color color = orrery::NullCheck(material)->get_color();
    color.a = FadeAlpha(startAlpha, elapsed, fadeDuration);
    material->set_color(color);
}

void FadingGuiText::Construct()
{
    SetContentDefaults();
}

void AnimatorBoolStateFlag::OnStateEnter(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo, int32_t)
{
    orrery::NullCheck(animator)->SetBool(Text(texts::kAnimatorStateFlag), true);
}

void AnimatorBoolStateFlag::OnStateExit(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo, int32_t)
{
    orrery::NullCheck(animator)->SetBool(Text(texts::kAnimatorStateFlag), false);
}

void ValueSaveRestore::Save()
{
    // Saving 3, changing value to 7 and saving again still restores 3.
    if (saved)
        return;
    savedValue = value;
    saved = true;
}

void ValueSaveRestore::Restore()
{
    if (!saved)
        return;
    value = savedValue;
    saved = false;
}

void PreferencesResetter::ErasePreferences()
{
    FenraEngine::PlayerPrefs::DeleteAll();
}
}
