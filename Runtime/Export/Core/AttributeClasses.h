/*
 * Constant arrays describe the fields and methods of each class, and two list macros expand to
 * comma-separated class entries that point at those arrays. The lists use unqualified names such
 * as PropertyAttribute and attribute_tables, so they have to be expanded where namespace
 * FenraEngine is visible, and neither ends with a comma. An entry names its parent by the address
 * of a ClassOf function, so writing it does not need the parent class to be set up yet. A new
 * member needs a line in its array, and a new class needs an entry in a list too; the compiler
 * checks that a listed member exists, not that the arrays are complete.
 */
#pragma once

// Registration tables of the attribute classes, AttributeHelperEngine, the
// binding attributes and EngineString, as two blocks of the class table of
// "FenraEngine.CoreModule".

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Core/BindingAttributes.h"

namespace FenraEngine::attribute_tables
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::MethodDefinition;
using orrery::ReflectionType;
using orrery::String;

// CLI metadata marks an instance constructor by the name ".ctor" together with both special-name
// flags, so the three flags belong together. FENRA_ATTRIBUTE_CONSTRUCTOR applies them to every
// constructor listed below.
inline constexpr uint32_t kConstructorFlags = orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;
// The type flags that FENRA_ATTRIBUTE_CLASS and FENRA_MARKER_ATTRIBUTE_CLASS give their classes. A
// class that must stay open for deriving, or that is abstract or not public, needs an entry that
// states its own flags.
inline constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
inline constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;

// The constructor of T with the parameter types given.
#define FENRA_ATTRIBUTE_CONSTRUCTOR(T, ...) \
    ::orrery::DefineMethod<static_cast<void (T::*)(__VA_ARGS__)>(&T::Construct)>(".ctor", kConstructorFlags)

// The constructor () of a marker attribute.
template<class T>
inline const MethodDefinition kMarkerConstructor[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(T)};

// No access flag is passed here, so the field macro's default applies; tables with private fields
// pass kFieldPrivate as a third argument.
inline const FieldDefinition kComponentMenuFields[] = {ORRERY_FIELD(ComponentMenuAttribute, m_AddComponentMenu),
                                                       ORRERY_FIELD(ComponentMenuAttribute, m_Ordering)};
// Both constructors carry the name ".ctor" and differ only in their parameters. The types after
// the class name select the overload of Construct: String*, int32_t casts
// &ComponentMenuAttribute::Construct to void (ComponentMenuAttribute::*)(String*, int32_t). If no
// overload has exactly those parameters, the cast does not compile.
inline const MethodDefinition kComponentMenuMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(ComponentMenuAttribute, String*),
    FENRA_ATTRIBUTE_CONSTRUCTOR(ComponentMenuAttribute, String*, int32_t),
    ORRERY_METHOD(ComponentMenuAttribute, get_componentMenu),
    ORRERY_METHOD(ComponentMenuAttribute, get_componentOrder),
};
inline const FieldDefinition kContextMenuFields[] = {ORRERY_FIELD(ContextMenu, menuItem), ORRERY_FIELD(ContextMenu, validate),
                                                     ORRERY_FIELD(ContextMenu, priority)};
// Each overload adds one parameter to the one before: the item, then a bool, then an int32_t.
// Managed code sees three separate constructors rather than one with default arguments, so a new
// optional parameter means another line here.
inline const MethodDefinition kContextMenuMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(ContextMenu, String*),
    FENRA_ATTRIBUTE_CONSTRUCTOR(ContextMenu, String*, bool),
    FENRA_ATTRIBUTE_CONSTRUCTOR(ContextMenu, String*, bool, int32_t),
};
inline const FieldDefinition kAssetMenuFields[] = {ORRERY_FIELD(AssetMenuAttribute, m_MenuName),
                                                   ORRERY_FIELD(AssetMenuAttribute, m_FileName),
                                                   ORRERY_FIELD(AssetMenuAttribute, m_Order)};
