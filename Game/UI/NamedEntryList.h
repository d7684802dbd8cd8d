#pragma once

// A holder of named sub-elements of a UI item: each entry carries a float
// and a vector value that the item's display reads.

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class NamedEntry : public orrery::Object
{
public:
#define GAME_NAMED_ENTRY_FIELDS(FIELD)           \
    FIELD(orrery::String*, name, nullptr)        \
    FIELD(float, floatValue, 0.0f)               \
    FIELD(FenraEngine::Vector3, vectorValue, {})
    GAME_CONTENT_FIELDS(NamedEntry, GAME_NAMED_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class NamedEntryList : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_NAMED_ENTRY_LIST_FIELDS(FIELD)             \
    FIELD(orrery::List<NamedEntry*>*, entries, nullptr)
    GAME_CONTENT_FIELDS(NamedEntryList, GAME_NAMED_ENTRY_LIST_FIELDS)
    void Construct() { SetContentDefaults(); }

    // The first entry of the holder whose name equals the name (ordinal), or null.
    static NamedEntry* Find(NamedEntryList* holder, orrery::String* name);
};
}
