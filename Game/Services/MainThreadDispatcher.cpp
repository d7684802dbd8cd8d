#include "Game/Services/MainThreadDispatcher.h"

#include <atomic>
#include <mutex>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Services/OnlineServiceTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Threading.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
namespace
{
using FenraEngine::Debug;

bool ReadFenced(bool& flag)
{
    return std::atomic_ref<bool>(flag).load(std::memory_order_seq_cst);
}

void WriteFenced(bool& flag, bool value)
{
    std::atomic_ref<bool>(flag).store(value, std::memory_order_seq_cst);
}

FenraEngine::Events::FenraAction<MainThreadDispatcher::Work*>* InvokeAction(MainThreadDispatcher::Statics& statics)
{
    if (statics.invokeAction == nullptr)
        statics.invokeAction = static_cast<FenraEngine::Events::FenraAction<MainThreadDispatcher::Work*>*>(
            orrery::Delegate::Create(orrery::ClassOf<FenraEngine::Events::FenraAction<MainThreadDispatcher::Work*>>(),
                                     nullptr, orrery::FindMethodInHierarchy(orrery::ClassOf<MainThreadDispatcher>(),
                                                                            "InvokeWork", 1)));
    return statics.invokeAction;
}
}

MainThreadDispatcher::Statics& MainThreadDispatcher::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<MainThreadDispatcher>());
    // The block starts zeroed; its set-up runs once, whichever thread asks first.
    if (std::atomic_ref<orrery::List<Work*>*>(statics.pendingActions).load(std::memory_order_acquire) == nullptr)
    {
        static std::mutex s_SetUp;
        std::lock_guard lock(s_SetUp);
        if (statics.pendingActions == nullptr)
        {
            statics.focusListeners = orrery::List<FlagListener*>::New();
            statics.pauseListeners = orrery::List<FlagListener*>::New();
            WriteFenced(statics.nothingPending, true);
            std::atomic_ref<orrery::List<Work*>*>(statics.pendingActions)
                .store(orrery::List<Work*>::New(), std::memory_order_release);
        }
    }
    return statics;
}

void MainThreadDispatcher::EnsureInstance()
{
    Statics& statics = GetStatics();
    if (statics.instance != nullptr)
        return;
    if (FenraEngine::Application::get_isPlaying())
    {
        auto* carrier = orrery::New<FenraEngine::GameObject>();
        carrier->Construct(Text(online_texts::kDispatcherObject));
        FenraEngine::Object::DontDestroyOnLoad(carrier);
        statics.instance = carrier->AddComponent<MainThreadDispatcher>();
        return;
    }
    statics.instance = orrery::New<MainThreadDispatcher>();
    statics.detached = true;
}

void MainThreadDispatcher::Post(Work* action)
{
    if (action == nullptr)
        orrery::Throw(orrery::MakeArgumentNullException("action"));
    Statics& statics = GetStatics();
    if (statics.detached)
        return;
    orrery::MonitorScope lock(statics.pendingActions);
    statics.pendingActions->Add(action);
    WriteFenced(statics.nothingPending, false);
}

void MainThreadDispatcher::StartRoutine(orrery::IEnumerator* routine)
{
    if (GetStatics().instance == nullptr)
        return;
    auto* start = orrery::New<RoutineStart>();
    start->routine = routine;
    Post(MethodDelegate<Work>(start, "Run", 0));
}

void RoutineStart::Run()
{
    MainThreadDispatcher::get_instance()->StartCoroutine(routine);
}

void MainThreadDispatcher::Awake()
{
    DontDestroyOnLoad(get_gameObject());
}

void MainThreadDispatcher::OnDestroy()
{
    Statics& statics = GetStatics();
    if (statics.instance == this)
        statics.instance = nullptr;
}

void MainThreadDispatcher::Update()
{
    Statics& statics = GetStatics();
    if (statics.detached || ReadFenced(statics.nothingPending))
        return;
    orrery::List<Work*>* batch = orrery::List<Work*>::New();
    {
        orrery::MonitorScope lock(statics.pendingActions);
        for (Work* action : *statics.pendingActions)
            batch->Add(action);
        statics.pendingActions->Clear();
        WriteFenced(statics.nothingPending, true);
    }
    // One failing action is logged; the rest of the batch still runs.
    FenraEngine::Events::FenraAction<Work*>* invoke = InvokeAction(statics);
    for (Work* action : *batch)
    {
        try
        {
            invoke->Invoke(action);
        }
        catch (const orrery::ManagedException& failure)
        {
            Debug::LogException(failure.Get());
        }
    }
}

void MainThreadDispatcher::AddListener(orrery::List<FlagListener*>* listeners, FlagListener* listener)
{
    if (!listeners->Contains(listener))
        listeners->Add(listener);
}

void MainThreadDispatcher::Relay(orrery::List<FlagListener*>* listeners, bool flag)
{
    const int32_t version = listeners->m_Version;
    for (int32_t i = 0; i < listeners->get_Count(); ++i)
    {
        try
        {
            listeners->get_Item(i)->Invoke(flag);
        }
        catch (const orrery::ManagedException& failure)
        {
            Debug::LogError(Text(online_texts::kListenerFailed + failure.Get()->ToString()->ToUtf8()));
        }
        if (listeners->m_Version != version)
            orrery::ThrowNew<orrery::InvalidOperationException>(
                "Collection was modified; enumeration operation may not execute.");
    }
}
}
