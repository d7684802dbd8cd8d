#pragma once

// The engine-wide texture state: the anisotropic filtering mode with the
// bounds it sets on every asked anisotropy level, and the master texture
// limit (how many top mip levels uploads skip). The setters walk every live
// texture so that a change takes effect. Main thread.

enum AnisotropicFilteringMode
{
    kAnisotropicDisable = 0,
    kAnisotropicEnable = 1,
    kAnisotropicForceEnable = 2,
};

// The bounds applied to an asked anisotropy level; a lower bound below 1 or
// an upper bound above 16 is reported and stored all the same.
void SetAnisoLimits(int minAniso, int maxAniso);
int GetUserMinAniso();
int GetUserMaxAniso();

int GetAnisotropicFilteringMode();
// Sets the bounds for the mode ((1, 1), (1, 16), or (9, 16) when forced) and
// applies every texture's settings; nothing when the mode is unchanged.
void SetAnisotropicFilteringMode(int mode);

int GetMasterTextureLimit();
// Nothing when unchanged; with reload, every reloadable texture is unloaded
// and uploaded again, then the procedural textures and sprites refresh.
void SetMasterTextureLimit(int limit, bool reload);

// After the device lost its resources: every texture except procedural ones.
void ReloadAllTextures(bool unload, bool load, bool forceAll);

// Back to the initial state (tests, engine restart).
void ResetTextureSettings();
