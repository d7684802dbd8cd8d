#pragma once

// A network view's identity: three words, level prefix, id and kind (1: the
// view came with a scene; any other: an allocated id). All three 0: no view.

#include <cstdint>

struct NetworkViewID
{
    static constexpr uint32_t kSceneKind = 1;
    static constexpr uint32_t kAllocatedKind = 0;

    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t kind = 0;

    bool operator==(const NetworkViewID&) const = default;
};
