/*
 * Splits URL text into its parts, resolves a relative reference against a base and writes the
 * parts back as text. Both public parsers share Parse and differ only in whether a scheme is
 * required. Parsing lowers the case of scheme and host but leaves the other parts as written;
 * escaping happens only when text is produced by AbsoluteText, AbsolutePath or PathAndQuery.
 * Presence flags for authority, query and fragment are kept beside the texts, so an empty part can
 * be told from an absent one.
 */
#include "Runtime/Export/WebRequest/WebUri.h"

#include <cctype>
#include <vector>

namespace FenraEngine
{
namespace
{
// A scheme starts with a letter and continues with letters, digits, '+', '-' or '.', so "1a" is
// refused. The casts to unsigned char matter because the ctype functions are undefined for
// negative values.
bool IsSchemeText(const std::string& scheme)
{
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0])))
        return false;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// '%' is among the characters kept, so text that is already escaped, such as "%20", is not escaped
// twice.
bool KeepsUnescaped(unsigned char c)
{
    return c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
           c != '{' && c != '|' && c != '}';
}

// Works on bytes, so a space becomes "%20" and the UTF-8 pair C3 A9 becomes "%C3%A9".
std::string Escape(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text)
    {
        if (KeepsUnescaped(c))
            escaped += static_cast<char>(c);
        else
        {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

// RFC 3986 5.2.4.
std::string RemoveDotSegments(const std::string& path)
{
    // Holds the segments kept so far; "/a/./b/../c" leaves "a" and "c" and gives "/a/c".
    std::vector<std::string> output;
    size_t position = 0;
    const bool absolute = !path.empty() && path[0] == '/';
    bool trailingSlash = false;
    // The "<=" lets a path that ends in '/' produce one last empty segment, which preserves the
    // slash: "/a/" stays "/a/".
    while (position <= path.size())
    {
        size_t next = path.find('/', position);
        if (next == std::string::npos)
            next = path.size();
        const std::string segment = path.substr(position, next - position);
        trailingSlash = false;
        if (segment == "..")
        {
            // Going above the root is ignored, so "/../a" gives "/a".
            if (!output.empty())
                output.pop_back();
            trailingSlash = true;
        }
        else if (segment == ".")
            trailingSlash = true;
        else if (!(segment.empty() && position == 0 && absolute))
            output.push_back(segment);
        position = next + 1;
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < output.size(); ++i)
    {
        if (i != 0)
            result += '/';
        result += output[i];
    }
    // A path ending in "." or ".." names a directory, so "/a/b/.." becomes "/a/" and not "/a".
    if (trailingSlash && (result.empty() || result.back() != '/'))
        result += '/';
    return result;
}

// Replaces everything after the last '/' of the base path: base "/a/b" with reference "c" gives
// "/a/c".
std::string MergePaths(const WebUri& base, const std::string& reference)
{
    if (base.hasAuthority && base.path.empty())
        return "/" + reference;
    const size_t slash = base.path.rfind('/');
    return slash == std::string::npos ? reference : base.path.substr(0, slash + 1) + reference;
}

// Returns nothing for malformed text. Without requireScheme, text lacking a valid scheme is read
// as a relative reference.
std::optional<WebUri> Parse(const std::string& text, bool requireScheme)
{
    WebUri uri;
    size_t position = 0;
    const size_t colon = text.find(':');
    // A colon counts as the end of a scheme only before the first '/', '?' or '#', so "a/b:c" is a
    // path.
    const size_t firstDelimiter = text.find_first_of("/?#");
    if (colon != std::string::npos && (firstDelimiter == std::string::npos || colon < firstDelimiter) &&
        IsSchemeText(text.substr(0, colon)))
    {
        uri.scheme = Lower(text.substr(0, colon));
        position = colon + 1;
    }
    else if (requireScheme)
        return std::nullopt;
    // Control characters are refused anywhere in the text, including the path and query, which are
    // otherwise not validated.
    for (unsigned char c : text)
        if (c < 0x20)
            return std::nullopt;
    if (text.compare(position, 2, "//") == 0)
    {
        uri.hasAuthority = true;
        position += 2;
        // When no delimiter follows, find_first_of returns npos, and std::min turns that into the
        // end of the text.
        const size_t end = std::min(text.find_first_of("/?#", position), text.size());
        std::string authority = text.substr(position, end - position);
        // The last '@' separates the user info, so "a@b@host" has user info "a@b" and host "host".
        const size_t at = authority.rfind('@');
        if (at != std::string::npos)
        {
            uri.userInfo = authority.substr(0, at);
            authority = authority.substr(at + 1);
        }
        const size_t portColon = authority.rfind(':');
        if (portColon != std::string::npos && authority.find(']') == std::string::npos)
        {
            // The port is kept as text and must be all digits. An empty port, as in "host:", is
            // accepted, and DisplayText then leaves out the colon.
            uri.port = authority.substr(portColon + 1);
            authority = authority.substr(0, portColon);
            for (char c : uri.port)
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return std::nullopt;
        }
        uri.host = Lower(authority);
        if (uri.host.find(' ') != std::string::npos)
            return std::nullopt;
        if (uri.host.empty() && uri.scheme != "file" && !uri.scheme.empty())
            return std::nullopt;
        position = end;
    }
    const size_t pathEnd = std::min(text.find_first_of("?#", position), text.size());
    uri.path = text.substr(position, pathEnd - position);
    position = pathEnd;
    if (position < text.size() && text[position] == '?')
    {
        const size_t queryEnd = std::min(text.find('#', position), text.size());
        uri.hasQuery = true;
        uri.query = text.substr(position + 1, queryEnd - position - 1);
        position = queryEnd;
    }
    if (position < text.size() && text[position] == '#')
    {
        uri.hasFragment = true;
        uri.fragment = text.substr(position + 1);
    }
    if (uri.IsAbsolute() && uri.hasAuthority && uri.path.empty())
        uri.path = "/";
    return uri;
}
}

std::optional<WebUri> WebUri::ParseAbsolute(const std::string& text)
{
    return Parse(text, true);
}

std::optional<WebUri> WebUri::ParseReference(const std::string& text)
{
    return Parse(text, false);
}

WebUri WebUri::Resolve(const WebUri& reference) const
{
    if (reference.IsAbsolute())
    {
        WebUri target = reference;
        target.path = RemoveDotSegments(reference.path);
        return target;
    }
    WebUri target;
    target.scheme = scheme;
    // A reference with its own authority, such as "//other/p", takes only the scheme from the
    // base.
    if (reference.hasAuthority)
    {
        target.hasAuthority = true;
        target.userInfo = reference.userInfo;
        target.host = reference.host;
        target.port = reference.port;
        target.path = RemoveDotSegments(reference.path);
        target.hasQuery = reference.hasQuery;
        target.query = reference.query;
    }
    else
    {
        target.hasAuthority = hasAuthority;
        target.userInfo = userInfo;
        target.host = host;
        target.port = port;
        if (reference.path.empty())
        {
            target.path = path;
            // With an empty reference path the base query survives unless the reference brings its
            // own, even an empty one.
            target.hasQuery = reference.hasQuery || hasQuery;
            target.query = reference.hasQuery ? reference.query : query;
        }
        else
        {
            target.path = RemoveDotSegments(reference.path[0] == '/' ? reference.path : MergePaths(*this, reference.path));
            target.hasQuery = reference.hasQuery;
            target.query = reference.query;
        }
    }
    // The base fragment is never inherited.
    target.hasFragment = reference.hasFragment;
    target.fragment = reference.fragment;
    if (target.hasAuthority && target.path.empty())
        target.path = "/";
    return target;
}

// Exact comparison works on parsed URLs because Parse lowers the host's case. An empty host, as in
// a file URL, also counts as local.
bool WebUri::IsLoopback() const
{
    return host.empty() || host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

// Joins the parts without escaping. The flags decide on '?' and '#', so "a?" keeps its question
// mark although the query is empty.
std::string WebUri::DisplayText() const
{
    std::string text;
    if (!scheme.empty())
        text += scheme + ":";
    if (hasAuthority)
    {
        text += "//";
        if (!userInfo.empty())
            text += userInfo + "@";
        text += host;
        if (!port.empty())
            text += ":" + port;
    }
    text += path;
    if (hasQuery)
        text += "?" + query;
    if (hasFragment)
        text += "#" + fragment;
    return text;
}

std::string WebUri::AbsoluteText() const
{
    return Escape(DisplayText());
}

std::string WebUri::AbsolutePath() const
{
    return Escape(path);
}

// Leaves out the fragment; the joining '?' passes through Escape unchanged.
std::string WebUri::PathAndQuery() const
{
    return Escape(hasQuery ? path + "?" + query : path);
}
}
