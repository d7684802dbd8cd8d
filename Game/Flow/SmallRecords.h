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

    int64_t progress;
    float duration;
    bool active;
    float endValue;
    float startValue;

    void Start(float motionDuration, float start, float end)
    {
        active = true;
        duration = std::max(motionDuration, kShortestDuration);
        endValue = end;
        startValue = start;
    }
    void Construct() { duration = 1.0f; }
};

// One recorded step of the path recorder: the rider's position and a kind of its state.
class PathSample : public orrery::Object
{
public:
    FenraEngine::Vector3 position;
    int32_t kind;

    void Construct(float sampleX, float sampleY, float sampleZ, int32_t sampleKind)
    {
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
    bool useFirstVector;
    FenraEngine::Vector3 firstVector;
    bool useSecondVector;
    FenraEngine::Vector3 secondVector;
    FenraEngine::Object* target;
    float duration;
    bool enabled;
    int32_t extra;

    void Construct()
    {
        duration = 5.0f;
        enabled = true;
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

    orrery::String* label;
    bool enabled;
    float scale;

    void Construct()
    {
        label = Text(kDefaultLabel);
        enabled = true;
        scale = 1.0f;
    }
};
}
