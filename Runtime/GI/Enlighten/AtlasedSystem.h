#pragma once

// A solver system whose output lies in a realtime lightmap atlas shared with
// other systems: after each update on the solver's threads it marks its
// atlas's irradiance and directionality textures for upload, and at its end
// it drops its two references to the atlas entry.

#include "Platform/GISolver/RadiositySystem.h"

struct AtlasEntry;

class AtlasedSystem : public gisolver::RadiositySystem
{
public:
    using gisolver::RadiositySystem::RadiositySystem;
    ~AtlasedSystem() override;

    void SetAtlasEntry(AtlasEntry* entry) { m_Atlas = entry; }
    AtlasEntry* GetAtlasEntry() const { return m_Atlas; }
    void OnOutputWritten() override;

private:
    AtlasEntry* m_Atlas = nullptr;
};
