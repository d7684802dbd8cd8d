#pragma once

// The schema of the game's content: every serialized field of the game's
// behaviour, data-asset and record classes by the kind of JSON value the data
// builder takes for it, so that the content writer (Tools/GameContent) refuses
// a misspelt or mistyped field before the data builder runs:
//
//     {"classes": {"StatePage": {"stateId": "number", "panel": "reference", ...},
//                  "RewardEntry": {"weight": "number", "count": "object:IntRange", ...}, ...}}
//
// Kinds: "number" (numbers, booleans and enums), "string", "list" (arrays and
// lists), "reference" (an engine object) and "object" (a serialized struct or
// class). A record (a game class marked serializable that is no engine object,
// serialized inline) is listed as a class, and a field holding one names it:
// "object:IntRange", "list:RewardEntry". Fields of every base class count; the
// native object's own fields ("m_Enabled", ...) are not managed fields and are
// not listed.

#include <string>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"

// The serialized fields of the class and of its bases (only those of `image`, when given), most derived first:
// public or marked with `serializeField`, and neither static, read-only nor marked not serialized.
std::vector<OrreryField*> SerializedFields(OrreryClass* klass, OrreryClass* serializeField, OrreryImage* image = nullptr);

// Writes the schema of the game's classes to the file; false, with a logged error, when it cannot.
bool WriteContentSchema(const std::string& path);
