#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class PathRecorder : public Singleton<PathRecorder>
{
public:
    bool recording;
    bool paused;
    int32_t saves;
    int32_t samples;

    void StartRecording() { recording = true; paused = false; }
    void StopAndSave() { recording = false; ++saves; }
    void AddSample() { ++samples; }
    void Pause() { paused = true; }
    void Resume() { paused = false; }
};
}
