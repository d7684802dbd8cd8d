#pragma once

// Turns the JSON fields of one content object into the object's stream bytes
// by walking its type tree: each field named in the JSON is encoded from it,
// every other field keeps its bytes from the object's default stream. Array
// elements take their defaults from the default element of the same index,
// else zero (empty strings and arrays). References are {"fileID", "pathID"}
// objects, or null for none.

#include <cstdint>

#include <rapidjson/document.h>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class TypeTree;

// False with the reason (naming the field path, "m_Levels[2].name") in error.
// A reference's file identifier is 0 (this file) or names one of the
// document's externalCount externals.
bool EncodeContentFields(const TypeTree& tree, const dynamic_array<uint8_t>& defaults, const rapidjson::Value& fields,
                         int32_t externalCount, dynamic_array<uint8_t>& out, core::string& error);
