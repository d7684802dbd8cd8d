/*
 * Gives the splash screen settings their defaults and their stored form. The constructor only
 * clears the fields; usable values come from Reset or from a read through Transfer. The same
 * Transfer template writes, reads, describes the layout and visits the object references, so the
 * order, names and alignment flags of its calls are the stored format. A change to them changes
 * the data that each of these uses expects.
 */
#include "Runtime/Misc/SplashScreenSettings.h"

#include <type_traits>

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// Records of this version and older may carry the old default colour.
constexpr int16_t kLastVersionWithOldBackgroundColor = 12;
}

// 8-bit channels scaled to the range 0 to 1: 34 becomes about 0.133. Transfer compares colours it
// has read with this value, so it must stay as old records hold it.
const ColorRGBAf SplashScreenSettings::kOldDefaultBackgroundColor{34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f};
const ColorRGBAf SplashScreenSettings::kDefaultBackgroundColor{35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f};

template<typename TransferFunction>
void SplashScreenLogo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(logo, "logo");
    transfer.Transfer(duration, "duration", kAlignBytesFlag);
}

// All zero is not the default state: until Reset or a read, the background is transparent black
// and the texture rectangles are empty.
SplashScreenSettings::SplashScreenSettings(PlayerSettings* owner)
    : m_Owner(owner),
      m_ShowSplashScreen(false),
      m_ShowSplashLogo(false),
      m_LogoStyle(0),
      m_Animation(0),
      m_DrawMode(0),
      m_BackgroundAnimationZoom(0.0f),
      m_LogoAnimationZoom(0.0f),
      m_BackgroundLandscapeAspect(0.0f),
      m_BackgroundPortraitAspect(0.0f),
      m_OverlayOpacity(0.0f),
      m_BackgroundLandscapeUvs(0.0f, 0.0f, 0.0f, 0.0f),
      m_BackgroundPortraitUvs(0.0f, 0.0f, 0.0f, 0.0f),
      m_Logos(kMemDefault),
      m_BackgroundColor(0.0f, 0.0f, 0.0f, 0.0f)
{
}

// Leaves m_Owner alone, which is set by the constructor.
void SplashScreenSettings::Reset()
{
    m_BackgroundColor = kDefaultBackgroundColor;
    m_ShowSplashScreen = true;
    m_ShowSplashLogo = true;
    m_OverlayOpacity = 1.0f;
    m_Animation = 1;
    m_LogoStyle = 1;
    m_DrawMode = 0;
    m_BackgroundAnimationZoom = 1.0f;
    m_LogoAnimationZoom = 1.0f;
    m_BackgroundLandscapeAspect = 1.0f;
    m_BackgroundPortraitAspect = 1.0f;
    // The whole texture, in coordinates from 0 to 1.
    m_BackgroundLandscapeUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackgroundPortraitUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Logos.clear_dealloc();
    m_BackgroundLandscape = {};
    m_BackgroundPortrait = {};
    m_VirtualRealitySplashScreen = {};
}

template<typename TransferFunction>
void SplashScreenSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_BackgroundColor, "m_SplashScreenBackgroundColor");
    // Only the converting read can ask for the record's version. A version 12 record with 34, 44,
    // 54 ends up with 35, 31, 32; the same colour in a version 13 record stays, since it was
    // chosen there.
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        if (transfer.IsVersionAtMost(kLastVersionWithOldBackgroundColor) && m_BackgroundColor == kOldDefaultBackgroundColor)
            m_BackgroundColor = kDefaultBackgroundColor;
    }
    transfer.Transfer(m_ShowSplashScreen, "m_ShowFenraSplashScreen");
    // The two bools are stored side by side; the flag aligns the stream after them, before the
    // opacity.
    transfer.Transfer(m_ShowSplashLogo, "m_ShowFenraSplashLogo", kAlignBytesFlag);
    transfer.Transfer(m_OverlayOpacity, "m_SplashScreenOverlayOpacity");
    transfer.Transfer(m_Animation, "m_SplashScreenAnimation");
    transfer.Transfer(m_LogoStyle, "m_SplashScreenLogoStyle");
    transfer.Transfer(m_DrawMode, "m_SplashScreenDrawMode", kAlignBytesFlag);
    transfer.Transfer(m_BackgroundAnimationZoom, "m_SplashScreenBackgroundAnimationZoom");
    transfer.Transfer(m_LogoAnimationZoom, "m_SplashScreenLogoAnimationZoom");
    transfer.Transfer(m_BackgroundLandscapeAspect, "m_SplashScreenBackgroundLandscapeAspect");
    transfer.Transfer(m_BackgroundPortraitAspect, "m_SplashScreenBackgroundPortraitAspect");
    transfer.Transfer(m_BackgroundLandscapeUvs, "m_SplashScreenBackgroundLandscapeUvs");
    transfer.Transfer(m_BackgroundPortraitUvs, "m_SplashScreenBackgroundPortraitUvs");
    transfer.Transfer(m_Logos, "m_SplashScreenLogos", kAlignBytesFlag);
    transfer.Transfer(m_BackgroundLandscape, "m_SplashScreenBackgroundLandscape");
    transfer.Transfer(m_BackgroundPortrait, "m_SplashScreenBackgroundPortrait");
    transfer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");
}

// The template's body is in this file, so a transfer used elsewhere needs its line here to link.
template void SplashScreenSettings::Transfer(StreamWriteTransfer&);
template void SplashScreenSettings::Transfer(StreamReadTransfer&);
template void SplashScreenSettings::Transfer(TypeTreeBuildTransfer&);
template void SplashScreenSettings::Transfer(ConvertingReadTransfer&);
template void SplashScreenSettings::Transfer(PPtrRemapTransfer&);
