#pragma once

#include <gtest/gtest.h>

#include <string>

// Collects what the log prints while it lives.
class CapturedLog
{
public:
    CapturedLog() { testing::internal::CaptureStdout(); }
    ~CapturedLog()
    {
        if (!m_Taken)
            testing::internal::GetCapturedStdout();
    }
    std::string Take()
    {
        m_Taken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool m_Taken = false;
};
