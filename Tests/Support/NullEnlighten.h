#pragma once

// A realtime GI runtime that does nothing, for tests that record the few
// calls they are about.

#include "Runtime/Objects/Modules/IEnlighten.h"

class NullEnlighten : public IEnlighten
{
public:
    bool PreloadSceneGIData(int, int32_t, Object&) override { return true; }
    void OnSceneLoadStarted() override {}
    void TakeSceneLightingData(int32_t) override {}
    void OnSceneIntegrated(int32_t, int32_t) override {}
    void OnSceneLoadEnded(int32_t) override {}
    void SetRendererEmission(Object&, const ColorRGBAf&) override {}
};
