/*
 * Parses version text from left to right with one cursor that ReadNumber moves past each run of
 * digits. ParseVersion resets the result, reads three numbers, then the release letter and the
 * revision. The first fault logs an error and ends the parse.
 */
#include "Runtime/Utilities/VersionNumber.h"

#include <cstdint>
#include <initializer_list>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
bool ReportUnexpected(const char* expected, char found)
{
    ErrorString(FormatString("Invalid version provided - %s or end of string expected, got %c", expected, found));
    return false;
}

// Reads a run of digits into field (the end of the text gives 0).
bool ReadNumber(const char*& at, const char* text, int32_t& field)
{
    // This is what makes short text work: for "4", minor and build both arrive here and become 0.
    if (*at == 0)
    {
        field = 0;
        return true;
    }
    if (*at < '0' || *at > '9')
        return ReportUnexpected("number digit(0 - 9)", *at);

    // Checked after every digit, the 64-bit value cannot overflow: at most 2147483647 * 10 + 9 is
    // formed before the test.
    int64_t value = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
    {
        value = value * 10 + (*at - '0');
        if (value > INT32_MAX)
        {
            ErrorString(FormatString("Invalid version provided - number too large in %s", text));
            return false;
        }
    }
    field = static_cast<int32_t>(value);
    return true;
}
}

bool ParseVersion(Version& out, const char* text)
{
    // Release type 0 equals kVersionAlpha, so after a failure that field says nothing about the
    // text.
    out = Version();
    const char* at = text;
    if (!ReadNumber(at, text, out.major))
        return false;

    for (int32_t* field : {&out.minor, &out.build})
    {
        if (*at != 0)
        {
            // A letter is accepted only after all three numbers: "4.7f3" fails here at the f.
            if (*at != '.')
                return ReportUnexpected("separator (.)", *at);
            ++at;
        }
        if (!ReadNumber(at, text, *field))
            return false;
    }

    switch (ToLowerASCII(*at))
    {
    case 0:
        out.releaseType = kVersionFinal;
        return true;
    case 'a':
        out.releaseType = kVersionAlpha;
        break;
    case 'b':
        out.releaseType = kVersionBeta;
        break;
    case 'f':
        out.releaseType = kVersionFinal;
        break;
    case 'p':
        out.releaseType = kVersionPatch;
        break;
    case 'x':
        out.releaseType = kVersionExperimental;
        return true;
    default:
        return ReportUnexpected("release type(a|b|f|p|x)", *at);
    }
    ++at;
    // A letter with nothing after it, as in "4.7.12f", gives revision 0.
    return ReadNumber(at, text, out.revision);
}
