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

void WebViewController::Load(const core::string& url)
{
    // A text that is no web address makes no request: the page stays empty.
    m_URL = PlatformHost::IsWebAddress(url.c_str()) ? url : core::string();
    m_PageHTML.clear();
    m_Shown = true;
    m_StatusBarShown = true;
}

void WebViewController::Close()
{
    m_Shown = false;
    m_StatusBarShown = false;
    SetPlayerPauseState(kPlayerRunning, true);
}

void WebViewController::DidFailLoad(const core::string& description)
{
    m_PageHTML = core::string("<html><center><font size=+5 color='red'>An error occurred:<br>") + EscapeHTML(description)
        + "</font></center></html>";
}
