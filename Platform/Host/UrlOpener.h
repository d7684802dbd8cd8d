#pragma once

// Hands an address to the desktop's URL opener ("xdg-open"). Only http, https
// and mailto addresses are opened; the address is passed as one argument of the
// program, never through a shell.
namespace PlatformHost
{
enum class UrlOpenResult
{
    kStarted,
    // Not an http, https or mailto address (or null, or holding a control character).
    kRefusedScheme,
    // The opener program could not be started.
    kFailedToStart,
};

// Starts the opener for the URL and does not wait for it.
UrlOpenResult OpenUrlWithDesktop(const char* url);

// Whether the URL is a web address: "http://" or "https://" (any case)
// followed by at least one character, and no control characters.
bool IsWebAddress(const char* url);

// Whether the URL would be handed on: a web address, or "mailto:" (any case)
// followed by at least one character and no control characters.
bool IsOpenableUrl(const char* url);

// Whether some application declares itself the handler of the URL scheme
// ("x-scheme-handler/<scheme>" in the MimeType of a desktop entry under
// "applications" of the XDG data folders: $XDG_DATA_HOME, else
// ~/.local/share, then each of $XDG_DATA_DIRS, else /usr/local/share and /usr/share).
bool HasUrlSchemeHandler(const char* scheme);

// Replaces the opener program (searched on PATH unless it holds a '/');
// null returns to kDefaultUrlOpener.
void SetUrlOpenerProgram(const char* program);

inline constexpr const char* kDefaultUrlOpener = "xdg-open";
}
