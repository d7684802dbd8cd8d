#include "Game/Services/PluginBridges.h"

#include "Game/Plugins/Linux/HapticPlugin.h"
#include "Game/Plugins/Linux/SocialSharingPlugin.h"
#include "Game/Services/NativeBoundary.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/Util/GameTexts.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
using FenraEngine::PlayerPrefs;

bool HapticPluginBridge::IsHapticAvailable()
{
    return Haptic_IsAvailable();
}

void HapticPluginBridge::Prepare()
{
    Haptic_Prepare();
}

void HapticPluginBridge::Play(int32_t kind)
{
    orrery::String* key = Text(services_texts::kHapticsEnabledKey);
    if (PlayerPrefs::HasKey(key) && PlayerPrefs::GetInt(key) != 1)
        return;
    using Tap = void (*)();
    static constexpr Tap kTaps[] = {&Haptic_NotificationError, &Haptic_NotificationSuccess, &Haptic_NotificationWarning,
                                    &Haptic_Selection,         &Haptic_ImpactLight,         &Haptic_ImpactMedium,
                                    &Haptic_ImpactHeavy};
    const int64_t index = static_cast<int64_t>(kind) - 1;
    if (index < 0 || index > 6)
        return;
    kTaps[index]();
}

void SocialSharingBridge::ShareImage(orrery::String* text, orrery::String* url, orrery::String* imagePath,
                                     float anchorX, float anchorY)
{
    NativeUtf8 nativeText(text), nativeUrl(url), nativeImage(imagePath);
    SocialSharing_Share(nativeText.get(), nativeUrl.get(), nativeImage.get(), anchorX, anchorY);
}

void SocialSharingBridge::SaveImageToPhotos(orrery::String* imagePath)
{
    NativeUtf8 nativePath(imagePath);
    SocialSharing_SaveToPhotos(nativePath.get());
}

void SocialSharingBridge::ShowMessage(orrery::String* title, orrery::String* message)
{
    NativeUtf8 nativeTitle(title), nativeMessage(message);
    SocialSharing_ShowAlert(nativeTitle.get(), nativeMessage.get());
}
}
