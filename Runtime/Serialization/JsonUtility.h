#pragma once

// Managed objects as JSON text and back, through the managed-field commands
// of the JSON kinds, and the module that registers those kinds. The managed
// FenraEngine.JsonUtility is the managed API's (Runtime/Export/JSON); its
// internal calls (ToJson, FromJson) live in the JSON binding unit.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class JsonReadTransfer;
struct ScriptClassCache;
struct SerializationCommandCache;

// Parses the NUL-terminated text in place; null, with the error text set to
// "JSON parse error: ..." or "JSON must represent an object type.", when it
// is no JSON object. Free the transfer with DestroyJsonReadTransfer.
JsonReadTransfer* CreateJsonReadTransfer(char* text, core::string& error, uint32_t flags);
void DestroyJsonReadTransfer(JsonReadTransfer* transfer);

// The object's serialized fields as one JSON object, compact or indented by four spaces.
void SerializeManagedObjectToJson(ScriptingObjectPtr object, core::string& text, bool prettyPrint, uint32_t flags);
// A new object of the class (its constructor run) read from the text, which
// the parse overwrites; null with the error text set when the text is refused.
ScriptingObjectPtr DeserializeManagedObjectFromJson(char* text, ScriptingClassPtr klass, core::string& error,
                                                    uint32_t flags);

// Builds and registers the JSON kinds' providers (read 9, then write 8).
void BuildJsonTransferTables();
// Adds the JSON kinds' command lists to a script class's cache.
void PrecomputeJsonCommandLists(ScriptingClassPtr klass, SerializationCommandCache& cache, uint8_t& depthReported);

// The module: its initialize (tables built whenever the
// script domain is set up, command lists added to script caches) and clean-up.
void RegisterModule_JSONSerialize();
void JSONSerializeModuleInitialize();
void JSONSerializeModuleCleanup();
