#pragma once

// Small records, assets and markers of the game: the popup pages' motion,
// the path recorder's sample, two flags, a set of override settings, an
// inspector marker and a labelled setting.

#include <algorithm>
#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/GameTexts.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
// A motion the popup pages start and advance; they set progress to 0 right after each start.
class PopupMotion : public orrery::Object
{
public:
    static constexpr float kShortestDuration = 0.01f;

#define GAME_POPUP_MOTION_FIELDS(FIELD) \
    FIELD(int64_t, progress, 0)         \
    FIELD(float, duration, 1.0f)        \
    FIELD(bool, active, false)          \
    FIELD(float, endValue, 0.0f)        \
    FIELD(float, startValue, 0.0f)
    GAME_CONTENT_FIELDS(PopupMotion, GAME_POPUP_MOTION_FIELDS)

    void Start(float motionDuration, float start, float end)
    {
        active = true;
        duration = std::max(motionDuration, kShortestDuration);
        endValue = end;
        startValue = start;
    }
    void Construct() { SetContentDefaults(); }
};

// One recorded step of the path recorder: the rider's position and a kind of its state.
class PathSample : public orrery::Object
{
public:
#define GAME_PATH_SAMPLE_FIELDS(FIELD)        \
    FIELD(FenraEngine::Vector3, position, {}) \
    FIELD(int32_t, kind, 0)
    GAME_CONTENT_FIELDS(PathSample, GAME_PATH_SAMPLE_FIELDS)

    void Construct(float sampleX, float sampleY, float sampleZ, int32_t sampleKind)
    {
        SetContentDefaults();
        position = FenraEngine::Vector3(sampleX, sampleY, sampleZ);
        kind = sampleKind;
    }
};

class FlagBehaviour : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_FLAG_BEHAVIOUR_FIELDS(FIELD) \
    FIELD(bool, flag, true)
    GAME_CONTENT_FIELDS(FlagBehaviour, GAME_FLAG_BEHAVIOUR_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class FlagAsset : public FenraEngine::ScriptableObject
{
public:
#define GAME_FLAG_ASSET_FIELDS(FIELD) \
    FIELD(bool, flag, true)
    GAME_CONTENT_FIELDS(FlagAsset, GAME_FLAG_ASSET_FIELDS)

    void Construct()
    {
        SetContentDefaults();
        ScriptableObject::Construct();
    }
};

class OverrideSettings : public orrery::Object
{
public:
#define GAME_OVERRIDE_SETTINGS_FIELDS(FIELD)      \
    FIELD(bool, useFirstVector, false)            \
    FIELD(FenraEngine::Vector3, firstVector, {})  \
    FIELD(bool, useSecondVector, false)           \
    FIELD(FenraEngine::Vector3, secondVector, {}) \
    FIELD(FenraEngine::Object*, target, nullptr)  \
    FIELD(float, duration, 5.0f)                  \
    FIELD(bool, enabled, true)                    \
    FIELD(int32_t, extra, 0)
    GAME_CONTENT_FIELDS(OverrideSettings, GAME_OVERRIDE_SETTINGS_FIELDS)

    void Construct()
    {
        SetContentDefaults();
    }
};

// Editor display only.
class PropertyMarkerAttributeA : public FenraEngine::PropertyAttribute
{
public:
    void Construct() {}
};

class LabelledSettings : public orrery::Object
{
public:
    static constexpr const char* kDefaultLabel = "Setting";

#define GAME_LABELLED_SETTINGS_FIELDS(FIELD)           \
    FIELD(orrery::String*, label, Text(kDefaultLabel)) \
    FIELD(bool, enabled, true)                         \
    FIELD(float, scale, 1.0f)
    GAME_CONTENT_FIELDS(LabelledSettings, GAME_LABELLED_SETTINGS_FIELDS)

    void Construct()
    {
        SetContentDefaults();
    }
};
}
