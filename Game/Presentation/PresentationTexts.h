/*
 * Holds each text as an inline constexpr pointer to a literal, so all files that include it share
 * one definition and nothing has to be set up at run time.
 */
#pragma once

// Fixed texts of the game's presentation: log lines, sound events and
// parameters, shader property names.

namespace Game::presentation_texts
{
inline constexpr const char* kNoFreeTimeScaleSlot = "TimeScaleController: every time-scale slot is in use";
inline constexpr const char* kShaderTimeProperty = "_GameShaderTime";
inline constexpr const char* kTimeScaleParameter = "TimeScale";
// Ends in a space, as do the share log lines that end in a colon, so that a value appended to it
// stands apart.
inline constexpr const char* kSlowMotionLogLine = "CameraController: slow motion ";
inline constexpr const char* kSlowMotionEnterEvent = "Play_SlowMotion";
inline constexpr const char* kSlowMotionExitEvent = "Stop_SlowMotion";
inline constexpr const char* kGrabTextureProperty = "_GrabTexture";
inline constexpr const char* kShareResultKey = "Share Result";
inline constexpr const char* kShareResultAlternateKey = "Share Result Alternate";
inline constexpr const char* kSharePictureKey = "Share Picture";
inline constexpr const char* kSharePhotoKey = "Share Photo";
// Despite its name, the constant holds a sentence and not an address.
inline constexpr const char* kShareLink = "Come and ride with me.";
inline constexpr const char* kResultFileName = "share-result.png";
inline constexpr const char* kPictureFileName = "share-picture.png";
inline constexpr const char* kPhotoFileName = "share-photo.png";
// The two placeholders are joined by a single slash: "shots" and "share-photo.png" give
// "shots/share-photo.png". A first part that already ends in a slash would give two.
inline constexpr const char* kSharePathFormat = "{0}/{1}";
inline constexpr const char* kSharePictureResource = "SharePicture";
inline constexpr const char* kSaveToPhotosLine = "ScreenshotShare: handing the picture to the photos: ";
inline constexpr const char* kShareFileBusyLine = "ScreenshotShare: the file cannot be opened yet: ";
inline constexpr const char* kShareNoPictureLine = "ScreenshotShare: there is no picture to save as ";
inline constexpr const char* kShareWriteFailedLine = "ScreenshotShare: the picture could not be written: ";
inline constexpr const char* kShareAlertTitle = "Sharing";
inline constexpr const char* kShareAlertMessage = "The picture is not ready yet. Please try again.";
}