// The only constructor takes nothing, so a use of the attribute supplies its values by name
// through the setters. Each of the three fields has one; a setter missing from this array could
// not be named in managed code.
inline const MethodDefinition kAssetMenuMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(AssetMenuAttribute),
    ORRERY_METHOD(AssetMenuAttribute, set_menuName),
    ORRERY_METHOD(AssetMenuAttribute, set_fileName),
    ORRERY_METHOD(AssetMenuAttribute, set_order),
};
// The order value is registered once, on the base class. HeaderAttribute, TooltipAttribute,
// RangeAttribute and SizeHintAttribute name PropertyAttribute as their parent in the class list,
// so their own tables leave it out.
inline const FieldDefinition kPropertyFields[] = {ORRERY_FIELD(PropertyAttribute, order)};
// No constructor is listed, in keeping with the class entry, which marks PropertyAttribute
// abstract: it serves as a parent and is not applied by itself.
inline const MethodDefinition kPropertyMethods[] = {ORRERY_METHOD(PropertyAttribute, get_order),
                                                    ORRERY_METHOD(PropertyAttribute, set_order)};
inline const FieldDefinition kHeaderFields[] = {ORRERY_FIELD(HeaderAttribute, header)};
// The text is the constructor's only parameter and there is no setter for it, so it has to be
// given where the attribute is applied. TooltipAttribute is registered in the same way.
inline const MethodDefinition kHeaderMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(HeaderAttribute, String*)};
inline const FieldDefinition kTooltipFields[] = {ORRERY_FIELD(TooltipAttribute, tooltip)};
inline const MethodDefinition kTooltipMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(TooltipAttribute, String*)};
inline const FieldDefinition kRangeFields[] = {ORRERY_FIELD(RangeAttribute, min), ORRERY_FIELD(RangeAttribute, max)};
// Both bounds come in through the single constructor, so neither can be left out. The order of the
// two floats is part of the managed signature, and swapping them would still compile.
inline const MethodDefinition kRangeMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(RangeAttribute, float, float)};
inline const FieldDefinition kSizeHintFields[] = {ORRERY_FIELD(SizeHintAttribute, size)};
// With nothing after the class name the macro's parameter list is empty, and the cast selects void
// Construct(). The second line selects the overload with a float, so the size may be given or left
// to the parameterless constructor.
inline const MethodDefinition kSizeHintMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(SizeHintAttribute),
                                                    FENRA_ATTRIBUTE_CONSTRUCTOR(SizeHintAttribute, float)};
inline const FieldDefinition kIntHintFields[] = {ORRERY_FIELD(IntHintAttribute, value)};
// Unlike the hint with a float above, this class has Attribute itself as its parent in the class
// list, so it has no order property.
inline const MethodDefinition kIntHintMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(IntHintAttribute, int32_t)};
// The field is registered private, so managed code reads the old name through get_oldName, listed
// in the method table below. Serialization:: is written out because the class sits in a nested
// namespace, and its class entry likewise states its namespace by hand.
inline const FieldDefinition kFormerlySerializedAsFields[] = {
    ORRERY_FIELD(Serialization::FormerlySerializedAsAttribute, m_oldName, orrery::kFieldPrivate)};
inline const MethodDefinition kFormerlySerializedAsMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(Serialization::FormerlySerializedAsAttribute, String*),
    ORRERY_METHOD(Serialization::FormerlySerializedAsAttribute, get_oldName)};
inline const FieldDefinition kRequireComponentFields[] = {ORRERY_FIELD(RequireComponent, m_Type0),
                                                          ORRERY_FIELD(RequireComponent, m_Type1),
                                                          ORRERY_FIELD(RequireComponent, m_Type2)};
inline const MethodDefinition kRequireComponentMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(RequireComponent, ReflectionType*),
    FENRA_ATTRIBUTE_CONSTRUCTOR(RequireComponent, ReflectionType*, ReflectionType*)};
inline const FieldDefinition kNativeClassNameFields[] = {
    ORRERY_FIELD(NativeClassNameAttribute, m_QualifiedNativeName, orrery::kFieldPrivate)};
// The qualified name lives in a private field with both accessors, so it can be given to the
// constructor or replaced later through the setter.
inline const MethodDefinition kNativeClassNameMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(NativeClassNameAttribute, String*),
    ORRERY_METHOD(NativeClassNameAttribute, get_QualifiedNativeName),
    ORRERY_METHOD(NativeClassNameAttribute, set_QualifiedNativeName)};
