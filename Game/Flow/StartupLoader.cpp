/*
 * Runs the loading screen as one coroutine: a cross-fade between two sets of targets, the scene
 * load, then a fade-out that ends by deactivating the object. The tweens reach CrossFade, Fade and
 * Hide by name and parameter count, so a renamed method needs its string changed too.
 */
#include "Game/Flow/StartupLoader.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/UI/FadeTarget.h"
#include "Game/Util/Live.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
namespace
{
void SetAlphaOfAll(orrery::List<FadeTarget*>* targets, float alpha)
{
    if (targets == nullptr)
        return;
    for (int32_t i = 0; i < targets->get_Count(); ++i)
        if (FadeTarget* target = targets->get_Item(i); Live(target))
        {
            FenraEngine::Color color = target->GetColor();
            color.a = alpha;
            target->SetColor(color);
        }
}
}

void StartupLoader::Start()
{
    if (started)
        return;
    // Set before the routine starts, so a repeated call cannot begin a second load.
    started = true;
    StartCoroutine(MakeLoadRoutine());
}

void StartupLoader::CrossFade(float x)
{
    // At x = 0.25 the cross-fade set gets alpha 0.25 and the fade set 0.75.
    SetAlphaOfAll(crossFadeTargets, x);
    Fade(1.0f - x);
}

void StartupLoader::Fade(float x)
{
    SetAlphaOfAll(fadeTargets, x);
}

void StartupLoader::Hide()
{
    get_gameObject()->SetActive(false);
}

orrery::Enumerator StartupLoader::MakeLoadRoutine()
{
    using FenraEngine::Events::FenraAction;
    Fade(1.0f);
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "CrossFade", 1), 1.0f, 0.0f,
                              0.3f);
    // The wait matches the tween's 0.3 seconds, which keeps the load from starting in mid-fade.
    auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
    wait->Construct(0.3f);
    co_yield wait;
    FenraEngine::AsyncOperation* load = FenraEngine::SceneManagement::SceneManager::LoadSceneAsync(sceneIndex);
    // A null operation skips the waiting and goes straight to the fade-out.
    while (load != nullptr && !load->get_isDone())
        co_yield nullptr;
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "Fade", 1), 1.0f, 0.0f, 0.5f)
        ->SetOnComplete(MethodDelegate<FenraAction<>>(this, "Hide", 0));
}
}
