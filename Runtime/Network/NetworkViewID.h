#pragma once

// A network view's identity: three words, level prefix, id and kind (1: the
// view came with a scene; any other: an allocated id). All three 0: no view.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

struct NetworkViewID
{
    static constexpr uint32_t kSceneKind = 1;
    static constexpr uint32_t kAllocatedKind = 0;

    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t kind = 0;

    bool operator==(const NetworkViewID&) const = default;
    bool IsNone() const { return levelPrefix == 0 && id == 0 && kind == 0; }

    static const char* GetTypeString() { return "NetworkViewID"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(levelPrefix, "m_LevelPrefix");
        transfer.Transfer(id, "m_ID");
        transfer.Transfer(kind, "m_Type");
    }
};

// "SceneID: %u Level Prefix: %u" for a scene view, else "AllocatedID: %u".
core::string NetworkViewIDText(const NetworkViewID& viewID);
