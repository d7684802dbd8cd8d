#pragma once

// The class steps of the render settings, run with the other classes' steps
// at engine start and clean-up: they start and end the rendering singletons
// that the render settings' registration carries (the custom render-texture
// manager, the built-in textures). The per-scene settings themselves are not
// built yet.

class RenderSettings
{
public:
    // Makes the custom render-texture manager and the reflection probe
    // manager and installs the forward render loop.
    static void InitializeClass();
    // Makes the built-in textures once the graphics device exists (at once,
    // or when the engine's graphics start).
    static void PostInitializeClass();
    // Forgets the built-in textures, removes the forward loop and destroys the managers.
    static void CleanupClass();
};
