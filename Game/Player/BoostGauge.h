#pragma once

// The boost gauge: shows the riding mode's boost level as a fill that rises
// to each level gained (tinting the player while it rises) and drains slowly,
// faster when high, taking a level away each time it sinks below the next
// lower level's mark. Its fill is also the wingsuit's charge.

#include <cstdint>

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

    bool active;
    float fill;
    float drainRate;
    float riseRate;
    float targetFill;
    int32_t lastLevel;
    // (lastLevel - 1) / the maximum level: a drained target below it loses a level.
    float dropThreshold;
    bool rising;
    BoardController* board;
    TintLayer* layer;
    // Sprites whose fill amount mirrors the fill.
    orrery::ArrayOf<FenraUI::AtlasSprite*>* fillDisplays;
    // The HUD's speed lines show from this speed fraction up.
    float speedThreshold;

    void Construct();
    void Start();
    void Update();

    void Initialise();
};
}
