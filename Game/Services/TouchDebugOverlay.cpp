#include "Game/Services/TouchDebugOverlay.h"

#include "Game/Services/ServicesTexts.h"
#include "Game/Util/GameTexts.h"

namespace Game
{
void TouchDebugOverlay::Construct()
{
    message = Text(services_texts::kOverlayDefaultMessage);
    source = -1;
}
}
