#pragma once

// Which fields of a managed class are serialized, and the commands each
// accepted field becomes for one transfer kind: built-in types through the
// provider's rows, arrays and lists, fixed buffers, engine object references,
// nested serializable classes and structs (their commands following), and the
// class's serialization callbacks. Fields of class, array or list type nest
// down to depth 7; deeper ones are dropped with one warning per class build.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/SerializationCommands.h"

struct CoreScriptingClasses;
struct CommonScriptingClasses;

inline constexpr int32_t kManagedSerializationMaxDepth = 7;

// The classes the rules compare with: the engine's core module and the core library.
struct ManagedSerializationClasses
{
    const CoreScriptingClasses* core = nullptr;
    const CommonScriptingClasses* common = nullptr;
};
// The tables of the current script domain manager; both null while there is none.
ManagedSerializationClasses GetManagedSerializationClasses();

// One field while a class is walked (on the stack); the parents form the chain
// that the depth warning prints.
struct ManagedFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingTypePtr type = nullptr;
    int32_t typeCode = 0;
    ScriptingClassPtr fieldClass = nullptr;
    uint32_t attributes = 0;
    const char* name = nullptr;
    TransferKindId kind = 0;
    uint32_t metaFlags = 0;
    int32_t depth = 0;
    ManagedSerializationClasses classes;
    const ManagedFieldInfo* parent = nullptr;
    ScriptingClassPtr elementClass = nullptr;
};

struct SerializationBuildContext
{
    ScriptingClassPtr klass = nullptr;
    ManagedSerializationClasses classes;
    int32_t depth = 0;
    TransferKindId kind = 0;
    SerializationCommandProvider* provider = nullptr;
};

// The class walk: callbacks, the base's fields first, then the declared fields;
// baseWalk is 1 while a base class is walked (no callback commands).
void BuildSerializationCommands(const SerializationBuildContext& context, SerializationCommandList& list, bool baseWalk,
                                const ManagedFieldInfo* parent);
// The whole list of a script class for the kind (depth 0, no parent).
void BuildClassSerializationCommands(ScriptingClassPtr klass, TransferKindId kind, SerializationCommandProvider& provider,
                                     SerializationCommandList& list);

// Fills the field info for a declared field of the walked class and answers IsFieldSerialized.
bool FillManagedFieldInfo(ManagedFieldInfo& info, const ManagedFieldInfo* parent, ScriptingFieldPtr field,
                          ScriptingClassPtr walkedClass, const SerializationBuildContext& context,
                          SerializationCommandList& list);
// The field rule, depth limit included.
bool IsFieldSerialized(SerializationCommandList& list, ScriptingClassPtr declaringClass, int32_t depth,
                       const ManagedFieldInfo& info, const ManagedSerializationClasses& classes);
// Emits the commands of one accepted field.
void BuildFieldCommand(SerializationCommandProvider& provider, const ManagedFieldInfo& info, SerializationCommandList& list);

// The row of the class (enums by their integer type), the object-reference row
// for engine object classes, or null; 64-bit enums are reported and get none.
const BuiltinTypeBinding* FindBuiltinTypeBinding(const SerializationCommandProvider& provider, ScriptingClassPtr klass,
                                                 ScriptingFieldPtr field, const ManagedSerializationClasses& classes);
bool IsSerializableManagedClass(ScriptingClassPtr klass);
// "Namespace::Class.field", or "Class.field" without a namespace.
core::string GetManagedFieldQualifiedName(const ManagedFieldInfo& info);
