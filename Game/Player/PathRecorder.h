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

    void StartRecording() { recording = true; paused = false; }
    void StopAndSave() { recording = false; ++saves; }
    void Pause() { paused = true; }
    void Resume() { paused = false; }
};
}
