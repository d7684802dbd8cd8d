#include "Runtime/Export/UI/CanvasGroup.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/Registration.h"

namespace FenraEngine
{
using orrery::InternalCall;

float CanvasGroup::get_alpha()
{
    static InternalCall<float(CanvasGroup*)> s_Call("FenraEngine.CanvasGroup::get_alpha()");
    return s_Call(this);
}

void CanvasGroup::set_alpha(float alpha)
{
    static InternalCall<void(CanvasGroup*, float)> s_Call("FenraEngine.CanvasGroup::set_alpha(System.Single)");
    s_Call(this, alpha);
}

bool CanvasGroup::get_interactable()
{
    static InternalCall<int32_t(CanvasGroup*)> s_Call("FenraEngine.CanvasGroup::get_interactable()");
    return s_Call(this) != 0;
}

bool CanvasGroup::get_blocksRaycasts()
{
    static InternalCall<int32_t(CanvasGroup*)> s_Call("FenraEngine.CanvasGroup::get_blocksRaycasts()");
    return s_Call(this) != 0;
}

bool CanvasGroup::get_ignoreParentGroups()
{
    static InternalCall<int32_t(CanvasGroup*)> s_Call("FenraEngine.CanvasGroup::get_ignoreParentGroups()");
    return s_Call(this) != 0;
}

namespace
{
const orrery::MethodDefinition kCanvasGroupMethods[] = {
    ORRERY_METHOD(CanvasGroup, get_alpha),           ORRERY_METHOD(CanvasGroup, set_alpha),
    ORRERY_METHOD(CanvasGroup, get_interactable),    ORRERY_METHOD(CanvasGroup, get_blocksRaycasts),
    ORRERY_METHOD(CanvasGroup, get_ignoreParentGroups)};
const orrery::ClassDefinition kUIModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "CanvasGroup", ORRERY_CLASS(CanvasGroup),
     .parent = &orrery::ClassOf<Behaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .methods = kCanvasGroupMethods},
};
const orrery::AssemblyDefinition kUIModuleAssembly{"FenraEngine.UIModule", kUIModuleClasses};
}
}

void RegisterEngineUIModule()
{
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::kUIModuleAssembly), true);
    (void)s_Registered;
}
