/*
 * Shares text and pictures and saves photos, with PNG as the one image format it reads and writes.
 * A share loads its image by download or from disk, writes the items under the next free number
 * and then offers them to the mail composer. A save decodes its image at once, but writes the copy
 * in a task on the main queue that ends in saveComplete, while one shared indicator shows the
 * wait. Helpers report failure as an empty optional or an empty path, and their callers decide
 * whether an alert follows.
 */
#include "Game/Plugins/Linux/SocialSharingPlugin.h"

#include <curl/curl.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "Classes/FenraAppController.h"
#include "Classes/UI/ActivityIndicatorView.h"
#include "Classes/UI/FenraViewController.h"
#include "Game/Plugins/Linux/NativeAlerts.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/PlatformFolders.h"
#include "Platform/Host/UrlOpener.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
constexpr const char* kErrorTitle = "Error";
constexpr const char* kCannotLoadImage = "Cannot load image";
constexpr const char* kCannotFindImage = "Cannot find image";
constexpr const char* kPhotoNotSaved = "Photo was not saved";
constexpr const char* kPhotoSaved = "Photo Saved";
constexpr long kDownloadTimeoutSeconds = 20;

// Returns none for empty input and for anything that is not a readable PNG, a JPEG included.
std::optional<SharedImage> DecodeImage(const std::string& bytes)
{
    png_image image{};
    // libpng checks the version before it reads, so it must be set first.
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    // Asking for RGBA makes libpng convert every kind of PNG to four 8-bit channels. It has to be
    // set before PNG_IMAGE_SIZE, which depends on it: a 2 by 3 image then takes 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    SharedImage decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    // The null background is allowed because the alpha channel is kept, and a stride of 0 means
    // rows packed without padding.
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr))
    {
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

// An empty file gives an empty string, not none; DecodeImage turns it away later.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Called by curl once for each piece that arrives, so it appends. Returning any count other than
// the one offered would make curl abort the transfer.
size_t AppendDownloaded(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The resource's bytes; none on a network error or an error status.
std::optional<std::string> Download(const std::string& url)
{
    // The transfer runs on the calling thread, which waits for it up to the timeout.
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return std::nullopt;
    std::string bytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // LoadSharedImage sends every text that starts with "http" here, so a scheme such as "httpx"
    // is turned away at this point.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl reads this option as a long from its variable arguments, which is why the constant is a
    // long and not an int.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kDownloadTimeoutSeconds);
    // Keeps curl from using signals for its timeouts, which would not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendDownloaded);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // The status must be read before the handle is cleaned up; it stays 0 when no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // curl counts a delivered 404 page as a success, so the status is tested as well; otherwise
    // the error page's text would be taken for the image.
    if (result != CURLE_OK || status >= 400)
        return std::nullopt;
    return bytes;
}

// <documents>/<folder>, made when missing; empty when it cannot be.
std::filesystem::path DocumentsFolder(const char* folder)
{
    const char* documents = PlatformHost::GetDocumentsDirectoryPath();
    if (documents == nullptr || documents[0] == '\0')
        return {};
    std::filesystem::path path = std::filesystem::path(documents) / folder;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the folder already exists.
    return error ? std::filesystem::path() : path;
}

// The user's pictures folder, made when missing; empty when it cannot be.
std::filesystem::path PicturesFolder()
{
    const char* pictures = PlatformHost::GetPicturesDirectoryPath();
    if (pictures == nullptr || pictures[0] == '\0')
        return {};
    std::error_code error;
    std::filesystem::create_directories(pictures, error);
    return error ? std::filesystem::path() : std::filesystem::path(pictures);
}

// <folder>/<prefix>-NNNN with the first number whose file of the extension does not exist.
std::filesystem::path NextFreePath(const std::filesystem::path& folder, const char* prefix, const char* extension)
{
    // The path comes back without its extension, so that a share can put its text and its image
    // under one number. With photo-0001.png and photo-0002.png present the result ends in
    // photo-0003; a gap left by a deleted file is used again, and numbers above 9999 simply grow
    // to five digits.
    for (int number = 1;; ++number)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "%s-%04d", prefix, number);
        std::filesystem::path path = folder / name;
        if (!std::filesystem::exists(path.string() + extension))
            return path;
    }
}

