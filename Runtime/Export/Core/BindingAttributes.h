#pragma once

// The attributes with which the engine's managed modules describe how a member
// binds to native code (declaring header, implementing function or accessor,
// build condition, names native code uses), and EngineString::Format, the
// composite formatting the value types' text forms share. The attributes are
// data: nothing reads them while the engine runs.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/MarkerAttribute.h"

namespace FenraEngine
{
class EngineString : public orrery::Object
{
public:
    // String.Format in the current culture: ArgumentNullException for a null format or
    // argument array, FormatException for a malformed item.
    static orrery::String* Format(orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments);
    static orrery::String* Format(const char* format, orrery::ArrayOf<orrery::Object*>* arguments);
};
}

namespace FenraEngine::Bindings
{
// A name that must be given: ArgumentNullException for null, ArgumentException for empty text, naming the parameter.
orrery::String* CheckedName(orrery::String* name, const char* parameterName);

class BindingFunctionAttribute : public orrery::Attribute
{
public:
    void Construct() {}
    void Construct(orrery::String* name) { m_Name = CheckedName(name, "name"); }
    void Construct(orrery::String* name, bool isFreeFunction)
    {
        Construct(name);
        m_IsFreeFunction = isFreeFunction;
    }
    void set_Name(orrery::String* name) { m_Name = name; }
    void set_IsThreadSafe(bool value) { m_IsThreadSafe = value; }
    void set_IsFreeFunction(bool value) { m_IsFreeFunction = value; }
    void set_ThrowsException(bool value) { m_ThrowsException = value; }
    void set_HasExplicitThis(bool value) { m_HasExplicitThis = value; }

    orrery::String* m_Name;
    bool m_IsThreadSafe;
    bool m_IsFreeFunction;
    bool m_ThrowsException;
    bool m_HasExplicitThis;
};

class BindingFreeFunctionAttribute : public BindingFunctionAttribute
{
public:
    void Construct() { m_IsFreeFunction = true; }
    void Construct(orrery::String* name)
    {
        BindingFunctionAttribute::Construct(name);
        m_IsFreeFunction = true;
    }
};

class BindingDerivedFunctionAttribute : public BindingFunctionAttribute
{
public:
    void Construct(orrery::String* name) { BindingFunctionAttribute::Construct(name); }
};

class BindingNameAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* name) { m_Name = CheckedName(name, "name"); }
    void set_Name(orrery::String* name) { m_Name = name; }
    orrery::String* m_Name;
};

class BindingHeaderAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* header) { m_Header = CheckedName(header, "header"); }
    void set_Header(orrery::String* header) { m_Header = header; }
    orrery::String* m_Header;
};

class BindingTypeAttribute : public orrery::Attribute
{
public:
    void Construct() {}
    void Construct(orrery::String* header) { m_Header = CheckedName(header, "header"); }
    void set_Header(orrery::String* header) { m_Header = header; }
    void set_Option(int32_t option) { m_Option = option; }
    orrery::String* m_Header;
    int32_t m_Option;
};

class BindingStaticAccessorAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* accessor) { Construct(accessor, 0); }
    void Construct(orrery::String* accessor, int32_t kind)
    {
        m_Accessor = accessor;
        m_Kind = kind;
    }
    void set_Accessor(orrery::String* accessor) { m_Accessor = accessor; }
    void set_Kind(int32_t kind) { m_Kind = kind; }
    orrery::String* m_Accessor;
    int32_t m_Kind;
};

class BindingConditionAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* condition)
    {
        m_Condition = condition;
        m_Enabled = true;
    }
    void set_Condition(orrery::String* condition) { m_Condition = condition; }
    void set_Enabled(bool enabled) { m_Enabled = enabled; }
    orrery::String* m_Condition;
    bool m_Enabled;
};

class BindingFieldNameAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* name) { m_Name = name; }
    void set_Name(orrery::String* name) { m_Name = name; }
    void set_IsPointer(bool value) { m_IsPointer = value; }
    orrery::String* m_Name;
    bool m_IsPointer;
};

class BindingFlagAttribute : public orrery::Attribute
{
public:
    void Construct() { m_Flag = true; }
    void set_Flag(bool flag) { m_Flag = flag; }
    bool m_Flag;
};

// Markers. The most common one, on members native code reaches by name, is BindingVisibleToNativeAttribute.
FENRA_MARKER_ATTRIBUTE(BindingVisibleToNativeAttribute);
FENRA_MARKER_ATTRIBUTE(BindingNotNullAttribute);
FENRA_MARKER_ATTRIBUTE(BindingWritableAttribute);
FENRA_MARKER_ATTRIBUTE(BindingIgnoreAttribute);
FENRA_MARKER_ATTRIBUTE(BindingInjectedAttribute);
FENRA_MARKER_ATTRIBUTE(BindingExplicitThisAttribute);
}
