#pragma once

// The providers of the JSON kinds (9 read, 8 write) and their entry points:
// every built-in row moves its field in its JSON form (JsonTransfer.h), an
// array or list is a JSON array, a nested record an object of its fields, an
// engine object reference {"m_FileID", "m_PathID"}. Reading a member that is
// absent keeps the field; a null list still becomes an empty list, a null
// class record a new instance.

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class JsonReadTransfer;
class JsonWriteTransfer;
struct ManagedSerializationClasses;
struct ScriptClassCache;
struct SerializationCommandProvider;

void BuildJsonReadTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);
void BuildJsonWriteTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);

// Keys (9, 0) and (8, 0): the cached lists of the script cache, or lists built for the call.
void TransferManagedObjectJsonRead(JsonReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                   ScriptClassCache* scriptCache);
void TransferManagedObjectJsonWrite(JsonWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                    ScriptClassCache* scriptCache);
