#pragma once

// The inspector's headings over groups of the photo camera's content fields: kHeader<...>.

namespace Game::photo_headings
{
inline constexpr char kViewportCaging[] = "Viewport caging";
inline constexpr char kPanVelocity[] = "Pan velocity";
inline constexpr char kPanSpringback[] = "Pan springback";
inline constexpr char kZoomSpringback[] = "Zoom springback";
}
