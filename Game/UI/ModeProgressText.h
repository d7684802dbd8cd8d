#pragma once

// Writes one statistic into its labels: as a number between a prefix and a
// suffix (each a localization key or the text itself), or as minutes and
// seconds; refreshed when the statistic changes, or polled on real time.

#include <cstdint>

#include "Game/Flow/StatCounter.h"
#include "Game/Util/ContentFields.h"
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

#define GAME_MODE_PROGRESS_TEXT_FIELDS(FIELD)                 \
    FIELD(StatCounter*, counter, nullptr)                     \
    FIELD(orrery::ArrayOf<FenraUI::Label*>*, labels, nullptr) \
    FIELD(orrery::String*, prefixKey, nullptr)                \
    FIELD(orrery::String*, suffixKey, nullptr)                \
    FIELD(bool, useNumberFormat, true)                        \
    FIELD(bool, asTime, false)                                \
    FIELD(int32_t, updateMode, 0)                             \
    FIELD(float, pollInterval, 0.0f)                          \
    FIELD(float, fraction, 1.0f)
    GAME_CONTENT_FIELDS(ModeProgressText, GAME_MODE_PROGRESS_TEXT_FIELDS)
    float pollTimer;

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
