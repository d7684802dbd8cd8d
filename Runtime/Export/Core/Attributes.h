#pragma once

// The attribute classes that scripts and the engine's managed libraries put on
// classes, fields and methods (inspector hints, serialization control, menus,
// component rules, interop markers), and AttributeHelperEngine, through which
// the native side asks about a script class's component rules. The runtime
// makes attribute objects from the registration tables; each class has its
// managed constructors (Construct, registered as ".ctor") and fields.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/MarkerAttribute.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
// Base of the inspector attributes: the order in which the inspector draws them.
class PropertyAttribute : public orrery::Attribute
{
public:
    int32_t get_order() const { return order; }
    void set_order(int32_t value) { order = value; }

    int32_t order;
};

class ComponentMenuAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* menu) { Construct(menu, 0); }
    void Construct(orrery::String* menu, int32_t order)
    {
        m_AddComponentMenu = menu;
        m_Ordering = order;
    }
    orrery::String* get_componentMenu() const { return m_AddComponentMenu; }
    int32_t get_componentOrder() const { return m_Ordering; }

    orrery::String* m_AddComponentMenu;
    int32_t m_Ordering;
};

class ContextMenu : public orrery::Attribute
{
public:
    static constexpr int32_t kDefaultPriority = 1000000;

    void Construct(orrery::String* item) { Construct(item, false, kDefaultPriority); }
    void Construct(orrery::String* item, bool validate) { Construct(item, validate, kDefaultPriority); }
    void Construct(orrery::String* item, bool validate, int32_t priority)
    {
        menuItem = item;
        this->validate = validate;
        this->priority = priority;
    }

    orrery::String* menuItem;
    bool validate;
    int32_t priority;
};

// Made empty; the generated code sets the fields.
class AssetMenuAttribute : public orrery::Attribute
{
public:
    void Construct() {}
    void set_menuName(orrery::String* value) { m_MenuName = value; }
    void set_fileName(orrery::String* value) { m_FileName = value; }
    void set_order(int32_t value) { m_Order = value; }

    orrery::String* m_MenuName;
    orrery::String* m_FileName;
    int32_t m_Order;
};

class HeaderAttribute : public PropertyAttribute
{
public:
    void Construct(orrery::String* text) { header = text; }
    orrery::String* header;
};

class TooltipAttribute : public PropertyAttribute
{
public:
    void Construct(orrery::String* text) { tooltip = text; }
    orrery::String* tooltip;
};

class RangeAttribute : public PropertyAttribute
{
public:
    void Construct(float minimum, float maximum)
    {
        min = minimum;
        max = maximum;
    }
    float min;
    float max;
};

class SizeHintAttribute : public PropertyAttribute
{
public:
    void Construct() { Construct(8.0f); }
    void Construct(float size) { this->size = size; }
    float size;
};

class IntHintAttribute : public orrery::Attribute
{
public:
    void Construct(int32_t value) { this->value = value; }
    int32_t value;
};

FENRA_MARKER_ATTRIBUTE(HideInInspector);

// A non-public field that is serialized.
FENRA_MARKER_ATTRIBUTE(SerializeField);
// Every private field of the class carrying it is serialized.
FENRA_MARKER_ATTRIBUTE(SerializePrivateVariables);
// Assets of the class carrying it are kept in binary form whatever the project's text setting.
FENRA_MARKER_ATTRIBUTE(PreferBinarySerialization);
// The assembly carrying it holds editor code.
FENRA_MARKER_ATTRIBUTE(AssemblyIsEditorAssembly);

namespace Serialization
{
// A field that was stored under another name.
class FormerlySerializedAsAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* oldName) { m_oldName = oldName; }
    orrery::String* get_oldName() const { return m_oldName; }
    orrery::String* m_oldName;
};
}

// Components that must be present on the same game object; those not given are null.
class RequireComponent : public orrery::Attribute
{
public:
    void Construct(orrery::ReflectionType* type) { m_Type0 = type; }
    void Construct(orrery::ReflectionType* type, orrery::ReflectionType* type2)
    {
        m_Type0 = type;
        m_Type1 = type2;
    }

