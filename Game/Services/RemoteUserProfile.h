#pragma once

// The profile of a player of an online service: display name, id (its
// identity) and avatar URL. The image is downloaded from the avatar URL the
// first time it is read, through the main-thread dispatcher; a failed or
// impossible download leaves the engine's black texture.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
class RemoteUserProfile : public orrery::Object
{
public:
    orrery::String* displayName;
    orrery::String* id;
    orrery::String* avatarUrl;
    // Read and written with full fences.
    bool loading;
    FenraEngine::Texture2D* image;

    void Construct(orrery::String* name, orrery::String* playerId, orrery::String* url);
    // The image stays as it was.
    void Reinitialize(orrery::String* name, orrery::String* playerId, orrery::String* url);

    orrery::String* get_displayName() { return displayName; }
    orrery::String* get_id() { return id; }
    orrery::String* get_avatarUrl() { return avatarUrl; }
    bool get_loading();
    bool get_isFriend() { return true; }
    int32_t get_state() { return 0; }
    // None until a download ended; the first read with an avatar URL starts the download.
    FenraEngine::Texture2D* get_image();

    // Equal ids (ordinal) of two profiles, derived classes included.
    bool Equals(orrery::Object* other) override;
    int32_t GetHashCode() override;
    orrery::String* ToString() override;

    orrery::Enumerator DownloadImage();

private:
    void SetLoading(bool value);
};
}
