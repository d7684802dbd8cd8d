#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class LanguageList : public FenraEngine::ScriptBehaviour
{
public:
    int32_t refreshes;

    void Refresh() { ++refreshes; }
};
}
