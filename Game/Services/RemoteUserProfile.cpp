/*
 * Holds a player's profile and fetches the avatar image on demand. Reading the image raises the
 * loading flag and starts a coroutine, which polls the download, stores the result and lowers the
 * flag again. Until then readers get the image as it stands, usually null. Equality and hash code
 * rest on the id alone.
 */
#include "Game/Services/RemoteUserProfile.h"

#include <atomic>

#include "Game/Services/MainThreadDispatcher.h"
#include "Game/Services/OnlineServiceTexts.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/WebRequest/WebDownload.h"

namespace Game
{
namespace
{
using FenraEngine::Debug;

bool IsNullOrEmpty(orrery::String* text)
{
    return text == nullptr || text->GetLength() == 0;
}

orrery::String* PrefixedText(const char* prefix, orrery::String* text)
{
    return Text(prefix + (text != nullptr ? text->ToUtf8() : std::string()));
}
}

void RemoteUserProfile::Construct(orrery::String* name, orrery::String* playerId, orrery::String* url)
{
    displayName = name;
    id = playerId;
    avatarUrl = url;
    SetLoading(false);
    Debug::Log(Text(online_texts::kProfileCreated));
}

void RemoteUserProfile::Reinitialize(orrery::String* name, orrery::String* playerId, orrery::String* url)
{
    displayName = name;
    id = playerId;
    avatarUrl = url;
    SetLoading(false);
    Debug::Log(Text(online_texts::kProfileReinitialized));
}

// The field is a plain bool, so every access goes through this method and SetLoading to stay
// atomic.
bool RemoteUserProfile::get_loading()
{
    return std::atomic_ref<bool>(loading).load(std::memory_order_seq_cst);
}

void RemoteUserProfile::SetLoading(bool value)
{
    std::atomic_ref<bool>(loading).store(value, std::memory_order_seq_cst);
}

FenraEngine::Texture2D* RemoteUserProfile::get_image()
{
    if (get_loading() || image != nullptr || IsNullOrEmpty(avatarUrl))
        return image;
    Debug::Log(PrefixedText(online_texts::kImageLoading, avatarUrl));
    // Raised before the routine starts: further reads then start no second download, and a routine
    // that ends at once can lower the flag without it being raised again afterwards.
    SetLoading(true);
    MainThreadDispatcher::StartRoutine(orrery::ReferenceAs<orrery::IEnumerator>(DownloadImage().AsObject()));
    return image;
}

orrery::Enumerator RemoteUserProfile::DownloadImage()
{
    // Checked here as well as in get_image, because this method can be started directly.
    if (IsNullOrEmpty(avatarUrl))
    {
        Debug::Log(Text(online_texts::kImageNoUrl));
        image = FenraEngine::Texture2D::get_blackTexture();
        Debug::Log(Text(online_texts::kImageBlackStandIn));
        SetLoading(false);
        co_return;
    }
    auto* download = orrery::New<FenraEngine::WebDownload>();
    download->Construct(avatarUrl);
    while (!download->get_isDone())
        co_yield nullptr;
    if (orrery::String* error = download->get_error(); error != nullptr)
    {
        // The black texture is not null, so get_image returns it from now on and does not try the
        // download again.
        image = FenraEngine::Texture2D::get_blackTexture();
        Debug::Log(PrefixedText(online_texts::kImageFailed, error));
    }
    else
        image = download->get_texture();
    download->Dispose();
    Debug::Log(PrefixedText(online_texts::kImageDone, avatarUrl));
    // Lowered last, so a reader that sees the flag down also sees the image.
    SetLoading(false);
}

bool RemoteUserProfile::Equals(orrery::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    // The class check makes the cast below valid. It accepts derived classes, which is why
    // GetHashCode must not depend on the object's own class.
    if (!orrery::ClassDerivesFrom(other->GetClass(), orrery::ClassOf<RemoteUserProfile>(), false))
        return false;
    return orrery::String::Equal(id, static_cast<RemoteUserProfile*>(other)->id);
}

int32_t RemoteUserProfile::GetHashCode()
{
    // The base class's type, so that equal profiles of derived classes hash alike.
    const int32_t idHash = id != nullptr ? id->GetHashCode() : 0;
    // The hash follows the id, and Reinitialize can change the id. A profile used as a key in a
    // hash table must therefore not be reinitialized while it is in there.
    return idHash ^ FenraEngine::SystemTypeOf<RemoteUserProfile>()->GetHashCode();
}

orrery::String* RemoteUserProfile::ToString()
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    (*arguments)[0] = displayName;
    (*arguments)[1] = id;
    return orrery::FormatComposite(online_texts::kProfileFormat, arguments);
}
}