// The constructor takes a type, but there is no matching field table: the entry of
// TypeMarkerAttribute has no .fields member, and a designated initialiser leaves an omitted member
// at its default. A field added to the class would need both a table and that member.
inline const MethodDefinition kTypeMarkerMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(TypeMarkerAttribute, ReflectionType*)};
inline const FieldDefinition kValueTextFields[] = {ORRERY_FIELD(ValueTextAttribute, m_Value, orrery::kFieldPrivate)};
// Equals and GetHashCode replace virtual methods of the root object class, so they pass
// kMethodVirtual together with kMethodPublic; explicit flags have to state the access as well. The
// two belong together, because equal attributes must give equal hash codes. The class entry uses
// kTypePublic without the sealed flag, so other classes may derive from this one.
inline const MethodDefinition kValueTextMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(ValueTextAttribute, String*), ORRERY_METHOD(ValueTextAttribute, get_value),
    ORRERY_METHOD(ValueTextAttribute, Equals, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(ValueTextAttribute, GetHashCode, orrery::kMethodPublic | orrery::kMethodVirtual)};
inline const FieldDefinition kExecutionOrderFields[] = {ORRERY_FIELD(DefaultExecutionOrder, m_Order, orrery::kFieldPrivate)};
// The field is private and has no setter, so the order is fixed by the constructor's int32_t and
// read through get_order.
inline const MethodDefinition kExecutionOrderMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(DefaultExecutionOrder, int32_t),
                                                          ORRERY_METHOD(DefaultExecutionOrder, get_order)};
inline const FieldDefinition kTypeRuleFields[] = {ORRERY_FIELD(FenraEngineInternal::TypeRuleAttribute, m_Rule)};
// The rule can be given as the enum or as text, which makes two constructors of one parameter
// each, told apart by its type. The enum is nested in the attribute, so the class list has an
// entry of its own for it, with .enclosing pointing back at the attribute. ToString is marked
// virtual because it overrides the root object's method.
inline const MethodDefinition kTypeRuleMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(FenraEngineInternal::TypeRuleAttribute, FenraEngineInternal::TypeRuleAttribute::TypeRule),
    FENRA_ATTRIBUTE_CONSTRUCTOR(FenraEngineInternal::TypeRuleAttribute, String*),
    ORRERY_METHOD(FenraEngineInternal::TypeRuleAttribute, ToString, orrery::kMethodPublic | orrery::kMethodVirtual)};

// These fields belong to the class, not to an instance, and are described as members of the
// Statics struct. The flags are given in full, so kFieldStatic has to stand beside kFieldPrivate.
// The class entry takes its .staticSize from sizeof the same struct, which keeps the block large
// enough when a field is added to Statics; the new field still needs a line here.
inline const FieldDefinition kHelperStaticFields[] = {
    ORRERY_STATIC_FIELD(AttributeHelperEngine::Statics, s_DisallowMultipleInclusionTypes, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AttributeHelperEngine::Statics, s_EditorScriptTypes, orrery::kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AttributeHelperEngine::Statics, s_RequireComponentTypes, orrery::kFieldPrivate | orrery::kFieldStatic)};
// The helper's queries are registered private, and the class entry itself is kTypeNotPublic,
// abstract and sealed, which is how CLI metadata expresses an internal static class. Such a class
// has no instances, so no constructor is listed.
inline const MethodDefinition kHelperMethods[] = {
    ORRERY_METHOD(AttributeHelperEngine, GetParentTypeDisallowingMultipleInclusion, orrery::kMethodPrivate),
    ORRERY_METHOD(AttributeHelperEngine, GetRequiredComponents, orrery::kMethodPrivate),
    ORRERY_METHOD(AttributeHelperEngine, CheckIsEditorScript, orrery::kMethodPrivate),
    ORRERY_METHOD(AttributeHelperEngine, GetDefaultExecutionOrderFor, orrery::kMethodPrivate),
};

namespace bindings
{
using namespace ::FenraEngine::Bindings;
// These five fields also serve BindingFreeFunctionAttribute and BindingDerivedFunctionAttribute,
// which have this class as their parent and pass {} as their own field table. Listing a field
// again there would register it twice.
inline const FieldDefinition kFunctionFields[] = {
    ORRERY_FIELD(BindingFunctionAttribute, m_Name),          ORRERY_FIELD(BindingFunctionAttribute, m_IsThreadSafe),
    ORRERY_FIELD(BindingFunctionAttribute, m_IsFreeFunction), ORRERY_FIELD(BindingFunctionAttribute, m_ThrowsException),
    ORRERY_FIELD(BindingFunctionAttribute, m_HasExplicitThis)};
// The constructors cover the name and one bool; the other settings are reached through the
// setters, one for each of the five fields. The derived function attributes inherit these setters,
// so a setter added here becomes available on them too.
inline const MethodDefinition kFunctionMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(BindingFunctionAttribute),
    FENRA_ATTRIBUTE_CONSTRUCTOR(BindingFunctionAttribute, String*),
    FENRA_ATTRIBUTE_CONSTRUCTOR(BindingFunctionAttribute, String*, bool),
    ORRERY_METHOD(BindingFunctionAttribute, set_Name),
    ORRERY_METHOD(BindingFunctionAttribute, set_IsThreadSafe),
    ORRERY_METHOD(BindingFunctionAttribute, set_IsFreeFunction),
    ORRERY_METHOD(BindingFunctionAttribute, set_ThrowsException),
    ORRERY_METHOD(BindingFunctionAttribute, set_HasExplicitThis)};
