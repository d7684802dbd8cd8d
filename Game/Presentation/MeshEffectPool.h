#pragma once

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class MeshEffectEntry : public orrery::Object
{
public:
    FenraEngine::GameObject* owner;
    float value;
    bool fading;
};

class MeshEffectPool : public Singleton<MeshEffectPool>
{
public:
    static constexpr int32_t kEntries = 20;
    orrery::List<MeshEffectEntry*>* entries;
    bool hold;

    MeshEffectEntry* GetFree(FenraEngine::GameObject* owner);
    void Construct();
};

class CameraController : public Singleton<CameraController>
{
public:
    bool zoomed;
    float zoomDuration;
    int32_t tweenCancels;

    void CancelTweens();
    void SetZoomed(bool value, float, float, float duration, float hold);
};

class AudioVolumeSettings : public Singleton<AudioVolumeSettings>
{
public:
    float musicVolume;
    float soundVolume;
    bool muted;
};

class EffectPlayer : public FenraEngine::ScriptBehaviour
{
public:
    bool playing;

    void Stop() { playing = false; }
};

class EffectTable : public Singleton<EffectTable>
{
public:
    orrery::ArrayOf<EffectPlayer*>* effects;
};
}
