// Queries of classes, fields, methods and types.
#include <cstring>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace orrery
{
namespace
{
bool ImplementsInterface(const Class* klass, const Class* interface)
{
    for (const Class* own : klass->interfaces)
        if (own == interface || ImplementsInterface(own, interface))
            return true;
    return false;
}

bool HasAttribute(const std::vector<Object*>& attributes, const Class* attributeClass)
{
    for (const Object* attribute : attributes)
        if (ClassHasAncestor(attribute->GetClass(), attributeClass))
            return true;
    return false;
}

// The next element of an own member list; the iterator holds the index plus one.
template<class T>
T* NextOf(std::vector<T>& items, void** iterator)
{
    auto index = reinterpret_cast<uintptr_t>(*iterator);
    if (index >= items.size())
        return nullptr;
    *iterator = reinterpret_cast<void*>(index + 1);
    return &items[index];
}
}

bool ClassHasAncestor(const Class* klass, const Class* ancestor)
{
    for (const Class* current = klass; current != nullptr; current = current->parent)
        if (current == ancestor)
            return true;
    return false;
}

bool ClassDerivesFrom(const Class* klass, const Class* base, bool includeInterfaces)
{
    if (klass == nullptr || base == nullptr)
        return false;
    for (const Class* current = klass; current != nullptr; current = current->parent)
        if (current == base || (includeInterfaces && base->IsInterface() && ImplementsInterface(current, base)))
            return true;
    return false;
}

const Method* FindMethodInHierarchy(const Class* klass, const char* name, int parameterCount)
{
    for (const Class* current = klass; current != nullptr; current = current->parent)
        for (const Method& method : current->methods)
            if (std::strcmp(method.name, name) == 0 &&
                (parameterCount < 0 || method.parameters.size() == static_cast<size_t>(parameterCount)))
                return &method;
    return nullptr;
}

bool SameNameAndParameters(const Method& method, const Method& other)
{
    return std::strcmp(method.name, other.name) == 0 && method.parameters == other.parameters;
}

const Method* FindMethodWithParameters(Class* klass, const char* name, std::span<const ParameterDefinition> parameters)
{
    std::vector<Type*> types;
    for (const ParameterDefinition& parameter : parameters)
    {
        Class* parameterClass = parameter.type != nullptr ? parameter.type() : nullptr;
        if (parameterClass == nullptr)
            return nullptr;
        types.push_back(TypeOfClass(parameterClass, parameter.byRef));
    }
    for (const Class* current = klass; current != nullptr; current = current->parent)
        for (const Method& method : current->methods)
            if (std::strcmp(method.name, name) == 0 && method.parameters == types)
                return &method;
    return nullptr;
}

const Field* FindFieldInHierarchy(const Class* klass, const char* name)
{
    for (const Class* current = klass; current != nullptr; current = current->parent)
        for (const Field& field : current->fields)
            if (std::strcmp(field.name, name) == 0)
                return &field;
    return nullptr;
}

const Method* VirtualTarget(const Class* klass, const Method* method)
{
    if ((method->flags & kMethodVirtual) == 0)
        return method;
    if (method->owner->IsInterface())
    {
        for (const auto& [interfaceMethod, implementation] : klass->interfaceImplementations)
            if (interfaceMethod == method)
                return implementation;
        return method;
    }
    for (const Class* current = klass; current != nullptr && current != method->owner; current = current->parent)
        for (const Method& candidate : current->methods)
            if ((candidate.flags & kMethodVirtual) != 0 && SameNameAndParameters(candidate, *method))
                return &candidate;
    return method;
}
}

using namespace orrery;

const char* orrery_api_class_name(OrreryClass* klass)
{
    return klass->name.c_str();
}

const char* orrery_api_class_namespace(OrreryClass* klass)
{
    return klass->namespaceName.c_str();
}

OrreryClass* orrery_api_class_parent(OrreryClass* klass)
{
    return klass->parent;
}

OrreryClass* orrery_api_class_enclosing_class(OrreryClass* klass)
{
    return klass->enclosing;
}

OrreryClass* orrery_api_class_element_class(OrreryClass* arrayClass)
{
    return arrayClass->elementClass;
}

bool orrery_api_class_derives_from(OrreryClass* klass, OrreryClass* base, bool includeInterfaces)
{
    return ClassDerivesFrom(klass, base, includeInterfaces);
}

bool orrery_api_class_has_ancestor(OrreryClass* klass, OrreryClass* ancestor)
{
    return ClassHasAncestor(klass, ancestor);
}

bool orrery_api_class_is_value_type(OrreryClass* klass)
{
    return klass->IsValueType();
}

bool orrery_api_class_is_enum(OrreryClass* klass)
{
    return (klass->flags & kClassEnum) != 0;
}

bool orrery_api_class_is_abstract(OrreryClass* klass)
{
    return (klass->typeAttributes & kTypeAbstract) != 0;
}

bool orrery_api_class_is_interface(OrreryClass* klass)
{
    return klass->IsInterface();
}

bool orrery_api_class_is_generic_definition(OrreryClass* klass)
{
    return (klass->flags & kClassGenericDefinition) != 0;
}

bool orrery_api_class_is_generic_instance(OrreryClass* klass)
{
    return (klass->flags & kClassGenericInstance) != 0;
}

