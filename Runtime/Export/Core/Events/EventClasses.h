/*
 * Describes the event classes to the managed runtime as compile-time data: arrays of fields,
 * methods and interfaces in the tables namespace, and the FENRA_EVENT_CLASSES macro, which expands
 * to a comma-separated run of class definitions that point at those arrays. The macro writes its
 * names as Events::..., so it has to be expanded where FenraEngine's names are visible, and it
 * ends without a comma. The forms without type arguments bring their own kDefinition, while the
 * generic ones go through GenericDefinition. The two abstract classes spell out slot and layout by
 * hand, with kAbstractLayout in place of ORRERY_CLASS.
 */
#pragma once

// Registration tables of the event classes, listed by the core module.

#include "Runtime/Export/Core/Events/FenraEvent.h"

namespace FenraEngine::Events
{
namespace tables
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::MethodDefinition;
using orrery::kFieldPrivate;

// Abstract classes have no vtable of their own to take.
template<class T>
constexpr orrery::ClassLayout kAbstractLayout{sizeof(T), nullptr, orrery::kTypeClass, 0};
// For the concrete classes whose fields are saved, and for the generic FenraEvent definitions.
// FenraEventBase is saved too but is abstract, so its entry adds the serializable bit to
// kAbstractClass instead.
constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSerializable;
// Goes together with kAbstractLayout: the two entries that use this constant are the two that have
// no vtable to offer.
constexpr uint32_t kAbstractClass = orrery::kTypePublic | orrery::kTypeAbstract;
// Used by both enum entries. The generic FenraAction entries write out the same two bits
// themselves.
constexpr uint32_t kSealedEnum = orrery::kTypePublic | orrery::kTypeSealed;
// Holds the address of a resolver function, not a class pointer, which is what lets the table be a
// compile-time constant: the class is asked for when the resolver is called. ArgumentCache and
// FenraEventBase share this list.
inline constexpr orrery::ClassResolver kReceiver[] = {&ClassOf<ISerializationCallbackReceiver>};

// An interface method has a signature and a name here but no C++ member behind it. The classes
// that list kReceiver carry methods of the same two names in their own tables, so a change of name
// or signature has to be made in all three places.
inline constexpr MethodDefinition kReceiverMethods[] = {
    orrery::InterfaceMethod<void()>::Define("OnBeforeSerialize"),
    orrery::InterfaceMethod<void()>::Define("OnAfterDeserialize"),
};

// These names are also the ones that saved data is matched against. Five of the six are targets in
// the rename table of EventClasses.cpp; m_BoolArgument has no older name. Renaming a field here
// without adding a row there would leave data saved under the present name without a match.
inline constexpr FieldDefinition kArgumentCacheFields[] = {
    ORRERY_FIELD(ArgumentCache, m_ObjectArgument),  ORRERY_FIELD(ArgumentCache, m_ObjectArgumentAssemblyTypeName),
    ORRERY_FIELD(ArgumentCache, m_IntArgument),     ORRERY_FIELD(ArgumentCache, m_FloatArgument),
    ORRERY_FIELD(ArgumentCache, m_StringArgument),  ORRERY_FIELD(ArgumentCache, m_BoolArgument),
};
// One getter for each of the six fields, then the two callbacks that the interface in kReceiver
// asks for. Taking either callback out of this table means taking the interface out of the class
// entry as well.
inline constexpr MethodDefinition kArgumentCacheMethods[] = {
    ORRERY_CONSTRUCTOR(ArgumentCache, Construct),
    ORRERY_METHOD(ArgumentCache, get_objectArgument),
    ORRERY_METHOD(ArgumentCache, get_objectArgumentAssemblyTypeName),
    ORRERY_METHOD(ArgumentCache, get_intArgument),
    ORRERY_METHOD(ArgumentCache, get_floatArgument),
    ORRERY_METHOD(ArgumentCache, get_stringArgument),
    ORRERY_METHOD(ArgumentCache, get_boolArgument),
    ORRERY_METHOD(ArgumentCache, OnBeforeSerialize),
    ORRERY_METHOD(ArgumentCache, OnAfterDeserialize),
};

// All five are rename targets, and m_CallState is reached from two older names. It is also the one
// field here without a getter in the method table below.
inline constexpr FieldDefinition kPersistentCallFields[] = {
    ORRERY_FIELD(PersistentCall, m_Target),    ORRERY_FIELD(PersistentCall, m_MethodName),
    ORRERY_FIELD(PersistentCall, m_Mode),      ORRERY_FIELD(PersistentCall, m_Arguments),
    ORRERY_FIELD(PersistentCall, m_CallState),
};
// GetObjectCall alone passes explicit flags, which mark it private; the other entries take the
// macro's default.
inline constexpr MethodDefinition kPersistentCallMethods[] = {
    ORRERY_CONSTRUCTOR(PersistentCall, Construct),
    ORRERY_METHOD(PersistentCall, get_target),
    ORRERY_METHOD(PersistentCall, get_methodName),
    ORRERY_METHOD(PersistentCall, get_mode),
    ORRERY_METHOD(PersistentCall, get_arguments),
    ORRERY_METHOD(PersistentCall, IsValid),
    ORRERY_METHOD(PersistentCall, GetRuntimeCall),
    ORRERY_METHOD(PersistentCall, GetObjectCall, orrery::kMethodPrivate),
};

// The group's whole saved state is this one list, formerly stored as m_Listeners.
inline constexpr FieldDefinition kPersistentCallGroupFields[] = {ORRERY_FIELD(PersistentCallGroup, m_Calls)};
inline constexpr MethodDefinition kPersistentCallGroupMethods[] = {
    ORRERY_CONSTRUCTOR(PersistentCallGroup, Construct),
    ORRERY_METHOD(PersistentCallGroup, Initialize),
};

// Working state, not saved data: the class entry sets no type attributes, so unlike
// PersistentCallGroup it does not carry the serializable bit. Each field is marked private
// explicitly.
inline constexpr FieldDefinition kInvokableCallListFields[] = {
    ORRERY_FIELD(InvokableCallList, m_PersistentCalls, kFieldPrivate),
    ORRERY_FIELD(InvokableCallList, m_RuntimeCalls, kFieldPrivate),
    ORRERY_FIELD(InvokableCallList, m_ExecutingCalls, kFieldPrivate),
    ORRERY_FIELD(InvokableCallList, m_NeedsUpdate, kFieldPrivate),
};
// These entries name a member without its signature, which is enough only while the name is not
// overloaded. An overloaded one has to be written with DefineMethod and a cast, as in the table of
// BaseInvokableCall.
inline constexpr MethodDefinition kInvokableCallListMethods[] = {
    ORRERY_CONSTRUCTOR(InvokableCallList, Construct),
    ORRERY_METHOD(InvokableCallList, AddPersistentInvokableCall),
    ORRERY_METHOD(InvokableCallList, AddListener),
    ORRERY_METHOD(InvokableCallList, RemoveListener),
    ORRERY_METHOD(InvokableCallList, ClearPersistent),
    ORRERY_METHOD(InvokableCallList, PrepareInvoke),
};

// Flags given to an entry stand for the complete set, so public access is included here along with
// the virtual bit.
inline constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// Built on kVirtual because an abstract method in managed metadata must also be virtual.
inline constexpr uint32_t kAbstract = kVirtual | orrery::kMethodAbstract;
// Family is the metadata's word for protected. Access is one number within a mask there, not a set
// of separate bits, so this must not be combined with kVirtual or kAbstract, which already contain
// public: family 4 or-ed with public 6 gives 6, plain public. FindMethod_Impl below therefore adds
// the virtual and abstract bits one by one.
inline constexpr uint32_t kProtected = orrery::kMethodFamily;
// Construct is overloaded, and C++ cannot take the address of an overloaded member without being
// told which one, so each cast selects a signature: first the constructor without arguments, then
// the one with a target and a method. Both are registered as .ctor, and the two special-name flags
// mark them as constructors. Invoke and Find are abstract, so derived classes have to supply them.
inline constexpr MethodDefinition kBaseInvokableCallMethods[] = {
    orrery::DefineMethod<static_cast<void (BaseInvokableCall::*)()>(&BaseInvokableCall::Construct)>(
        ".ctor", kProtected | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    orrery::DefineMethod<static_cast<void (BaseInvokableCall::*)(orrery::Object*, orrery::MethodInfo*)>(
        &BaseInvokableCall::Construct)>(".ctor", kProtected | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ORRERY_METHOD(BaseInvokableCall, Invoke, kAbstract),
    ORRERY_METHOD(BaseInvokableCall, Find, kAbstract),
    ORRERY_METHOD(BaseInvokableCall, AllowInvoke, kProtected),
};

// The persistent calls and the type name are serialized; the call objects and the dirty flag are not.
inline constexpr FieldDefinition kEventBaseFields[] = {
    ORRERY_FIELD(FenraEventBase, m_Calls, kFieldPrivate | orrery::kFieldNotSerialized),
    ORRERY_FIELD(FenraEventBase, m_PersistentCalls),
    ORRERY_FIELD(FenraEventBase, m_TypeName),
    ORRERY_FIELD(FenraEventBase, m_CallsDirty, kFieldPrivate | orrery::kFieldNotSerialized),
};
// The constructor needs no cast, as Construct is named without choosing an overload, but it is
// written out to make it protected. FindMethod appears twice under one name: one form takes a
// PersistentCall, the other a method name, a listener, a mode and an argument type, and only the
// casts tell them apart. FindMethod_Impl and GetDelegate are abstract and differ in access,
// protected for the first and assembly for the second, so neither can use kAbstract, which would
// make them public.
inline constexpr MethodDefinition kEventBaseMethods[] = {
    orrery::DefineMethod<&FenraEventBase::Construct>(".ctor", kProtected | orrery::kMethodSpecialName |
                                                                   orrery::kMethodRTSpecialName),
    ORRERY_METHOD(FenraEventBase, AddCall, orrery::kMethodAssembly),
    ORRERY_METHOD(FenraEventBase, RemoveListener, kProtected),
    ORRERY_METHOD(FenraEventBase, PrepareInvoke, kProtected),
    ORRERY_METHOD(FenraEventBase, RebuildPersistentCallsIfNeeded, orrery::kMethodPrivate),
    ORRERY_METHOD(FenraEventBase, DirtyPersistentCalls, orrery::kMethodPrivate),
    ORRERY_METHOD(FenraEventBase, OnBeforeSerialize),
    ORRERY_METHOD(FenraEventBase, OnAfterDeserialize),
    orrery::DefineMethod<static_cast<orrery::MethodInfo* (FenraEventBase::*)(PersistentCall*)>(&FenraEventBase::FindMethod)>(
        "FindMethod", orrery::kMethodAssembly),
    orrery::DefineMethod<static_cast<orrery::MethodInfo* (FenraEventBase::*)(
        orrery::String*, orrery::Object*, PersistentListenerMode, orrery::ReflectionType*)>(&FenraEventBase::FindMethod)>(
        "FindMethod", orrery::kMethodAssembly),
    ORRERY_METHOD(FenraEventBase, GetValidMethodInfo),
    ORRERY_METHOD(FenraEventBase, ToString, kVirtual),
    ORRERY_METHOD(FenraEventBase, FindMethod_Impl, kProtected | orrery::kMethodVirtual | orrery::kMethodAbstract),
    ORRERY_METHOD(FenraEventBase, GetDelegate, orrery::kMethodAssembly | orrery::kMethodVirtual | orrery::kMethodAbstract),
};

// An enum's table holds just the field for its stored value, copied from the first element of a
// shared template array. The named constants are not listed, so adding an enumerator changes
// nothing here.
inline constexpr FieldDefinition kListenerModeFields[] = {orrery::kEnumValueField<PersistentListenerMode>[0]};
inline constexpr FieldDefinition kCallStateFields[] = {orrery::kEnumValueField<FenraEventCallState>[0]};

// Builds the entry of an open generic class, such as FenraEvent with two type parameters, whose
// parent is FenraEventBase. The digit that ends the name and the template argument of Definition
// both state the number of parameters, and nothing checks one against the other: the name ending
// in 2 must go with FenraEventDefinition<2>. The name is kept as a pointer, so callers pass a
// literal.
template<class Definition>
constexpr orrery::ClassDefinition GenericDefinition(const char* name, orrery::ClassResolver parent, uint32_t typeAttributes)
{
    // Designated initializers must follow the order in which the members are declared, so flags
    // has to stay after typeAttributes. Fields, methods and interfaces are left at their defaults:
    // the entry marks the generic definition and lists no members.
    return {.namespaceName = kEventsNamespace, .name = name, ORRERY_CLASS(Definition), .parent = parent,
            .typeAttributes = typeAttributes, .flags = orrery::kClassGenericDefinition};
}
}

// The event classes of "FenraEngine.CoreModule", in one block of its class table.
#define FENRA_EVENT_CLASSES                                                                                            \
    {.namespaceName = "FenraEngine", .name = "ISerializationCallbackReceiver",                                        \
     ORRERY_CLASS(ISerializationCallbackReceiver),                                                                     \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract,                          \
     .methods = Events::tables::kReceiverMethods},                                                                     \
    {.namespaceName = Events::kEventsNamespace, .name = "PersistentListenerMode",                                      \
     ORRERY_CLASS(Events::PersistentListenerMode), .parent = &orrery::ClassOf<orrery::Enum>,                          \
     .typeAttributes = Events::tables::kSealedEnum, .fields = Events::tables::kListenerModeFields},                    \
    {.namespaceName = Events::kEventsNamespace, .name = "FenraEventCallState",                                        \
     ORRERY_CLASS(Events::FenraEventCallState), .parent = &orrery::ClassOf<orrery::Enum>,                             \
     .typeAttributes = Events::tables::kSealedEnum, .fields = Events::tables::kCallStateFields},                       \
    {.namespaceName = Events::kEventsNamespace, .name = "ArgumentCache", ORRERY_CLASS(Events::ArgumentCache),        \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = Events::tables::kSerializableClass,                \
     .fields = Events::tables::kArgumentCacheFields, .methods = Events::tables::kArgumentCacheMethods,                \
     .interfaces = Events::tables::kReceiver},                                                                         \
    {.namespaceName = Events::kEventsNamespace, .name = "PersistentCall", ORRERY_CLASS(Events::PersistentCall),      \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = Events::tables::kSerializableClass,                \
     .fields = Events::tables::kPersistentCallFields, .methods = Events::tables::kPersistentCallMethods},             \
    {.namespaceName = Events::kEventsNamespace, .name = "PersistentCallGroup",                                        \
     ORRERY_CLASS(Events::PersistentCallGroup), .parent = &orrery::ClassOf<orrery::Object>,                           \
     .typeAttributes = Events::tables::kSerializableClass, .fields = Events::tables::kPersistentCallGroupFields,      \
     .methods = Events::tables::kPersistentCallGroupMethods},                                                          \
    {.namespaceName = Events::kEventsNamespace, .name = "InvokableCallList",                                          \
     ORRERY_CLASS(Events::InvokableCallList), .parent = &orrery::ClassOf<orrery::Object>,                             \
     .fields = Events::tables::kInvokableCallListFields, .methods = Events::tables::kInvokableCallListMethods},       \
    {.namespaceName = Events::kEventsNamespace, .name = "BaseInvokableCall",                                          \
     .slot = &orrery::g_ClassSlot<Events::BaseInvokableCall>,                                                          \
     .layout = Events::tables::kAbstractLayout<Events::BaseInvokableCall>, .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = Events::tables::kAbstractClass, .methods = Events::tables::kBaseInvokableCallMethods},          \
    {.namespaceName = Events::kEventsNamespace, .name = "FenraEventBase",                                             \
     .slot = &orrery::g_ClassSlot<Events::FenraEventBase>,                                                             \
     .layout = Events::tables::kAbstractLayout<Events::FenraEventBase>, .parent = &orrery::ClassOf<orrery::Object>,    \
     .typeAttributes = Events::tables::kAbstractClass | orrery::kTypeSerializable,                                    \
     .fields = Events::tables::kEventBaseFields, .methods = Events::tables::kEventBaseMethods,                        \
     .interfaces = Events::tables::kReceiver},                                                                         \
    Events::FenraActionClass<>::kDefinition, Events::InvokableCallClass<>::kDefinition,                                \
    Events::FenraEventClass<>::kDefinition,                                                                            \
    Events::tables::GenericDefinition<Events::FenraActionDefinition<1>>("FenraAction`1", &orrery::ClassOf<orrery::MulticastDelegate>, orrery::kTypePublic | orrery::kTypeSealed), \
    Events::tables::GenericDefinition<Events::FenraActionDefinition<2>>("FenraAction`2", &orrery::ClassOf<orrery::MulticastDelegate>, orrery::kTypePublic | orrery::kTypeSealed), \
    Events::tables::GenericDefinition<Events::FenraActionDefinition<3>>("FenraAction`3", &orrery::ClassOf<orrery::MulticastDelegate>, orrery::kTypePublic | orrery::kTypeSealed), \
    Events::tables::GenericDefinition<Events::FenraActionDefinition<4>>("FenraAction`4", &orrery::ClassOf<orrery::MulticastDelegate>, orrery::kTypePublic | orrery::kTypeSealed), \
    Events::tables::GenericDefinition<Events::InvokableCallDefinition<1>>("InvokableCall`1", &orrery::ClassOf<Events::BaseInvokableCall>, orrery::kTypePublic), \
    Events::tables::GenericDefinition<Events::InvokableCallDefinition<2>>("InvokableCall`2", &orrery::ClassOf<Events::BaseInvokableCall>, orrery::kTypePublic), \
    Events::tables::GenericDefinition<Events::InvokableCallDefinition<3>>("InvokableCall`3", &orrery::ClassOf<Events::BaseInvokableCall>, orrery::kTypePublic), \
    Events::tables::GenericDefinition<Events::InvokableCallDefinition<4>>("InvokableCall`4", &orrery::ClassOf<Events::BaseInvokableCall>, orrery::kTypePublic), \
    Events::tables::GenericDefinition<Events::CachedInvokableCallDefinition>("CachedInvokableCall`1", &orrery::ClassOf<Events::BaseInvokableCall>, orrery::kTypePublic), \
    Events::tables::GenericDefinition<Events::FenraEventDefinition<1>>("FenraEvent`1", &orrery::ClassOf<Events::FenraEventBase>, Events::tables::kSerializableClass), \
    Events::tables::GenericDefinition<Events::FenraEventDefinition<2>>("FenraEvent`2", &orrery::ClassOf<Events::FenraEventBase>, Events::tables::kSerializableClass), \
    Events::tables::GenericDefinition<Events::FenraEventDefinition<3>>("FenraEvent`3", &orrery::ClassOf<Events::FenraEventBase>, Events::tables::kSerializableClass), \
    Events::tables::GenericDefinition<Events::FenraEventDefinition<4>>("FenraEvent`4", &orrery::ClassOf<Events::FenraEventBase>, Events::tables::kSerializableClass)
}
