#pragma once

// Web content outside the engine view: handing a URL to the desktop, and the
// state of the web page overlay with its "Close" button.

#include "Runtime/Core/Containers/String.h"

// Opens a well-formed URL of any scheme with the desktop's opener; a text
// that is no URL is refused with a logged error. Answers whether the opener
// was started.
bool OpenURLWithSystem(const core::string& url);

// The web page overlay as plain state: the page it shows and whether it is
// on screen. Closing it sets the player running again.
class WebViewController
{
public:
    struct Rect
    {
        float x, y, width, height;
    };
    static constexpr Rect kWebViewFrame{0, 16, 320, 432};
    static constexpr Rect kCloseButtonFrame{0, 448, 320, 32};
    static constexpr const char* kCloseTitle = "Close";

    // Shows the overlay with the page of the URL and the status bar; a text
    // that is no http or https address loads nothing.
    void Load(const core::string& url);
    // The close button's action: hides the overlay and the status bar and
    // sets the player running, every time it is pressed.
    void Close();
    // Replaces the page by the error page with the description (as text).
    void DidFailLoad(const core::string& description);

    bool IsShown() const { return m_Shown; }
    bool IsStatusBarShown() const { return m_StatusBarShown; }
    const core::string& GetURL() const { return m_URL; }
    // The page shown in place of the URL's after a failed load; empty otherwise.
    const core::string& GetPageHTML() const { return m_PageHTML; }

private:
    core::string m_URL;
    core::string m_PageHTML;
    bool m_Shown = false;
    bool m_StatusBarShown = false;
};
