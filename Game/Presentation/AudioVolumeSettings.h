#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class AudioVolumeSettings : public Singleton<AudioVolumeSettings>
{
public:
    float musicVolume;
    float soundVolume;
    bool muted;
};
}
