#include "Game/Services/PurchaseBridge.h"

#include "Game/Util/GameTexts.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
bool PurchaseBridge::Buy(orrery::String* productId)
{
    if (FenraEngine::PlayerPrefs::GetInt(Text(kFailPreferenceKey)) == 1)
    {
        FenraEngine::Debug::LogWarning(Text("The purchase of \"" + Utf8Of(productId) + "\" failed (" +
                                            kFailPreferenceKey + " is set)"));
        return false;
    }
    return true;
}
}
