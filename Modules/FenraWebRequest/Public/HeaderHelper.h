#pragma once

// Request headers, response records and the rules for which request headers
// a script may set.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"

// Header entries in insertion order. Names keep the letter case they were
// first set with; lookups ignore ASCII case.
class HeaderHelper
{
public:
    struct Entry
    {
        core::string name{kMemWebRequest};
        core::string value{kMemWebRequest};
    };

    HeaderHelper() : m_Headers(kMemWebRequest) {}

    // The value of the entry named so (ASCII case ignored), or null.
    const core::string* Find(const char* name) const;
    // An existing entry gets the value (replace) or "," and the value appended
    // (no replace); otherwise a new entry is appended.
    void SetHeader(const char* name, const char* value, bool replace);
    // SetHeader after the checks a script's header passes; an error code.
    int32_t SetValidatedHeader(const char* name, const char* value, bool replace);

    static bool IsValidHeaderName(const char* name);
    static bool IsValidHeaderValue(const char* value, bool allowComments);
    static bool HeaderAllowsComments(const char* name);

    const dynamic_array<Entry>& Entries() const { return m_Headers; }
    size_t Count() const { return m_Headers.size(); }
    void Clear() { m_Headers.clear(); }

private:
    dynamic_array<Entry> m_Headers;
};

// One response: its status code and headers. The request's steps set the
// code on their thread while a script may read it on the main thread.
class StatusHelper
{
public:
    virtual ~StatusHelper() = default;
    virtual int64_t GetStatusCode() const { return m_StatusCode.load(std::memory_order_acquire); }
    virtual int32_t SetStatusCode(int64_t code)
    {
        m_StatusCode.store(code, std::memory_order_release);
        return 0;
    }
    // 400 or more.
    virtual bool IsErrorStatus() const { return GetStatusCode() >= 400; }
    // False for a redirect and for 100 and 101 (true with no response yet).
    virtual bool IsFinalStatus() const;
    // 300 to 308 but 304 and 306.
    virtual bool IsRedirectStatus() const { return IsRedirectCode(GetStatusCode()); }

    static bool IsRedirectCode(int64_t code) { return code >= 300 && code <= 308 && code != 304 && code != 306; }

    HeaderHelper& Headers() { return m_Headers; }
    const HeaderHelper& Headers() const { return m_Headers; }

private:
    std::atomic<int64_t> m_StatusCode{0};
    HeaderHelper m_Headers;
};

// The records of one request in the order the responses arrived. Records are
// added on the request's thread and read on the main thread.
class ResponseHelper
{
public:
    ResponseHelper() : m_Responses(kMemWebRequest) {}
    ~ResponseHelper();
    ResponseHelper(const ResponseHelper&) = delete;
    ResponseHelper& operator=(const ResponseHelper&) = delete;

    // A new record with status 0 and no headers.
    StatusHelper& AddResponse();
    size_t Count() const;
    // Null when there is none.
    StatusHelper* Last() const;
    StatusHelper* At(size_t index) const;

private:
    mutable Mutex m_Lock;
    // Records live in blocks of their own, so a pointer to one stays valid while more arrive.
    dynamic_array<StatusHelper*> m_Responses;
};
