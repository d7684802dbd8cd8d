#pragma once

// The static bridges through which game code calls the haptics and sharing plug-ins.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class HapticPluginBridge : public orrery::Object
{
public:
    static bool IsHapticAvailable();
    static void Prepare();
    // Kinds: 1 error, 2 success, 3 warning notification, 4 selection, 5 light,
    // 6 medium, 7 heavy impact; any other plays nothing, and nothing plays while
    // the player has switched haptics off.
    static void Play(int32_t kind);
};

class SocialSharingBridge : public orrery::Object
{
public:
    // The anchor is a fraction of the screen, from the left and from the bottom.
    static void ShareImage(orrery::String* text, orrery::String* url, orrery::String* imagePath, float anchorX,
                           float anchorY);
    static void SaveImageToPhotos(orrery::String* imagePath);
    static void ShowMessage(orrery::String* title, orrery::String* message);
};
}
