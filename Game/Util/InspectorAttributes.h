#pragma once

// The attributes the game puts on its serialized fields and methods for the
// editor's inspector: a button that calls a named method of a component, a
// label, a marker and three property attributes. They carry data only.

#include <cstdint>
#include <span>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"

namespace Game
{
// What a button calls: no argument, no result.
class InspectorButtonCallback : public orrery::MulticastDelegate
{
public:
    void Invoke() { DynamicInvoke(nullptr); }
};

// A button for the method of that name of the owner type; drawn first.
class InspectorButtonAttribute : public FenraEngine::PropertyAttribute
{
public:
    orrery::ReflectionType* ownerType;
    orrery::String* methodName;
    int32_t size;

    void Construct(orrery::ReflectionType* owner, orrery::String* method)
    {
        ownerType = owner;
        methodName = method;
        order = 1;
    }
    void Construct(orrery::ReflectionType* owner, orrery::String* method, int32_t buttonSize)
    {
        Construct(owner, method);
        size = buttonSize;
    }
};

class LabelAttribute : public orrery::Attribute
{
public:
    orrery::String* label;
    void Construct(orrery::String* text) { label = text; }
};

class MarkerAttribute : public orrery::Attribute
{
public:
    orrery::Object* value;
    void Construct() { value = nullptr; }
};

class InspectorAttributeC : public FenraEngine::PropertyAttribute
{
public:
    void Construct() {}
};

class InspectorAttributeD : public FenraEngine::PropertyAttribute
{
public:
    void Construct() {}
};

class OrderedPropertyAttribute : public FenraEngine::PropertyAttribute
{
public:
    void Construct(int32_t drawOrder) { order = drawOrder; }
};

class PlainPropertyAttribute : public FenraEngine::PropertyAttribute
{
public:
    void Construct() { order = 0; }
};

// A field's inspector header, for a registration table: kHeader<kTitle>.
template<const char* Title>
orrery::Object* Header()
{
    auto* attribute = orrery::New<FenraEngine::HeaderAttribute>();
    attribute->Construct(orrery::String::New(Title));
    return attribute;
}

template<const char* Title>
inline constexpr orrery::AttributeDefinition kHeader[] = {{&orrery::ClassOf<FenraEngine::HeaderAttribute>, &Header<Title>}};

// A field's inspector tooltip, for a registration table: kTooltip<kText>.
template<const char* Text>
orrery::Object* Tooltip()
{
    auto* attribute = orrery::New<FenraEngine::TooltipAttribute>();
    attribute->Construct(orrery::String::New(Text));
    return attribute;
}

template<const char* Text>
inline constexpr orrery::AttributeDefinition kTooltip[] = {{&orrery::ClassOf<FenraEngine::TooltipAttribute>, &Tooltip<Text>}};

// A field's inspector slider from 0 to Max, for a registration table: kRangeUpTo<Max>.
template<int Max>
orrery::Object* RangeUpTo()
{
    auto* attribute = orrery::New<FenraEngine::RangeAttribute>();
    attribute->Construct(0.0f, static_cast<float>(Max));
    return attribute;
}

template<int Max>
inline constexpr orrery::AttributeDefinition kRangeUpTo[] = {{&orrery::ClassOf<FenraEngine::RangeAttribute>, &RangeUpTo<Max>}};

// A registration table's method entry carrying attributes.
constexpr orrery::MethodDefinition WithAttributes(orrery::MethodDefinition method,
                                                  std::span<const orrery::AttributeDefinition> attributes)
{
    method.attributes = attributes;
    return method;
}
}