    orrery::ReflectionType* m_Type0;
    orrery::ReflectionType* m_Type1;
    orrery::ReflectionType* m_Type2;
};

FENRA_MARKER_ATTRIBUTE(ComponentMarkerAttribute);

// An engine class whose native class has another name ("UI::Canvas").
class NativeClassNameAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* name) { m_QualifiedNativeName = name; }
    orrery::String* get_QualifiedNativeName() const { return m_QualifiedNativeName; }
    void set_QualifiedNativeName(orrery::String* name) { m_QualifiedNativeName = name; }
    orrery::String* m_QualifiedNativeName;
};

// Takes a type it does not keep.
class TypeMarkerAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::ReflectionType*) {}
};

class ValueTextAttribute : public orrery::Attribute
{
public:
    void Construct(orrery::String* value) { m_Value = value; }
    orrery::String* get_value() const { return m_Value; }
    // An instance of this class (or a subclass) with an equal value; two null values are equal.
    bool Equals(orrery::Object* other) override;
    int32_t GetHashCode() override;
    orrery::String* m_Value;
};

// Markers the engine's managed libraries place; nothing reads them by name.
FENRA_MARKER_ATTRIBUTE(ExcludeFromDocsAttribute);
FENRA_MARKER_ATTRIBUTE(PreserveAttribute);
FENRA_MARKER_ATTRIBUTE(ExcludeFromObjectFactoryAttribute);

// The component rules AttributeHelperEngine reads.
FENRA_MARKER_ATTRIBUTE(DisallowMultipleInclusionAttribute);
FENRA_MARKER_ATTRIBUTE(EditorScriptAttribute);
class DefaultExecutionOrder : public orrery::Attribute
{
public:
    void Construct(int32_t order) { m_Order = order; }
    int32_t get_order() const { return m_Order; }
    int32_t m_Order;
};

// The native side's questions about a script class; each walk stops before FenraEngine.ScriptBehaviour.
class AttributeHelperEngine : public orrery::Object
{
public:
    struct Statics
    {
        orrery::ArrayOf<orrery::ReflectionType*>* s_DisallowMultipleInclusionTypes;
        orrery::ArrayOf<orrery::ReflectionType*>* s_EditorScriptTypes;
        orrery::ArrayOf<orrery::ReflectionType*>* s_RequireComponentTypes;
    };
    static void StaticConstructor();

    // The class nearest to the script base class that carries DisallowMultipleInclusionAttribute itself; null for none.
    static orrery::ReflectionType* GetParentTypeDisallowingMultipleInclusion(orrery::ReflectionType* type);
    // The required component types of the class and its bases; null when none are required.
    static orrery::ArrayOf<orrery::ReflectionType*>* GetRequiredComponents(orrery::ReflectionType* type);
    static bool CheckIsEditorScript(orrery::ReflectionType* type);
    // The order of the DefaultExecutionOrder found on the class or a base; 0 without.
    static int32_t GetDefaultExecutionOrderFor(orrery::ReflectionType* type);
    // The first T on the class, inherited ones included; null when none.
    template<class T>
    static T* GetCustomAttributeOfType(orrery::ReflectionType* type)
    {
        orrery::Array* found = orrery::GetCustomAttributes(orrery_api_class_of_reflection_type(type), orrery::ClassOf<T>(), true);
        return found->GetLength() != 0 ? orrery::Cast<T>(static_cast<orrery::Object**>(found->GetData())[0]) : nullptr;
    }
};
}

namespace FenraEngineInternal
{
class TypeRuleAttribute : public orrery::Attribute
{
public:
    // The rules a value of the enumeration names.
    enum class TypeRule : int32_t
    {
        ForbidInstantiation = 0,
        RequireDefaultConstructor = 1,
    };
    // Keeps the rule's name.
    void Construct(TypeRule rule);
    void Construct(orrery::String* rule) { m_Rule = rule; }
    orrery::String* ToString() override { return m_Rule; }
    orrery::String* m_Rule;
};
}
