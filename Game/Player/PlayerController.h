#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class BoostGauge : public Singleton<BoostGauge>
{
public:
    bool active;
};

class PlayerController : public Singleton<PlayerController>
{
public:
    bool wingsuitUnlocked;
    bool lookOptions;
    float introPressDelay;
    float introHoldTime;
    int32_t introFlights;

    void ApplyLookOptions(bool value) { lookOptions = value; }
    orrery::Enumerator MakeIntroFlightRoutine();
    void Construct();
};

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
