#include "Modules/FenraWebRequest/Public/HeaderHelper.h"

#include <cstring>
#include <strings.h>

namespace
{
constexpr const char* kReservedHeaderNames[] = {
    "Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method", "Connection",
    "Content-Length", "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer", "TE", "Trailer",
    "Transfer-Encoding", "Upgrade", "Via", "X-Fenra-Version",
};

bool StartsWithIgnoringCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsHeaderSeparator(char c)
{
    return std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr;
}
}

const core::string* HeaderHelper::Find(const char* name) const
{
    for (const Entry& entry : m_Headers)
        if (strcasecmp(entry.name.c_str(), name) == 0)
            return &entry.value;
    return nullptr;
}

void HeaderHelper::SetHeader(const char* name, const char* value, bool replace)
{
    for (Entry& entry : m_Headers)
    {
        if (strcasecmp(entry.name.c_str(), name) != 0)
            continue;
        if (replace)
            entry.value.assign(value);
        else
        {
            entry.value.append(",");
            entry.value.append(value);
        }
        return;
    }
    Entry& entry = m_Headers.emplace_back();
    entry.name.assign(name);
    entry.value.assign(value);
}

int32_t HeaderHelper::SetValidatedHeader(const char* name, const char* value, bool replace)
{
    if (name[0] == '\0' || !IsValidHeaderName(name))
        return 32;
    if (!IsValidHeaderValue(value, HeaderAllowsComments(name)))
        return 33;
    if (StartsWithIgnoringCase(name, "sec-") || StartsWithIgnoringCase(name, "proxy-"))
        return 34;
    for (const char* reserved : kReservedHeaderNames)
        if (std::strcmp(name, reserved) == 0)
            return 34;
    SetHeader(name, value, replace);
    return 0;
}

bool HeaderHelper::IsValidHeaderName(const char* name)
{
    for (const char* p = name; *p != '\0'; ++p)
    {
        const signed char c = static_cast<signed char>(*p);
        if (c < 0x21 || c > 0x7E || IsHeaderSeparator(c))
            return false;
    }
    return true;
}

bool HeaderHelper::IsValidHeaderValue(const char* value, bool allowComments)
{
    bool inQuotes = false;
    int depth = 0;
    const size_t length = std::strlen(value);
    for (size_t i = 0; i < length; ++i)
    {
        const signed char c = static_cast<signed char>(value[i]);
        if (c == '"')
        {
            inQuotes = !inQuotes;
            continue;
        }
        if (c == '\\')
        {
            if (!inQuotes)
                return false;
            ++i;
            continue;
        }
        if (c == '\r')
        {
            if (i + 2 >= length || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
            continue;
        }
        if (!inQuotes && c == '(')
        {
            if (!allowComments)
                return false;
            ++depth;
            continue;
        }
        if (!inQuotes && c == ')')
        {
            if (--depth < 0)
                return false;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return depth == 0 && !inQuotes;
}

bool HeaderHelper::HeaderAllowsComments(const char* name)
{
    return strcasecmp(name, "Accept-Encoding") != 0 && strcasecmp(name, "Accept-Language") != 0 &&
           strcasecmp(name, "From") != 0;
}

bool StatusHelper::IsFinalStatus() const
{
    const int64_t code = GetStatusCode();
    return !IsRedirectStatus() && code != 100 && code != 101;
}

ResponseHelper::~ResponseHelper()
{
    for (StatusHelper* record : m_Responses)
        FENRA_DELETE(record, kMemWebRequest);
}

StatusHelper& ResponseHelper::AddResponse()
{
    StatusHelper* record = FENRA_NEW(StatusHelper, kMemWebRequest)();
    Mutex::AutoLock lock(m_Lock);
    m_Responses.push_back(record);
    return *record;
}

size_t ResponseHelper::Count() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Responses.size();
}

StatusHelper* ResponseHelper::Last() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Responses.empty() ? nullptr : m_Responses.back();
}

StatusHelper* ResponseHelper::At(size_t index) const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Responses[index];
}