uint32_t orrery_api_class_attributes(OrreryClass* klass)
{
    return klass->typeAttributes;
}

void orrery_api_class_set_host_data(OrreryClass* klass, const void* data)
{
    klass->hostData.store(data, std::memory_order_release);
}

const void* orrery_api_class_host_data(OrreryClass* klass)
{
    return klass->hostData.load(std::memory_order_acquire);
}

uint32_t orrery_api_class_instance_size(OrreryClass* klass)
{
    return klass->instanceSize;
}

uint32_t orrery_api_class_value_size(OrreryClass* klass)
{
    return klass->valueSize;
}

uint32_t orrery_api_array_class_element_size(OrreryClass* arrayClass)
{
    return arrayClass->elementClass != nullptr ? arrayClass->elementClass->valueSize : 0;
}

OrreryType* orrery_api_enum_underlying_type(OrreryClass* enumClass)
{
    for (Field& field : enumClass->fields)
        if ((field.flags & kFieldStatic) == 0)
            return field.type;
    return nullptr;
}

OrreryType* orrery_api_type_of_class(OrreryClass* klass)
{
    return &klass->type;
}

OrreryImage* orrery_api_image_of_class(OrreryClass* klass)
{
    return klass->image;
}

const char* orrery_api_assembly_name_of_class(OrreryClass* klass)
{
    return klass->image->name.c_str();
}

bool orrery_api_class_has_attribute(OrreryClass* klass, OrreryClass* attributeClass)
{
    return HasAttribute(klass->attributes, attributeClass);
}

void* orrery_api_class_static_data(OrreryClass* klass)
{
    return klass->staticData;
}

OrreryField* orrery_api_next_field(OrreryClass* klass, void** iterator)
{
    return NextOf(klass->fields, iterator);
}

OrreryClass* orrery_api_next_nested_class(OrreryClass* klass, void** iterator)
{
    Class** nested = NextOf(klass->nestedClasses, iterator);
    return nested != nullptr ? *nested : nullptr;
}

OrreryMethod* orrery_api_next_method(OrreryClass* klass, void** iterator)
{
    return NextOf(klass->methods, iterator);
}

OrreryField* orrery_api_find_field(OrreryClass* klass, const char* name)
{
    return const_cast<Field*>(FindFieldInHierarchy(klass, name));
}

OrreryMethod* orrery_api_find_method(OrreryClass* klass, const char* name, int parameterCount)
{
    return const_cast<Method*>(FindMethodInHierarchy(klass, name, parameterCount));
}

const char* orrery_api_field_name(OrreryField* field)
{
    return field->name;
}

uint32_t orrery_api_field_flags(OrreryField* field)
{
    return field->flags;
}

OrreryClass* orrery_api_field_owner(OrreryField* field)
{
    return field->owner;
}

int32_t orrery_api_field_offset(OrreryField* field)
{
    return field->offset;
}

OrreryType* orrery_api_field_type(OrreryField* field)
{
    return field->type;
}

bool orrery_api_field_has_attribute(OrreryField* field, OrreryClass* attributeClass)
{
    return HasAttribute(field->attributes, attributeClass);
}

uint8_t orrery_api_type_kind(OrreryType* type)
{
    return type->kind;
}

bool orrery_api_type_is_byref(OrreryType* type)
{
    return type->byRef;
}

OrreryClass* orrery_api_class_of_type(OrreryType* type)
{
    return type->klass;
}

OrreryClass* orrery_api_class_or_element_class_of_type(OrreryType* type)
{
    return type->klass->elementClass != nullptr ? type->klass->elementClass : type->klass;
}

char* orrery_api_type_name_copy(OrreryType* type)
{
    std::string name = ClassFullName(type->klass);
    if (type->byRef)
        name += '&';
    auto* copy = static_cast<char*>(FENRA_MALLOC(kMemScriptingNativeRuntime, name.size() + 1));
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void orrery_api_release_memory(void* memory)
{
    if (memory != nullptr)
        FENRA_FREE(kMemScriptingNativeRuntime, memory);
}

const char* orrery_api_method_name(OrreryMethod* method)
{
    return method->name;
}

OrreryClass* orrery_api_method_class(OrreryMethod* method)
{
    return method->owner;
}

uint32_t orrery_api_method_flags(OrreryMethod* method)
{
    return method->flags;
}

int orrery_api_method_param_count(OrreryMethod* method)
{
    return static_cast<int>(method->parameters.size());
}

OrreryType* orrery_api_method_param_type(OrreryMethod* method, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= method->parameters.size())
        return nullptr;
    return method->parameters[index];
}

OrreryType* orrery_api_method_return_type(OrreryMethod* method)
{
    return method->returnType;
}

bool orrery_api_method_has_this(OrreryMethod* method)
{
    return (method->flags & kMethodStatic) == 0;
}

bool orrery_api_method_has_attribute(OrreryMethod* method, OrreryClass* attributeClass)
{
    return HasAttribute(method->attributes, attributeClass);
}

OrreryMethod* orrery_api_virtual_target_of(OrreryObject* object, OrreryMethod* method)
{
    return const_cast<Method*>(VirtualTarget(object->GetClass(), method));
}
