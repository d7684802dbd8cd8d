/*
 * Answers questions about a script class's component rules by walking from the class through its
 * parents, stopping before the script base class, and reading the attributes placed directly on
 * each one. Execution order is the exception: it uses a single lookup that includes inherited
 * attributes. Each query first makes sure the shared static arrays exist. Value comparison for one
 * text attribute and the rule-name constructor of another are also here.
 */
#include "Runtime/Export/Core/Attributes.h"

#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/SystemType.h"

namespace FenraEngine
{
using orrery::ArrayOf;
using orrery::Class;
using orrery::ReflectionType;

bool ValueTextAttribute::Equals(orrery::Object* other)
{
    // The null and ancestry tests must come first, because the static cast below checks nothing
    // itself.
    if (other == nullptr || !orrery_api_class_has_ancestor(other->GetClass(), orrery::ClassOf<ValueTextAttribute>()))
        return false;
    return orrery::String::Equal(m_Value, static_cast<ValueTextAttribute*>(other)->m_Value);
}

int32_t ValueTextAttribute::GetHashCode()
{
    return m_Value != nullptr ? m_Value->GetHashCode() : orrery::Attribute::GetHashCode();
}

// AttributeHelperEngine ---------------------------------------------------------------------

namespace
{
Class* ClassOfType(ReflectionType* type)
{
    return type != nullptr ? orrery_api_class_of_reflection_type(type) : nullptr;
}

// The class itself, then its bases, up to (excluding) the script base class.
std::vector<Class*> ChainBelowScriptBase(ReflectionType* type)
{
    // A null type gives an empty chain, as does the script base class itself, so callers then
    // report null or false. A class that doesn't derive from the script base is followed until it
    // has no parent.
    std::vector<Class*> chain;
    Class* scriptBase = orrery::ClassOf<ScriptBehaviour>();
    for (Class* klass = ClassOfType(type); klass != nullptr && klass != scriptBase; klass = orrery_api_class_parent(klass))
        chain.push_back(klass);
    return chain;
}

template<class T>
ArrayOf<T*>* OwnAttributes(Class* klass)
{
    // Passing false leaves out inherited attributes; otherwise a base's attribute would be counted
    // again for each derived class in the chain.
    return orrery::Cast<ArrayOf<T*>>(orrery::GetCustomAttributes(klass, orrery::ClassOf<T>(), false));
}

template<class T>
ArrayOf<ReflectionType*>* OneTypeArray()
{
    auto* types = ArrayOf<ReflectionType*>::New(1);
    (*types)[0] = SystemTypeOf<T>();
    return types;
}

AttributeHelperEngine::Statics& HelperStatics()
{
    return *static_cast<AttributeHelperEngine::Statics*>(orrery_api_class_static_data(orrery::ClassOf<AttributeHelperEngine>()));
}

void EnsureStatics()
{
    // The first array stands for all three, since StaticConstructor fills them together.
    if (HelperStatics().s_DisallowMultipleInclusionTypes == nullptr)
        AttributeHelperEngine::StaticConstructor();
}
}

void AttributeHelperEngine::StaticConstructor()
{
    Statics& statics = HelperStatics();
    statics.s_DisallowMultipleInclusionTypes = OneTypeArray<DisallowMultipleInclusionAttribute>();
    statics.s_EditorScriptTypes = OneTypeArray<EditorScriptAttribute>();
    statics.s_RequireComponentTypes = OneTypeArray<RequireComponent>();
}

ReflectionType* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(ReflectionType* type)
{
    EnsureStatics();
    const std::vector<Class*> chain = ChainBelowScriptBase(type);
    // Walks in reverse, from the class just below the script base down to the queried type, so if
    // both a base and its subclass carry the attribute, the base is returned.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (OwnAttributes<DisallowMultipleInclusionAttribute>(*it)->GetLength() != 0)
            return SystemTypeOf(*it);
    return nullptr;
}

ArrayOf<ReflectionType*>* AttributeHelperEngine::GetRequiredComponents(ReflectionType* type)
{
    EnsureStatics();
    Class* scriptBase = orrery::ClassOf<ScriptBehaviour>();
    std::vector<ReflectionType*> required;
    bool started = false;
    for (Class* klass : ChainBelowScriptBase(type))
    {
        ArrayOf<RequireComponent*>* attributes = OwnAttributes<RequireComponent>(klass);
        // Shortcut for a lone attribute on a direct child of the script base, when no subclass has
        // contributed. The result always has three slots, nulls included: one required type X
        // gives {X, null, null}. If a subclass requires Y, the list path gives {Y, X} instead.
        if (!started && attributes->GetLength() == 1 && orrery_api_class_parent(klass) == scriptBase)
        {
            const RequireComponent& only = *(*attributes)[0];
            auto* types = ArrayOf<ReflectionType*>::New(3);
            (*types)[0] = only.m_Type0;
            (*types)[1] = only.m_Type1;
            (*types)[2] = only.m_Type2;
            return types;
        }
        for (RequireComponent* attribute : *attributes)
        {
            started = true;
            for (ReflectionType* component : {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
                if (component != nullptr)
                    required.push_back(component);
        }
    }
    // Tests whether an attribute was seen, not whether a type was collected: attributes holding
    // only null types give an empty array, not null.
    if (!started)
        return nullptr;
    auto* types = ArrayOf<ReflectionType*>::New(static_cast<int32_t>(required.size()));
    for (size_t i = 0; i < required.size(); ++i)
        (*types)[static_cast<int32_t>(i)] = required[i];
    return types;
}

bool AttributeHelperEngine::CheckIsEditorScript(ReflectionType* type)
{
    EnsureStatics();
    for (Class* klass : ChainBelowScriptBase(type))
        if (OwnAttributes<EditorScriptAttribute>(klass)->GetLength() != 0)
            return true;
    return false;
}

int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(ReflectionType* type)
{
    EnsureStatics();
    // Unlike the chain walks, this passes the type through NullCheck before looking it up.
    DefaultExecutionOrder* order = GetCustomAttributeOfType<DefaultExecutionOrder>(orrery::NullCheck(type));
    return order != nullptr ? order->get_order() : 0;
}
}

namespace FenraEngineInternal
{
void TypeRuleAttribute::Construct(TypeRule rule)
{
    // Any value other than ForbidInstantiation, even one outside the enumeration, is stored as
    // "RequireDefaultConstructor".
    m_Rule = orrery::String::New(rule == TypeRule::ForbidInstantiation ? "ForbidInstantiation" : "RequireDefaultConstructor");
}
}
