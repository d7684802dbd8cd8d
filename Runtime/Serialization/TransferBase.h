#pragma once

// What every transfer visitor carries: its option flags and a user-data
// pointer that callers hand to the types being transferred.

#include <cstdint>

#include "Runtime/Serialization/TransferFlags.h"

class TransferBase
{
public:
    explicit TransferBase(uint32_t flags) : m_Flags(flags), m_UserData(nullptr) {}

    uint32_t GetFlags() const { return m_Flags; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    // Class versions live in type trees: the type-tree build and the
    // converting read keep them, the other kinds ignore them.
    void SetVersion(int16_t) {}

private:
    uint32_t m_Flags;
    void* m_UserData;
};
