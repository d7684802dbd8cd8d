#pragma once

// The web request module as the tests start it: the background job queue,
// the manager, and a wait for a request's end that runs the main-thread jobs
// meanwhile (a request ends on a worker; its completions run on the main thread).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"
#include "Modules/FenraWebRequest/Public/FenraWebRequestManager.h"
#include "Modules/FenraWebRequest/Public/RestDownloader.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"

class WebRequestModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (GetBackgroundJobQueueIfExists() == nullptr)
            CreateBackgroundJobQueue();
        WebRequestModuleInitialize();
    }
    void TearDown() override { WebRequestModuleCleanup(); }

    // True once the request is done and its steps let it go; polls for at most a minute.
    static bool WaitUntilDone(FenraWebRequest& request)
    {
        for (int pass = 0; pass < 60000; ++pass)
        {
            GetBackgroundJobQueue().ExecuteMainThreadJobs();
            if (request.IsDone() && request.GetRefCount() == 1)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

// A REST body receiver that keeps the body; it reports nothing consumed,
// which the REST client's download adapter does not look at.
class RecordingRestDownloader : public FenraEngine::CloudWebService::RestDownloader
{
public:
    uint32_t OnReceiveData(const void* data, uint32_t length) override
    {
        body.append(static_cast<const char*>(data), length);
        return 0;
    }
    std::string body;
};
