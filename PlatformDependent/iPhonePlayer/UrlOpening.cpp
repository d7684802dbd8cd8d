/*
 * Opens URLs in two ways: through the desktop's own opener, with refusals and failures logged, or
 * in a window owned by WebViewController. The window reports back through two callbacks, one that
 * closes the controller and resumes the player, and one that replaces a failed page with an error
 * page.
 */
#include "PlatformDependent/iPhonePlayer/UrlOpening.h"

#include "Platform/Host/UrlOpener.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerPause.h"

bool OpenURLWithSystem(const core::string& url)
{
    switch (PlatformHost::OpenUrlWithDesktop(url.c_str()))
    {
        case PlatformHost::UrlOpenResult::kStarted:
            return true;
        case PlatformHost::UrlOpenResult::kRefusedScheme:
            ErrorString(core::string("OpenURL: \"") + url + "\" is not a URL; nothing is opened");
            return false;
        case PlatformHost::UrlOpenResult::kFailedToStart:
            ErrorString(core::string("OpenURL: the desktop's URL opener could not be started for ") + url);
            return false;
    }
    // Reached only for a result outside the three cases above.
    return false;
}

namespace
{
// The description as HTML text: markup in it is shown, not run.
core::string EscapeHTML(const core::string& text)
{
    core::string escaped;
    for (char c : text)
    {
        // Each input character is looked at once, so the ampersands written here are not escaped
        // again: "<b>" becomes "&lt;b&gt;".
        switch (c)
        {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}
}

// Both callbacks capture this, so the controller has to stay at its address while the window can
// call them.
WebViewController::WebViewController()
    : m_Window({.closed = [this] { Close(); },
                .loadFailed = [this](const std::string& description) {
                    DidFailLoad(core::string(description.c_str(), description.size()));
                }})
{
}

WebViewController::~WebViewController() = default;

void WebViewController::Load(const core::string& url)
{
    // A text that is no URL makes no request: the page stays empty.
    m_URL = PlatformHost::IsOpenableUrl(url.c_str()) ? url : core::string();
    m_PageHTML.clear();
    // If the window cannot be shown, nothing is loaded and the two flags keep their earlier
    // values.
    if (!m_Window.Show())
        return;
    m_Shown = true;
    m_StatusBarShown = true;
    if (!m_URL.empty())
        m_Window.LoadURL(std::string(m_URL.c_str(), m_URL.size()));
}

// Also runs when the window itself reports that it was closed, so the player resumes either way.
void WebViewController::Close()
{
    m_Window.Hide();
    m_Shown = false;
    m_StatusBarShown = false;
    SetPlayerPauseState(kPlayerRunning, true);
}

void WebViewController::DidFailLoad(const core::string& description)
{
    // The description is escaped before it goes between the tags. The failed URL stays in m_URL.
    m_PageHTML = core::string("<html><center><font size=+5 color='red'>An error occurred:<br>") + EscapeHTML(description)
        + "</font></center></html>";
    m_Window.LoadHTML(std::string(m_PageHTML.c_str(), m_PageHTML.size()));
}
