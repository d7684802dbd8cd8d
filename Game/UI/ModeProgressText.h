#pragma once

// Writes one statistic into its labels: as a number between a prefix and a
// suffix (each a localization key or the text itself), or as minutes and
// seconds; refreshed when the statistic changes, or polled on real time.

#include <cstdint>

#include "Game/Flow/StatCounter.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ModeProgressText : public FenraEngine::ScriptBehaviour
{
public:
    enum UpdateMode : int32_t
    {
        kOnChange = 0,
        kPolled = 1,
    };

    StatCounter* counter;
    orrery::ArrayOf<FenraUI::Label*>* labels;
    orrery::String* prefixKey;
    orrery::String* suffixKey;
    bool useNumberFormat;
    bool asTime;
    int32_t updateMode;
    float pollInterval;
    float pollTimer;
    float fraction;

    void Construct();
    void Update()
    {
        UpdateOnChange();
        UpdatePolled();
    }
    orrery::String* GetText();
    void Refresh();
    void UpdateOnChange();
    void UpdatePolled();
};
}
