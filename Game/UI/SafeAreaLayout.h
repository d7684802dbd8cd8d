#pragma once

// Keeps the interface inside the screen's safe area horizontally: the
// horizontal inset factor is the share of the screen width the interface may
// use, from the native safe-area insets or from the first active override,
// and this object's transform is scaled by it. Beside it, the scaler of the
// UI kit's touch thresholds by the screen density.

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class InsetOverride : public orrery::Object
{
public:
#define GAME_INSET_OVERRIDE_FIELDS(FIELD) \
    FIELD(bool, active, false)            \
    FIELD(float, factor, 0.0f)
    GAME_CONTENT_FIELDS(InsetOverride, GAME_INSET_OVERRIDE_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class SafeAreaLayout : public Singleton<SafeAreaLayout>
{
public:
#define GAME_SAFE_AREA_LAYOUT_FIELDS(FIELD)                  \
    FIELD(orrery::List<InsetOverride*>*, overrides, nullptr) \
    FIELD(bool, useSafeArea, true)                           \
    FIELD(float, margin, 0.0f)                               \
    FIELD(float, appliedFactor, 0.0f)
    GAME_CONTENT_FIELDS(SafeAreaLayout, GAME_SAFE_AREA_LAYOUT_FIELDS)

    void Construct();
    // Reads the insets and the screen width on every call.
    float GetHorizontalInsetFactor();
    // Rescales the transform when the factor changed.
    void Update();
};

class TouchThresholdScaler : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TOUCH_THRESHOLD_SCALER_FIELDS(FIELD) \
    FIELD(float, dragBase, 0.0f)                  \
    FIELD(float, clickBase, 0.0f)                 \
    FIELD(float, multiplier, 0.0f)
    GAME_CONTENT_FIELDS(TouchThresholdScaler, GAME_TOUCH_THRESHOLD_SCALER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
};
}
