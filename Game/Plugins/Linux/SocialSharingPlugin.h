#pragma once

// Sharing and photo saving on the desktop. A share writes its items into
// "Shared" of the user's documents folder (the subject and message as
// share-NNNN.txt, the image as share-NNNN.png) and, in a window's run, hands
// them to the desktop's mail composer with the image attached; a saved photo
// becomes photo-NNNN.png in the user's pictures folder. Outcomes are shown as
// native alerts.

#include <cstdint>
#include <string>
#include <vector>

// An image decoded to top-down RGBA8 rows.
struct SharedImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class ActivityIndicatorView;

// The save activity indicator: made on the first save and centred on the root
// view controller's view, then only started and stopped; null before.
ActivityIndicatorView* GetSaveActivityIndicator();

// The target of one save request's completion; lives until the completion ran.
class SocialSharingPlugin
{
public:
    void save(const char* path);
    void saveComplete(bool failed);
};

// The share sheet's subject.
inline constexpr const char* kShareSubject = "Ovir's Sundrow Photo";
inline constexpr const char* kSharedFolder = "Shared";

extern "C"
{
void SocialSharing_ShowAlert(const char* title, const char* message);
void SocialSharing_Share(const char* text, const char* url, const char* image, float anchorX, float anchorY);
void SocialSharing_SaveToPhotos(const char* path);
}
