/*
 * Holds the anisotropy bounds, filtering mode and master texture limit in file-level variables,
 * and pushes changes to live textures. A mode change rewrites the bounds and has textures apply
 * their settings again, while a limit change or a full reload sends them through unload and
 * upload. Sprites and procedural textures are refreshed after the textures, once the walk is over.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/ProceduralTextureService.h"
#include "Runtime/Graphics/SpriteAssetService.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
constexpr int kInitialMinAniso = 1;
constexpr int kInitialMaxAniso = 16;
// The bounds while the mode is kAnisotropicForceEnable.
constexpr int kForcedMinAniso = 9;
constexpr int kForcedMaxAniso = 16;

int s_UserMinAniso = kInitialMinAniso;
int s_UserMaxAniso = kInitialMaxAniso;
int s_AnisotropicMode = kAnisotropicEnable;
int s_MasterTextureLimit = 0;

void RefreshDependentsAfterReload()
{
    ServiceRegistry::Get<SpriteAssetService>().MarkAllSpritesDirty();
    ServiceRegistry::Get<ProceduralTextureService>().RegenerateAfterTextureReload();
}

// Each live texture in turn, looked up again by id in case a reload of an
// earlier one destroyed it.
template<typename Visit>
void ForEachLiveTexture(Visit visit)
{
    dynamic_array<int> ids(kMemTempAlloc);
    // Only ids are gathered here, so no pointer is held across a visit that may destroy objects.
    Object::FindInstanceIDsOfClass(Texture::s_ClassTypeRecord, ids, false);
    for (int id : ids)
    {
        if (Texture* texture = static_cast<Texture*>(Object::FindLiveObject(id)))
            visit(*texture);
    }
}
} // namespace

void SetAnisoLimits(int minAniso, int maxAniso)
{
    if (minAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
    // Only stores the bounds. Live textures are not touched until something calls ApplySettings on
    // them.
    s_UserMinAniso = minAniso;
    s_UserMaxAniso = maxAniso;
}

int GetUserMinAniso()
{
    return s_UserMinAniso;
}

int GetUserMaxAniso()
{
    return s_UserMaxAniso;
}

int GetAnisotropicFilteringMode()
{
    return s_AnisotropicMode;
}

void SetAnisotropicFilteringMode(int mode)
{
    // Bounds set directly through SetAnisoLimits survive this early return, but a real mode change
    // overwrites them.
    if (mode == s_AnisotropicMode)
        return;
    s_AnisotropicMode = mode;
    if (mode == kAnisotropicDisable)
        SetAnisoLimits(1, 1);
    else if (mode == kAnisotropicForceEnable)
        SetAnisoLimits(kForcedMinAniso, kForcedMaxAniso);
    else
        SetAnisoLimits(1, 16);
    // Runs after the bounds are stored, so textures that read them see the new values.
    ForEachLiveTexture([](Texture& texture) { texture.ApplySettings(); });
}

int GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == s_MasterTextureLimit)
        return;
    // Stored before the walk, so that uploads started by it can read the new limit. Without
    // reload, only this value changes.
    s_MasterTextureLimit = limit;
    if (!reload)
        return;
    ForEachLiveTexture([](Texture& texture) {
        if (!texture.IsReloadable())
            return;
        texture.UnloadFromGfxDevice(false);
        texture.UploadToGfxDevice();
    });
    RefreshDependentsAfterReload();
}

void ReloadAllTextures(bool unload, bool load, bool forceAll)
{
    // Unlike the limit change, this does not ask IsReloadable. forceAll reaches the unload step
    // only.
    ForEachLiveTexture([&](Texture& texture) {
        if (unload)
            texture.UnloadFromGfxDevice(forceAll);
        if (load)
            texture.UploadToGfxDevice();
    });
    RefreshDependentsAfterReload();
}

void ResetTextureSettings()
{
    // Writes the variables alone: no texture is visited or reloaded.
    s_UserMinAniso = kInitialMinAniso;
    s_UserMaxAniso = kInitialMaxAniso;
    s_AnisotropicMode = kAnisotropicEnable;
    s_MasterTextureLimit = 0;
}
