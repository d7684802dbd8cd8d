/*
 * Brings the game up: sets up the persistent controller object, picks and warms the shader
 * variants for the device, and fades from the loading screen into the game scene. The three
 * classes do not call one another; each does its first steps in Awake or Start and hands the rest
 * to a coroutine. StartupLoader's tweens reach CrossFade, Fade and Hide by name and parameter
 * count, so those strings have to follow the methods.
 */
#include "Game/Flow/Bootstrap.h"

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/SceneDataRegistry.h"
#include "Game/UI/UIPages.h"
#include "Platform/SoundEngine/Kit/SoundEngine.h"
#include "Platform/Tween/Tweens.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
using FenraEngine::GameObject;
namespace
{
using namespace flow_texts;

void ParentNamedObject(const char* name, FenraEngine::Transform* parent)
{
    if (GameObject* found = GameObject::Find(Text(name)); Object::op_Implicit(found))
        found->get_transform()->set_parent(parent);
}

void SetAlphaOfAll(orrery::List<FadeTarget*>* targets, float alpha)
{
    if (targets == nullptr)
        return;
    for (int32_t i = 0; i < targets->get_Count(); ++i)
        if (FadeTarget* target = targets->get_Item(i); Object::op_Implicit(target))
        {
            // Replaces only the alpha, so each target keeps its own tint.
            FenraEngine::Color color = target->GetColor();
            color.a = alpha;
            target->SetColor(color);
        }
}
}

void ControllerBootstrap::Awake()
{
    Statics& statics = GetStatics();
    // The flag is shared by all copies. Without the return a second copy would still build its
    // children, load the bank and start the coroutine, because Destroy does not stop this method.
    if (statics.instanceExists)
    {
        Object::Destroy(get_gameObject());
        return;
    }
    if (childBuilders != nullptr)
        for (int32_t i = 0; i < childBuilders->get_Count(); ++i)
            if (ChildObjectBuilder* builder = childBuilders->get_Item(i); builder != nullptr)
                builder->CreateNamedChild();
    statics.instanceExists = true;
    Object::DontDestroyOnLoad(get_gameObject());
    if (!soundInitialised)
    {
        soundInitialised = true;
        LogFlowDebug(std::string(kLoadingBank) + kGameBank);
        FenraSound::SoundEngine::LoadBank(Text(kGameBank), 0, 0);
        LogFlowDebug(kBankLoaded);
        SceneDataRegistry* registry = SceneDataRegistry::get_Instance();
        // Posted after the bank is loaded; the bootstrap's own object is used when no registry is
        // found.
        PostGameSound(kEventSoundReady, Object::op_Implicit(registry) ? registry->get_gameObject() : get_gameObject());
    }
    StartCoroutine(MakeReparentRoutine());
}

void ControllerBootstrap::PostStartEvent()
{
    if (startEventSent)
        return;
    startEventSent = true;
    GameController* controller = GameController::get_Instance();
    PostGameSound(kEventStart, Object::op_Implicit(controller) ? controller->get_gameObject() : get_gameObject());
}

orrery::Enumerator ControllerBootstrap::MakeReparentRoutine()
{
    // The one-frame wait gives objects created in the same frame time to exist before they are
    // looked up by name.
    co_yield nullptr;
    ParentNamedObject(kReparentFirstObject, get_transform());
    ParentNamedObject(kReparentSecondObject, get_transform());
}

void StartupWarmup::Construct()
{
    reducedDevices = orrery::List<int32_t>::New();
}

void StartupWarmup::Awake()
{
    FenraEngine::Screen::set_sleepTimeout(-1);
    Object::DontDestroyOnLoad(this);
    StartCoroutine(MakeWarmupRoutine());
}

// Device generations are compared by value: each has one name.
orrery::Enumerator StartupWarmup::MakeWarmupRoutine()
{
    const int32_t generation = FenraEngine::iOS::Device::get_generation();
    bool reduced = false;
    if (reducedDevices != nullptr)
        for (int32_t i = 0; i < reducedDevices->get_Count() && !reduced; ++i)
            reduced = reducedDevices->get_Item(i) == generation;
    FenraEngine::PlayerPrefs::SetInt(Text(kReducedShadersKey), reduced ? 1 : 0);
    FenraEngine::PlayerPrefs::Save();
    if (!reduced)
        FenraEngine::Shader::EnableKeyword(Text(kFullShadersKeyword));
    else
        FenraEngine::Shader::DisableKeyword(Text(kFullShadersKeyword));
    co_yield nullptr;
    // Reads back the value stored above: a listed generation gives 1, a disabled keyword and
    // reducedVariants; others give 0 and fullVariants. The default of 1 picks the reduced set if
    // the key is absent.
    FenraEngine::ShaderVariantCollection* variants =
        FenraEngine::PlayerPrefs::GetInt(Text(kReducedShadersKey), 1) == 1 ? reducedVariants : fullVariants;
    if (Object::op_Implicit(variants))
        variants->WarmUp();
}

void StartupLoader::Start()
{
    if (started)
        return;
    started = true;
    StartCoroutine(MakeLoadRoutine());
}

void StartupLoader::CrossFade(float x)
{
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
    // Here x runs from 1 to 0, so fadeTargets come in as crossFadeTargets go out. The wait below
    // has the same 0.3 seconds; change both together, or loading starts mid-fade.
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "CrossFade", 1), 1.0f, 0.0f,
                              0.3f);
    auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
    wait->Construct(0.3f);
    co_yield wait;
    FenraEngine::AsyncOperation* load = FenraEngine::SceneManagement::SceneManager::LoadSceneAsync(sceneIndex);
    // A null operation skips the wait and goes straight to the fade-out.
    while (load != nullptr && !load->get_isDone())
        co_yield nullptr;
    // Hide runs only when the tween completes, so the object stays active for the whole half
    // second.
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "Fade", 1), 1.0f, 0.0f, 0.5f)
        ->SetOnComplete(MethodDelegate<FenraAction<>>(this, "Hide", 0));
}
}
