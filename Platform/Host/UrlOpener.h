#pragma once

// Hands a URL to the desktop's URL opener ("xdg-open"), which opens it with
// the application that handles its scheme. Only a well-formed URL is handed
// on, as one argument of the program, never through a shell.
#include <string>

namespace PlatformHost
{
enum class UrlOpenResult
{
    kStarted,
    // Not a well-formed URL (see IsOpenableUrl).
    kRefusedScheme,
    // The opener program could not be started.
    kFailedToStart,
};

// Starts the opener for the URL and does not wait for it.
UrlOpenResult OpenUrlWithDesktop(const char* url);

// Whether the URL is a web address: "http://" or "https://" (any case)
// followed by at least one character, and no control characters.
bool IsWebAddress(const char* url);

// Whether the URL would be handed on: a scheme of two or more letters, digits,
// "+", "-" or "." (a letter first), a colon, then at least one character, and
// no control character anywhere (a path holds no colon before its
// first "/", and "C:" is a drive, so neither is a URL).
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

// Hands a message to the desktop's mail composer ("xdg-email --utf8"): the
// subject, the body and, when not empty, a file to attach, each one argument
// of the program. False when the program could not be started.
bool ComposeMailWithDesktop(const std::string& subject, const std::string& body, const std::string& attachment);
// Replaces the composer program as SetUrlOpenerProgram does; null returns to kDefaultMailComposer.
void SetMailComposerProgram(const char* program);

inline constexpr const char* kDefaultMailComposer = "xdg-email";
}
