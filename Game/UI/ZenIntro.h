/*
 * Counts the calls to Play in plays; the vector passed in is ignored.
 */
#pragma once

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class ZenIntro : public FenraEngine::ScriptBehaviour
{
public:
    int32_t plays;

    void Play(FenraEngine::Vector3) { ++plays; }
};
}