// Constructors are not inherited in managed code, so the derived class lists its own even where
// the parameters equal those of the base. The setters come from BindingFunctionAttribute and are
// not repeated.
inline const MethodDefinition kFreeFunctionMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(BindingFreeFunctionAttribute),
                                                        FENRA_ATTRIBUTE_CONSTRUCTOR(BindingFreeFunctionAttribute, String*)};
// A text is required here: there is no parameterless constructor, unlike in the two function
// attributes above.
inline const MethodDefinition kDerivedFunctionMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(BindingDerivedFunctionAttribute, String*)};
inline const FieldDefinition kNameFields[] = {ORRERY_FIELD(BindingNameAttribute, m_Name)};
// The name can be passed to the constructor or set by name, but the constructor without arguments
// is not offered, so a use has to pass a text in any case.
inline const MethodDefinition kNameMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(BindingNameAttribute, String*),
                                                ORRERY_METHOD(BindingNameAttribute, set_Name)};
inline const FieldDefinition kPropertyFields[] = {ORRERY_FIELD(PropertyAttribute, order)};
inline const MethodDefinition kPropertyMethods[] = {ORRERY_METHOD(PropertyAttribute, get_order),
                                                    ORRERY_METHOD(PropertyAttribute, set_order)};
// The name is the same as that of the HeaderAttribute table in the enclosing namespace, but this
// one describes BindingHeaderAttribute. Inside this namespace the inner table hides the outer one;
// the class lists tell them apart by writing attribute_tables::bindings:: or attribute_tables:: in
// front. Dropping the qualifier's last part would still compile and attach the wrong fields.
inline const FieldDefinition kHeaderFields[] = {ORRERY_FIELD(BindingHeaderAttribute, m_Header)};
inline const MethodDefinition kHeaderMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(BindingHeaderAttribute, String*),
                                                  ORRERY_METHOD(BindingHeaderAttribute, set_Header)};
inline const FieldDefinition kTypeFields[] = {ORRERY_FIELD(BindingTypeAttribute, m_Header),
                                              ORRERY_FIELD(BindingTypeAttribute, m_Option)};
// The header may be given to the constructor, while the option has no constructor parameter and is
// reached only through set_Option.
inline const MethodDefinition kTypeMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(BindingTypeAttribute),
                                                FENRA_ATTRIBUTE_CONSTRUCTOR(BindingTypeAttribute, String*),
                                                ORRERY_METHOD(BindingTypeAttribute, set_Header),
                                                ORRERY_METHOD(BindingTypeAttribute, set_Option)};
inline const FieldDefinition kStaticAccessorFields[] = {ORRERY_FIELD(BindingStaticAccessorAttribute, m_Accessor),
                                                        ORRERY_FIELD(BindingStaticAccessorAttribute, m_Kind)};
// The kind travels as a plain int32_t in the longer constructor, so managed code has to pass a
// number of exactly that type for the signature to match. Both values also have setters, which
// lets the shorter constructor be combined with a named kind.
inline const MethodDefinition kStaticAccessorMethods[] = {
    FENRA_ATTRIBUTE_CONSTRUCTOR(BindingStaticAccessorAttribute, String*),
    FENRA_ATTRIBUTE_CONSTRUCTOR(BindingStaticAccessorAttribute, String*, int32_t),
    ORRERY_METHOD(BindingStaticAccessorAttribute, set_Accessor), ORRERY_METHOD(BindingStaticAccessorAttribute, set_Kind)};
inline const FieldDefinition kConditionFields[] = {ORRERY_FIELD(BindingConditionAttribute, m_Condition),
                                                   ORRERY_FIELD(BindingConditionAttribute, m_Enabled)};
