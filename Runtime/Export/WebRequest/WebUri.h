#pragma once

// The URI references the managed web request API parses and resolves
// (generic syntax: scheme, authority, path, query, fragment), the part of the
// runtime's URI class that URL building and redirects need.

#include <optional>
#include <string>

namespace FenraEngine
{
struct WebUri
{
    std::string scheme;  // lower case; empty for a relative reference
    bool hasAuthority = false;
    std::string userInfo;
    std::string host;  // lower case
    std::string port;
    std::string path;
    bool hasQuery = false;
    std::string query;
    bool hasFragment = false;
    std::string fragment;

    // An absolute URI (scheme first); none when the text is not one.
    static std::optional<WebUri> ParseAbsolute(const std::string& text);
    // A reference, absolute or relative; none for a malformed one.
    static std::optional<WebUri> ParseReference(const std::string& text);
    // The reference resolved against this absolute base.
    WebUri Resolve(const WebUri& reference) const;

    bool IsAbsolute() const { return !scheme.empty(); }
    bool IsLoopback() const;
    // The text with characters outside the URI set percent-escaped.
    std::string AbsoluteText() const;
    // The text as composed, nothing escaped.
    std::string DisplayText() const;
    // The path, escaped as in AbsoluteText.
    std::string AbsolutePath() const;
    std::string PathAndQuery() const;
};
}
