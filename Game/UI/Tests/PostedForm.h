/*
 * Splits the body at each '&' and each piece at its first '=', and decodes the two halves only
 * afterwards, so an encoded '&' or '=' inside a value cannot split it.
 */
#pragma once

// The (name, value) pairs of a posted form's URL-encoded body, in order.

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Export/WebRequest/WebForm.h"

namespace posted_form
{
inline std::vector<std::pair<std::string, std::string>> FormFields(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    // For "a=1&b=2", size 7, start goes 0, 4, 8 and the loop ends.
    for (size_t start = 0; start <= body.size();)
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        fields.emplace_back(FenraEngine::WebTranscoder::URLDecodeText(pair.substr(0, equals)),
                            FenraEngine::WebTranscoder::URLDecodeText(pair.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}
}