// The condition is the constructor's parameter; the enabled flag can be changed only by its
// setter. With the one-argument constructor alone, the flag keeps whatever Construct leaves in it.
inline const MethodDefinition kConditionMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(BindingConditionAttribute, String*),
                                                     ORRERY_METHOD(BindingConditionAttribute, set_Condition),
                                                     ORRERY_METHOD(BindingConditionAttribute, set_Enabled)};
inline const FieldDefinition kFieldNameFields[] = {ORRERY_FIELD(BindingFieldNameAttribute, m_Name),
                                                   ORRERY_FIELD(BindingFieldNameAttribute, m_IsPointer)};
// Follows the pattern of the condition attribute: the name is required by the constructor, and the
// pointer flag is optional and given through its setter.
inline const MethodDefinition kFieldNameMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(BindingFieldNameAttribute, String*),
                                                     ORRERY_METHOD(BindingFieldNameAttribute, set_Name),
                                                     ORRERY_METHOD(BindingFieldNameAttribute, set_IsPointer)};
inline const FieldDefinition kFlagFields[] = {ORRERY_FIELD(BindingFlagAttribute, m_Flag)};
// The constructor takes no parameter, so a use that wants a particular flag value gives it by name
// through set_Flag.
inline const MethodDefinition kFlagMethods[] = {FENRA_ATTRIBUTE_CONSTRUCTOR(BindingFlagAttribute),
                                                ORRERY_METHOD(BindingFlagAttribute, set_Flag)};
// The cast is to an ordinary function pointer, not a member pointer, because Format is a static
// method; it also picks the overload that takes an object array. As the argument is then an
// expression and not a plain member name, the managed name "Format" is passed separately.
inline const MethodDefinition kEngineStringMethods[] = {ORRERY_METHOD_NAMED(
    "Format", static_cast<String* (*)(String*, orrery::ArrayOf<orrery::Object*>*)>(&EngineString::Format))};
}
#undef FENRA_ATTRIBUTE_CONSTRUCTOR
}

// One attribute class without fields of its own and with the constructor ().
#define FENRA_MARKER_ATTRIBUTE_CLASS(namespaceText, className, T)                                                    \
    {.namespaceName = namespaceText, .name = className, ORRERY_CLASS(T), .parent = &::orrery::ClassOf<::orrery::Attribute>, \
     .typeAttributes = attribute_tables::kSealed, .methods = attribute_tables::kMarkerConstructor<T>}

// One attribute class with its field and method tables.
#define FENRA_ATTRIBUTE_CLASS(namespaceText, T, Parent, fieldTable, methodTable)                                    \
    {.namespaceName = namespaceText, .name = #T, ORRERY_CLASS(T), .parent = &::orrery::ClassOf<Parent>,              \
     .typeAttributes = attribute_tables::kSealed, .fields = fieldTable, .methods = methodTable}

