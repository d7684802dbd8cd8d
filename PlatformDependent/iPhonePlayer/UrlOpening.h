#pragma once

// Web content outside the engine view: handing a URL to the desktop, and the
// web page view with its "Close" button, in a window of its own.

#include <memory>

#include "Platform/Host/WebPageWindow.h"
#include "Runtime/Core/Containers/String.h"

// Opens a well-formed URL of any scheme with the desktop's opener; a text
// that is no URL is refused with a logged error. Answers whether the opener
// was started.
bool OpenURLWithSystem(const core::string& url);

// The web page view: the page it shows and whether it is on screen, shown in
// its window (PlatformHost::WebPageWindow). Closing it sets the player running again.
class WebViewController
{
public:
    WebViewController();
    ~WebViewController();

    struct Rect
    {
        float x, y, width, height;
    };
    static constexpr Rect kWebViewFrame{0, 16, 320, 432};
    static constexpr Rect kCloseButtonFrame{0, 448, 320, 32};
    static constexpr const char* kCloseTitle = "Close";

    // Shows the window with the page of the URL and the status bar; a text
    // that is no URL loads nothing. Where no display is present the window
    // stays hidden (the host logs it).
    void Load(const core::string& url);
    // The close button's action: hides the window and the status bar and
    // sets the player running, every time it is pressed.
    void Close();
    // Replaces the page by the error page with the description (as text);
    // the window's failed loads come here.
    void DidFailLoad(const core::string& description);

    const PlatformHost::WebPageWindow& Window() const { return m_Window; }

    bool IsShown() const { return m_Shown; }
    bool IsStatusBarShown() const { return m_StatusBarShown; }
    const core::string& GetURL() const { return m_URL; }
    // The page shown in place of the URL's after a failed load; empty otherwise.
    const core::string& GetPageHTML() const { return m_PageHTML; }

private:
    PlatformHost::WebPageWindow m_Window;
    core::string m_URL;
    core::string m_PageHTML;
    bool m_Shown = false;
    bool m_StatusBarShown = false;
};
