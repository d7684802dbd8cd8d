/*
 * Sets up the controller object that survives scene changes and posts the two sound events of the
 * start. Awake does its work only in the first copy, guarded by the class-wide instanceExists,
 * then leaves the reparenting to a coroutine. PostStartEvent is not part of that sequence and
 * takes effect once per object.
 */
#include "Game/Flow/ControllerBootstrap.h"

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/SceneDataRegistry.h"
#include "Game/Util/Live.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::GameObject;
namespace
{
using namespace flow_texts;

void ParentNamedObject(const char* name, FenraEngine::Transform* parent)
{
    // A name that finds nothing is skipped without a message.
    if (GameObject* found = GameObject::Find(Text(name)); Live(found))
        found->get_transform()->set_parent(parent);
}
}

void ControllerBootstrap::Awake()
{
    Statics& statics = GetStatics();
    if (statics.instanceExists)
    {
        Object::Destroy(get_gameObject());
        // Needed because Destroy does not end this method; the copy would go on to load the bank
        // again.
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
        PostGameSound(kEventSoundReady, Live(registry) ? registry->get_gameObject() : get_gameObject());
    }
    StartCoroutine(MakeReparentRoutine());
}

void ControllerBootstrap::PostStartEvent()
{
    if (startEventSent)
        return;
    startEventSent = true;
    GameController* controller = GameController::get_Instance();
    PostGameSound(kEventStart, Live(controller) ? controller->get_gameObject() : get_gameObject());
}

orrery::Enumerator ControllerBootstrap::MakeReparentRoutine()
{
    // Resumes a frame later, when objects from the same scene load can be found by name.
    co_yield nullptr;
    ParentNamedObject(kReparentFirstObject, get_transform());
    ParentNamedObject(kReparentSecondObject, get_transform());
}
}
