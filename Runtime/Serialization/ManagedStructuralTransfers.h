#pragma once

// The structural operations of the stream kinds: serialization callbacks,
// array and generic-list fields, nested serializable classes and structs,
// arrays of them, and references to engine objects (read as null when the
// object is not of the field's class).

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct SerializationCommandProvider;
struct SerializationCommandData;
struct CommandExecutionState;

// Shared by the reading kinds (stream and converting read): "OnAfterDeserialize"
// after the fields unless callbacks are skipped, never "OnBeforeSerialize".
void RunReadCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state);
// Shared by the writing kinds (stream and JSON): "OnBeforeSerialize" before the
// fields unless callbacks are skipped, never "OnAfterDeserialize".
void RunWriteCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state);
// The field's array (a list's items) through the inner operation, stored back
// unless the operation left no array; a null list is thereby replaced.
void ReadArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state);
// The field's array through the inner operation; a null array or list as an empty one, never stored.
void WriteArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state);

// Kinds 1 and 2 (swapped); engineObject is FenraEngine.Object, the class of the reference row.
void SetStreamReadStructuralOperations(SerializationCommandProvider& provider, ScriptingClassPtr engineObject, bool swapped);
// Kind 3.
void SetStreamWriteStructuralOperations(SerializationCommandProvider& provider, ScriptingClassPtr engineObject);
