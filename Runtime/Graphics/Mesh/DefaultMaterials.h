#pragma once

// Default materials by kind: what the project's render pipeline asset
// ("m_CustomRenderPipeline" of the graphics settings) answers, else the
// engine's own fallback for the kinds that have one.

class Material;

enum DefaultMaterialKind : int
{
    kDefaultMaterial = 0,
    kDefaultParticleMaterial = 1,
    kDefaultLineMaterial = 2,
    kDefaultTerrainMaterial = 3,
    kDefaultUIMaterial = 4,
    kDefaultUIOverdrawMaterial = 5,
    kDefaultUIETC1SupportedMaterial = 6,
    kDefault2DMaterial = 7,
    kDefaultMaterialKindCount = 8,
};

// The graphics settings that these read come through DefaultMaterialSettingsService
// (DefaultMaterialSettingsService.h).

// The pipeline asset's material of the kind, or null (no asset, no such
// method, a managed exception, or a kind outside 0 to 7). Main thread.
Material* GetDefaultMaterialFromPipeline(int kind);

// The pipeline's answer, else the fallback: kind 0 the "Standard" material,
// 4 "Default UI Material" ("UI/Default"), 6 "ETC1 Supported UI Material"
// ("UI/DefaultETC1"), 7 the graphics settings' sprite material; null for the
// kinds without one.
Material* GetDefaultMaterial(int kind);