// The attribute classes and AttributeHelperEngine.
#define FENRA_ATTRIBUTE_CLASSES                                                                                       \
    {.namespaceName = "FenraEngine", .name = "PropertyAttribute", ORRERY_CLASS(PropertyAttribute),                  \
     .parent = &::orrery::ClassOf<::orrery::Attribute>, .typeAttributes = ::orrery::kTypePublic | ::orrery::kTypeAbstract, \
     .fields = attribute_tables::kPropertyFields, .methods = attribute_tables::kPropertyMethods},                     \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", ComponentMenuAttribute, ::orrery::Attribute, attribute_tables::kComponentMenuFields, \
                          attribute_tables::kComponentMenuMethods),                                                   \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", ContextMenu, ::orrery::Attribute, attribute_tables::kContextMenuFields,     \
                          attribute_tables::kContextMenuMethods),                                                     \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", AssetMenuAttribute, ::orrery::Attribute, attribute_tables::kAssetMenuFields, \
                          attribute_tables::kAssetMenuMethods),                                                       \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", HeaderAttribute, PropertyAttribute, attribute_tables::kHeaderFields,        \
                          attribute_tables::kHeaderMethods),                                                          \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", TooltipAttribute, PropertyAttribute, attribute_tables::kTooltipFields,      \
                          attribute_tables::kTooltipMethods),                                                         \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", RangeAttribute, PropertyAttribute, attribute_tables::kRangeFields,          \
                          attribute_tables::kRangeMethods),                                                           \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", SizeHintAttribute, PropertyAttribute, attribute_tables::kSizeHintFields,    \
                          attribute_tables::kSizeHintMethods),                                                        \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", IntHintAttribute, ::orrery::Attribute, attribute_tables::kIntHintFields,    \
                          attribute_tables::kIntHintMethods),                                                         \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "HideInInspector", HideInInspector),                               \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "SerializeField", SerializeField),                                \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "SerializePrivateVariables", SerializePrivateVariables),          \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "PreferBinarySerialization", PreferBinarySerialization),          \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "AssemblyIsEditorAssembly", AssemblyIsEditorAssembly),            \
    {.namespaceName = "FenraEngine.Serialization", .name = "FormerlySerializedAsAttribute",                          \
     ORRERY_CLASS(Serialization::FormerlySerializedAsAttribute), .parent = &::orrery::ClassOf<::orrery::Attribute>,   \
     .typeAttributes = attribute_tables::kSealed, .fields = attribute_tables::kFormerlySerializedAsFields,           \
     .methods = attribute_tables::kFormerlySerializedAsMethods},                                                     \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", RequireComponent, ::orrery::Attribute, attribute_tables::kRequireComponentFields, \
                          attribute_tables::kRequireComponentMethods),                                                \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "ComponentMarkerAttribute", ComponentMarkerAttribute),                      \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", NativeClassNameAttribute, ::orrery::Attribute,                             \
                          attribute_tables::kNativeClassNameFields, attribute_tables::kNativeClassNameMethods),       \
    {.namespaceName = "FenraEngine", .name = "TypeMarkerAttribute", ORRERY_CLASS(TypeMarkerAttribute),               \
     .parent = &::orrery::ClassOf<::orrery::Attribute>, .typeAttributes = attribute_tables::kSealed,                 \
     .methods = attribute_tables::kTypeMarkerMethods},                                                               \
    {.namespaceName = "FenraEngine", .name = "ValueTextAttribute", ORRERY_CLASS(ValueTextAttribute),                 \
     .parent = &::orrery::ClassOf<::orrery::Attribute>, .typeAttributes = ::orrery::kTypePublic,                     \
     .fields = attribute_tables::kValueTextFields, .methods = attribute_tables::kValueTextMethods},                  \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "ExcludeFromDocsAttribute", ExcludeFromDocsAttribute),                      \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "PreserveAttribute", PreserveAttribute),                             \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "ExcludeFromObjectFactoryAttribute", ExcludeFromObjectFactoryAttribute),             \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "DisallowMultipleInclusionAttribute", DisallowMultipleInclusionAttribute),            \
    FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine", "EditorScriptAttribute", EditorScriptAttribute),                         \
    FENRA_ATTRIBUTE_CLASS("FenraEngine", DefaultExecutionOrder, ::orrery::Attribute,                                \
                          attribute_tables::kExecutionOrderFields, attribute_tables::kExecutionOrderMethods),         \
    {.namespaceName = "FenraEngineInternal", .name = "TypeRuleAttribute",                                           \
     ORRERY_CLASS(FenraEngineInternal::TypeRuleAttribute), .parent = &::orrery::ClassOf<::orrery::Attribute>,        \
     .typeAttributes = attribute_tables::kSealed, .fields = attribute_tables::kTypeRuleFields,                       \
     .methods = attribute_tables::kTypeRuleMethods},                                                                 \
    {.namespaceName = "FenraEngineInternal", .name = "TypeRule", ORRERY_CLASS(FenraEngineInternal::TypeRuleAttribute::TypeRule), \
     .parent = &::orrery::ClassOf<::orrery::Enum>, .enclosing = &::orrery::ClassOf<FenraEngineInternal::TypeRuleAttribute>, \
     .typeAttributes = ::orrery::kTypeNestedPublic | ::orrery::kTypeSealed,                                          \
     .fields = ::orrery::kEnumValueField<FenraEngineInternal::TypeRuleAttribute::TypeRule>},                         \
    {.namespaceName = "FenraEngine", .name = "AttributeHelperEngine", ORRERY_CLASS(AttributeHelperEngine),           \
     .parent = &::orrery::ClassOf<::orrery::Object>, .typeAttributes = ::orrery::kTypeNotPublic | ::orrery::kTypeAbstract | ::orrery::kTypeSealed, \
     .methods = attribute_tables::kHelperMethods, .staticSize = sizeof(AttributeHelperEngine::Statics),             \
     .staticFields = attribute_tables::kHelperStaticFields}

