#pragma once

// Turns the JSON fields of one content object into the object's stream bytes
// by walking its type tree: each field named in the JSON is encoded from it,
// every other field keeps its bytes from the object's default stream. Array
// elements take their defaults from the default element of the same index,
// else from the element defaults the caller gives for the array (a managed
// class's new instance), else zero (empty strings and arrays), except the
// engine records whose defaults are not zero (NativeRecordDefaults.h).
// References are {"fileID", "pathID"} objects, or null for none.

#include <cstdint>
#include <functional>
#include <vector>

#include <rapidjson/document.h>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class TypeTree;

// A reference that the JSON gives, for the checks that need the other objects.
struct ContentReference
{
    core::string path;        // "m_Materials[0]"
    int32_t fileID = 0;       // 0: this file, n: the n-th external
    int64_t pathID = 0;
    core::string className;   // the class the field holds ("Material" of "PPtr<Material>")
};

// The stream bytes of a new element of the array at the field path
// ("m_Items", "m_Groups[2].m_Members"); false when it has none but zero.
using ElementDefaults = std::function<bool(const core::string& arrayPath, dynamic_array<uint8_t>& bytes)>;

// False with the reason (naming the field path, "m_Levels[2].name") in error.
// A reference's file identifier is 0 (this file) or names one of the
// document's externalCount externals; every reference to an object (not
// null) is appended to references. A float must fit its field; text must be UTF-8.
bool EncodeContentFields(const TypeTree& tree, const dynamic_array<uint8_t>& defaults, const rapidjson::Value& fields,
                         int32_t externalCount, dynamic_array<uint8_t>& out, std::vector<ContentReference>& references,
                         core::string& error, const ElementDefaults& elementDefaults = {});
