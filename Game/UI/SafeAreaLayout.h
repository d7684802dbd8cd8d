#pragma once

// Keeps the interface inside the screen's safe area horizontally: the
// horizontal inset factor is the share of the screen width the interface may
// use, from the native safe-area insets or from the first active override,
// and this object's transform is scaled by it. Beside it, the scaler of the
// UI kit's touch thresholds by the screen density.

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class InsetOverride : public orrery::Object
{
public:
    bool active;
    float factor;
};

class SafeAreaLayout : public Singleton<SafeAreaLayout>
{
public:
    orrery::List<InsetOverride*>* overrides;
    bool useSafeArea;
    float margin;
    float appliedFactor;

    void Construct();
    // Reads the insets and the screen width on every call.
    float GetHorizontalInsetFactor();
    // Rescales the transform when the factor changed.
    void Update();
};

class TouchThresholdScaler : public FenraEngine::ScriptBehaviour
{
public:
    float dragBase;
    float clickBase;
    float multiplier;

    void Start();
};
}
