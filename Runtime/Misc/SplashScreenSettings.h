#pragma once

// The splash screen shown while the first scene loads: whether it and the
// engine logo show, the logo style, animation and draw mode, the background
// images with their aspects and texture rectangles, the background colour,
// the overlay opacity, the logo sequence and the image for virtual reality.
// Part of the player settings, whose record stores these fields inline.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialization/NamedClassPPtr.h"

class PlayerSettings;

struct SplashScreenLogo
{
    static const char* GetTypeString() { return "SplashScreenLogo"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    NamedClassPPtr<kSpriteClassName> logo;
    // Seconds the logo stays.
    float duration = 0.0f;
};

class SplashScreenSettings
{
public:
    // The background colour of older data, upgraded by the converting read.
    static const ColorRGBAf kOldDefaultBackgroundColor;
    static const ColorRGBAf kDefaultBackgroundColor;

    explicit SplashScreenSettings(PlayerSettings* owner);

    // Every field to its default; the logo list emptied and freed.
    void Reset();

    // The stored fields, inline in the owner's record; the converting read
    // upgrades the background colour of records of version 12 and older.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool GetShowSplashScreen() const { return m_ShowSplashScreen; }
    // Never below 0.
    float GetOverlayOpacity() const { return m_OverlayOpacity < 0.0f ? 0.0f : m_OverlayOpacity; }
    float GetBackgroundLandscapeAspect() const { return m_BackgroundLandscapeAspect; }
    float GetBackgroundPortraitAspect() const { return m_BackgroundPortraitAspect; }
    const Rectf& GetBackgroundLandscapeUvs() const { return m_BackgroundLandscapeUvs; }
    const Rectf& GetBackgroundPortraitUvs() const { return m_BackgroundPortraitUvs; }
    int GetBackgroundLandscape() const { return m_BackgroundLandscape.instanceID; }
    int GetBackgroundPortrait() const { return m_BackgroundPortrait.instanceID; }

    // Read directly by the splash screen; written only by the owner.
    PlayerSettings* m_Owner;
    bool m_ShowSplashScreen;
    bool m_ShowSplashLogo;
    int32_t m_LogoStyle;
    int32_t m_Animation;
    int32_t m_DrawMode;
    float m_BackgroundAnimationZoom;
    float m_LogoAnimationZoom;
    float m_BackgroundLandscapeAspect;
    float m_BackgroundPortraitAspect;
    float m_OverlayOpacity;
    Rectf m_BackgroundLandscapeUvs;
    Rectf m_BackgroundPortraitUvs;
    dynamic_array<SplashScreenLogo> m_Logos;
    NamedClassPPtr<kTexture2DClassName> m_BackgroundLandscape;
    NamedClassPPtr<kTexture2DClassName> m_BackgroundPortrait;
    ColorRGBAf m_BackgroundColor;
    NamedClassPPtr<kTexture2DClassName> m_VirtualRealitySplashScreen;
};
