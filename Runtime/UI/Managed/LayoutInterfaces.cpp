/*
 * Calls layout interface methods on components whose class is known only at run time, by looking
 * the method up by name and invoking it. Callers first narrow a component list with
 * GetComponentsImplementing and then pass its items to the typed wrappers, which unbox the
 * results. The lists come from a shared pool kept in LayoutUtility's statics, and each one taken
 * should be given back.
 */
#include "Runtime/UI/Managed/LayoutInterfaces.h"

#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/UI/Managed/LayoutRebuilder.h"
#include "Runtime/UI/Managed/ManagedStatics.h"

namespace FenraEngine::UI::LayoutCalls
{
namespace
{
// Looks the method up on the interface with no parameters and invokes it on the target, so one
// name works for any implementing class. The result comes back as an object, which the getters
// have to unbox.
orrery::Object* Call(orrery::Class* owner, const char* name, orrery::Object* target)
{
    return orrery::InvokeInterfaceMethod(orrery::FindMethodInHierarchy(owner, name, 0), target, nullptr);
}
}

// A null component implements nothing, so list entries need no check of their own before this
// test.
bool Implements(orrery::Object* component, orrery::Class* interfaceClass)
{
    return component != nullptr && orrery::ClassDerivesFrom(component->GetClass(), interfaceClass, true);
}

bool IsDisabledBehaviour(Component* component)
{
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    return behaviour != nullptr && !behaviour->get_isActiveAndEnabled();
}

// Not the opposite of IsDisabledBehaviour: a component that is not a Behaviour gives false in
// both. The live test comes first, so a null from the cast never reaches get_isActiveAndEnabled.
bool IsLiveEnabledBehaviour(Component* component)
{
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    return FenraEngine::Object::op_Implicit(behaviour) && behaviour->get_isActiveAndEnabled();
}

void GetComponentsImplementing(Component* owner, orrery::Class* interfaceClass, orrery::List<Component*>* results)
{
    results->Clear();
    owner->GetComponents<Component>(results);
    // Walks backwards because RemoveAt shifts the later entries down; going forwards would skip
    // the entry after each removal.
    for (int32_t i = results->get_Count() - 1; i >= 0; --i)
        if (!Implements(results->get_Item(i), interfaceClass))
            results->RemoveAt(i);
}

bool HasComponentImplementing(Component* owner, orrery::Class* interfaceClass)
{
    orrery::List<Component*>* components = TakeComponentList();
    GetComponentsImplementing(owner, interfaceClass, components);
    // Borrows a list of its own, so it can be called while the caller is still walking another
    // pooled list.
    const bool found = components->get_Count() > 0;
    GiveBackComponentList(components);
    return found;
}

void CalculateLayoutInputHorizontal(orrery::Object* element)
{
    Call(orrery::ClassOf<ILayoutElement>(), "CalculateLayoutInputHorizontal", element);
}

void CalculateLayoutInputVertical(orrery::Object* element)
{
    Call(orrery::ClassOf<ILayoutElement>(), "CalculateLayoutInputVertical", element);
}

// The getter must be one that returns float, because the boxed result is read as that type.
float GetSize(orrery::Object* element, const char* getter)
{
    return orrery::Unbox<float>(Call(orrery::ClassOf<ILayoutElement>(), getter, element));
}

int32_t GetLayoutPriority(orrery::Object* element)
{
    return orrery::Unbox<int32_t>(Call(orrery::ClassOf<ILayoutElement>(), "get_layoutPriority", element));
}

void SetLayoutHorizontal(orrery::Object* controller)
{
    // Called through ILayoutController, the interface that declares the method, for groups and
    // self-sizing components alike.
    Call(orrery::ClassOf<ILayoutController>(), "SetLayoutHorizontal", controller);
}

void SetLayoutVertical(orrery::Object* controller)
{
    Call(orrery::ClassOf<ILayoutController>(), "SetLayoutVertical", controller);
}

bool GetIgnoreLayout(orrery::Object* ignorer)
{
    return orrery::Unbox<bool>(Call(orrery::ClassOf<ILayoutIgnorer>(), "get_ignoreLayout", ignorer));
}

orrery::List<Component*>* TakeComponentList()
{
    // A reference to the static pointer, so the pool created on first use is stored for later
    // calls.
    auto*& pool = StaticsOf<LayoutUtility>().s_ComponentListPool;
    if (pool == nullptr)
        pool = orrery::List<orrery::List<Component*>*>::New();
    if (pool->get_Count() == 0)
        return orrery::List<Component*>::New();
    // Taken from the end, so removing it moves no other entry. Nested walks each get a different
    // list.
    orrery::List<Component*>* list = pool->get_Item(pool->get_Count() - 1);
    pool->RemoveAt(pool->get_Count() - 1);
    return list;
}

void GiveBackComponentList(orrery::List<Component*>* list)
{
    // Cleared on return, so that the pool keeps no components referenced and the next taker gets
    // an empty list. The caller must not use the list afterwards. The pool has to exist already,
    // which holds for a list that came from TakeComponentList.
    list->Clear();
    StaticsOf<LayoutUtility>().s_ComponentListPool->Add(list);
}
}
