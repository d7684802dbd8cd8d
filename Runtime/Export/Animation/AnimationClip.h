#pragma once

// FenraEngine.Motion and FenraEngine.AnimationClip: a clip's time range,
// frame rate and kind as scripts read them. Every member is an internal call
// answered by the native clip.

#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
class Motion : public Object
{
public:
    bool get_isLooping();
    bool get_legacy();
    bool get_isHumanMotion();
};

class AnimationClip : public Motion
{
public:
    // The seconds from the clip's first content to its last.
    float get_length();
    float get_frameRate();
    bool get_humanMotion();
};
}