bool WritePng(const std::string& path, const SharedImage& image)
{
    std::string reason;
    if (egl::WriteRGBAToPNG(path.c_str(), image.rgba.data(), image.width, image.height, reason))
        return true;
    ConsolePrintf("Cannot write %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// The image of the share; an alert (and none) when it cannot be had. A
// resource or file that is no image also gives the load alert.
std::optional<SharedImage> LoadSharedImage(const std::string& image)
{
    std::optional<std::string> bytes;
    // The prefix alone decides, so a local file whose relative path begins with "http" is treated
    // as an address.
    if (image.rfind("http", 0) == 0)
    {
        bytes = Download(image);
    }
    else
    {
        std::error_code error;
        // A folder counts as not found too. The overload with an error code reports trouble as
        // false instead of throwing.
        if (!std::filesystem::is_regular_file(image, error))
        {
            ShowNativeAlert(kErrorTitle, kCannotFindImage);
            return std::nullopt;
        }
        bytes = ReadWholeFile(image);
    }
    // A failed download, an unreadable file and bytes that are no PNG all meet here and give the
    // same alert.
    std::optional<SharedImage> decoded = bytes ? DecodeImage(*bytes) : std::nullopt;
    if (!decoded)
        ShowNativeAlert(kErrorTitle, kCannotLoadImage);
    return decoded;
}
}

namespace
{
// Hands out the pointer itself by reference, so ShownSaveIndicator can fill it while
// GetSaveActivityIndicator can look without creating anything.
std::unique_ptr<ActivityIndicatorView>& SaveIndicator()
{
    static std::unique_ptr<ActivityIndicatorView> s_Indicator;
    return s_Indicator;
}

// The indicator, made on first use; it joins the root view again after a new start of the player.
ActivityIndicatorView& ShownSaveIndicator()
{
    std::unique_ptr<ActivityIndicatorView>& indicator = SaveIndicator();
    if (indicator == nullptr)
        indicator = std::make_unique<ActivityIndicatorView>();
    const FenraViewControllerBase* root = GetRootViewController();
    if (indicator->superview() == nullptr && root != nullptr && root->view() != nullptr)
        root->view()->addSubview(indicator.get());
    return *indicator;
}
}

ActivityIndicatorView* GetSaveActivityIndicator()
{
    return SaveIndicator().get();
}

void SocialSharingPlugin::save(const char* path)
{
    // The file is read and decoded during the call, so the caller may delete it once save returns.
    std::optional<std::string> bytes = path != nullptr ? ReadWholeFile(path) : std::nullopt;
    std::optional<SharedImage> image = bytes ? DecodeImage(*bytes) : std::nullopt;
    // A null path, an unreadable file or a bad image ends the save silently: no indicator starts
    // and saveComplete is not called.
    if (!image)
        return;
    // The album writes later, as the system's does, and calls back on the main queue: two passes of the loop
    // on, so that a frame shows the indicator first, even when the save was asked for after the frame's present.
    auto target = std::make_shared<SocialSharingPlugin>();
    // The task owns its own target and the pixels. It cannot use this object, which is a temporary
    // in SocialSharing_SaveToPhotos and is gone before the task runs.
    auto write = [target, decoded = std::move(*image)] {
        const std::filesystem::path folder = PicturesFolder();
        // An empty name stands for a missing pictures folder; it skips the write and counts as a
        // failed save.
        const std::string photo = folder.empty() ? std::string() : NextFreePath(folder, "photo", ".png").string() + ".png";
        const bool saved = !photo.empty() && WritePng(photo, decoded);
        if (saved)
            ConsolePrintf("Photo saved as %s\n", photo.c_str());
        target->saveComplete(!saved);
    };
    // The outer task does nothing but queue the inner one. It is mutable so that the pixels can be
    // moved on; a const capture would be copied instead.
    PlatformHost::DispatchOnMainQueue([write = std::move(write)]() mutable {
        PlatformHost::DispatchOnMainQueue(std::move(write));
    });
    ShownSaveIndicator().startAnimating();
}

void SocialSharingPlugin::saveComplete(bool failed)
{
    // Overlapping saves share one indicator: the first completion stops it, and the next finds it
    // already stopped.
    if (ActivityIndicatorView* indicator = GetSaveActivityIndicator(); indicator != nullptr && indicator->isAnimating())
        indicator->stopAnimating();
    if (failed)
        ShowNativeAlert(kErrorTitle, kPhotoNotSaved);
    else
        ShowNativeAlert(kPhotoSaved, "");
}

void SocialSharing_ShowAlert(const char* title, const char* message)
{
    if (title != nullptr && message != nullptr)
        ShowNativeAlert(title, message);
}

void SocialSharing_Share(const char* text, const char* url, const char* image, float anchorX, float anchorY)
{
    // The host's sheet is never a popover: the anchor is a tablet's.
    (void)anchorX, (void)anchorY;
    // The line break is there even when a part is missing: text "Hi" with a null url gives "Hi"
    // and an empty second line.
    const std::string message = std::string(text != nullptr ? text : "") + "\n" + (url != nullptr ? url : "");
    std::optional<SharedImage> picture;
    // When the image cannot be loaded the user sees an alert, but the share goes on with the text
    // alone.
    if (image != nullptr && image[0] != '\0')
        picture = LoadSharedImage(image);

    const std::filesystem::path folder = DocumentsFolder(kSharedFolder);
    if (folder.empty())
        return;
    // Only the .txt decides whether a number is free, and the image then takes the same number.
    const std::string base = NextFreePath(folder, "share", ".txt").string();
    {
        // The inner scope closes the text file before the share is handed on.
        std::ofstream items(base + ".txt", std::ios::binary);
        items << kShareSubject << "\n";
        if (!message.empty())
            items << message;
    }
    // False also when the picture was loaded but could not be written, so the composer is not
    // given a file that failed to be written.
    const bool attached = picture && WritePng(base + ".png", *picture);
    // A window's player hands the share to the desktop; a headless run has no one to compose it.
    if (PlatformHost::IsHeadless())
        return;
    if (!PlatformHost::ComposeMailWithDesktop(kShareSubject, message, attached ? base + ".png" : std::string()))
        ConsolePrintf("Share: the desktop's mail composer (%s) could not be started; the share is kept as %s.txt\n",
                      PlatformHost::kDefaultMailComposer, base.c_str());
}

void SocialSharing_SaveToPhotos(const char* path)
{
    SocialSharingPlugin().save(path);
}
