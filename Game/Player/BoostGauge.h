#pragma once

// The boost gauge: shows the riding mode's boost level as a fill that rises
// to each level gained (tinting the player while it rises) and drains slowly,
// faster when high, taking a level away each time it sinks below the next
// lower level's mark. Its fill is also the wingsuit's charge.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/AtlasSprite.h"

namespace Game
{
class BoardController;
class TintLayer;

class BoostGauge : public Singleton<BoostGauge>
{
public:
    static constexpr int32_t kTintSlot = 3;

#define GAME_BOOST_GAUGE_FIELDS(FIELD)                                    \
    FIELD(bool, active, true)                                             \
    FIELD(float, fill, 0.0f)                                              \
    FIELD(float, drainRate, 0.02f)                                        \
    /* Sprites whose fill amount mirrors the fill. */                     \
    FIELD(orrery::ArrayOf<FenraUI::AtlasSprite*>*, fillDisplays, nullptr) \
    /* The HUD's speed lines show from this speed fraction up. */         \
    FIELD(float, speedThreshold, 0.0f)
    GAME_CONTENT_FIELDS(BoostGauge, GAME_BOOST_GAUGE_FIELDS)
    float riseRate;
    float targetFill;
    int32_t lastLevel;
    // (lastLevel - 1) / the maximum level: a drained target below it loses a level.
    float dropThreshold;
    bool rising;
    BoardController* board;
    TintLayer* layer;

    void Construct();
    void Start();
    void Update();

    void Initialise();
};
}
