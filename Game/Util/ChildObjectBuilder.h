#pragma once

// An entry that names a prefab to be made once as a child of a chosen parent,
// named like the prefab, with a reset local transform. Controllers hold
// arrays of them and build them in order when they start; a derived entry
// may choose another parent.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
class ChildObjectBuilder : public orrery::Object
{
public:
    static constexpr int32_t kBuildWhenAsked = 1;

#define GAME_CHILD_OBJECT_BUILDER_FIELDS(FIELD)                          \
    FIELD(FenraEngine::GameObject*, prefab, nullptr)                     \
    /* The made child; a destroyed one counts as none. */                \
    FIELD(FenraEngine::GameObject*, instance, nullptr)                   \
    /* Bit 0: build when asked; bits 1 to 3 are the derived entries'. */ \
    FIELD(int32_t, options, 15)
    GAME_CONTENT_FIELDS(ChildObjectBuilder, GAME_CHILD_OBJECT_BUILDER_FIELDS)

    void Construct() { SetContentDefaults(); }
    // The run statistics' transform.
    virtual FenraEngine::Transform* GetParent();
    // Nothing when bit 0 is clear; a warning when the child exists already.
    void CreateNamedChild();
    // Destroyed at the end of the frame; the reference stays.
    void DestroyInstance();
};
}