// The binding attributes of FenraEngine.Bindings and EngineString.
#define FENRA_BINDING_ATTRIBUTE_CLASS(T, Parent, fieldTable, methodTable)                                           \
    {.namespaceName = "FenraEngine.Bindings", .name = #T, ORRERY_CLASS(Bindings::T),                               \
     .parent = &::orrery::ClassOf<Parent>, .typeAttributes = ::orrery::kTypePublic, .fields = fieldTable,            \
     .methods = methodTable}
// #T supplies the managed name and Bindings::T the C++ type, so BindingIgnoreAttribute is
// registered as "BindingIgnoreAttribute" with the type Bindings::BindingIgnoreAttribute. These
// markers come out sealed, whereas FENRA_BINDING_ATTRIBUTE_CLASS leaves its classes open, as
// BindingFunctionAttribute must be for the two classes derived from it.
#define FENRA_BINDING_MARKER_CLASS(T) FENRA_MARKER_ATTRIBUTE_CLASS("FenraEngine.Bindings", #T, Bindings::T)
// Each entry joins a class to its two tables, and both are passed by hand: a table of another
// class would be accepted by the compiler. Entries are separated by commas within the macro and
// every line but the last ends in a backslash, so a class added at the end needs both on the line
// before it. EngineString is written out in full because it is not an attribute: its parent is
// Object, it lies in namespace FenraEngine and it has no field table.
#define FENRA_BINDING_ATTRIBUTE_CLASSES                                                                               \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingFunctionAttribute, ::orrery::Attribute, attribute_tables::bindings::kFunctionFields, \
                                  attribute_tables::bindings::kFunctionMethods),                                      \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingFreeFunctionAttribute, Bindings::BindingFunctionAttribute, {},              \
                                  attribute_tables::bindings::kFreeFunctionMethods),                                  \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingDerivedFunctionAttribute, Bindings::BindingFunctionAttribute, {},           \
                                  attribute_tables::bindings::kDerivedFunctionMethods),                               \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingNameAttribute, ::orrery::Attribute, attribute_tables::bindings::kNameFields, \
                                  attribute_tables::bindings::kNameMethods),                                          \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingHeaderAttribute, ::orrery::Attribute, attribute_tables::bindings::kHeaderFields, \
                                  attribute_tables::bindings::kHeaderMethods),                                        \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingTypeAttribute, ::orrery::Attribute, attribute_tables::bindings::kTypeFields, \
                                  attribute_tables::bindings::kTypeMethods),                                          \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingStaticAccessorAttribute, ::orrery::Attribute,                              \
                                  attribute_tables::bindings::kStaticAccessorFields,                                  \
                                  attribute_tables::bindings::kStaticAccessorMethods),                                \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingConditionAttribute, ::orrery::Attribute,                                   \
                                  attribute_tables::bindings::kConditionFields, attribute_tables::bindings::kConditionMethods), \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingFieldNameAttribute, ::orrery::Attribute,                                   \
                                  attribute_tables::bindings::kFieldNameFields, attribute_tables::bindings::kFieldNameMethods), \
    FENRA_BINDING_ATTRIBUTE_CLASS(BindingFlagAttribute, ::orrery::Attribute, attribute_tables::bindings::kFlagFields, \
                                  attribute_tables::bindings::kFlagMethods),                                          \
    FENRA_BINDING_MARKER_CLASS(BindingVisibleToNativeAttribute), FENRA_BINDING_MARKER_CLASS(BindingNotNullAttribute), \
    FENRA_BINDING_MARKER_CLASS(BindingWritableAttribute), FENRA_BINDING_MARKER_CLASS(BindingIgnoreAttribute),        \
    FENRA_BINDING_MARKER_CLASS(BindingInjectedAttribute), FENRA_BINDING_MARKER_CLASS(BindingExplicitThisAttribute),  \
    {.namespaceName = "FenraEngine", .name = "EngineString", ORRERY_CLASS(EngineString),                             \
     .parent = &::orrery::ClassOf<::orrery::Object>, .typeAttributes = ::orrery::kTypeNotPublic | ::orrery::kTypeAbstract | ::orrery::kTypeSealed, \
     .methods = attribute_tables::bindings::kEngineStringMethods}
