#pragma once

// The structural operations of the stream kinds: serialization callbacks,
// array and generic-list fields, nested serializable classes and structs,
// arrays of them, and references to engine objects (read as null when the
// object is not of the field's class).

#include "Runtime/Scripting/ScriptingTypes.h"

struct SerializationCommandProvider;

// Kinds 1 and 2 (swapped); engineObject is FenraEngine.Object, the class of the reference row.
void SetStreamReadStructuralOperations(SerializationCommandProvider& provider, ScriptingClassPtr engineObject, bool swapped);
// Kind 3.
void SetStreamWriteStructuralOperations(SerializationCommandProvider& provider, ScriptingClassPtr engineObject);
