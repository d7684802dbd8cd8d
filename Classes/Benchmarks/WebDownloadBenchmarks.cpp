// A 10 MB download from a server on the loopback address: a web request into
// its buffer download handler beside libcurl writing into a plain buffer, the
// same server and body for both. Goal: the request at least 0.8 times the
// plain transfer's speed (a ratio of at most 1.25).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Classes/WWWConnection.h"
#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"
#include "Modules/FenraWebRequest/Public/FenraWebRequestManager.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace
{
constexpr size_t kBodySize = 10 * 1024 * 1024;

// The server, the runtime and the web request module, started once.
LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* s_Server = [] {
        InitializeRuntime();
        CreateBackgroundJobQueue();
        WebRequestModuleInitialize();
        InstallWWWConnectionService();
        auto* server = new LoopbackHttpServer();
        static const std::string body(kBodySize, 'b');
        server->Route("/large", [](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.body = body;
            return response;
        });
        if (!server->Start())
            abort();
        return server;
    }();
    return *s_Server;
}

size_t AppendToBuffer(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<std::vector<char>*>(buffer)->insert(static_cast<std::vector<char>*>(buffer)->end(), data,
                                                    data + size * count);
    return size * count;
}

void BM_TenMegabyteDownloadIntoABufferHandler(benchmark::State& state)
{
    const std::string url = Server().Url("/large");
    uint64_t requestBytes = 0;
    size_t plainBytes = 0;
    RunBenchmarkPairInRealTime(
        state, kBodySize,
        [&] {
            FenraWebRequest* request = FenraWebRequest::Create();
            auto* handler = FENRA_NEW(DownloadHandlerBuffer, kMemWebRequest)();
            request->SetUrl(url.c_str());
            request->SetDownloadHandler(handler);
            request->BeginWebRequest();
            while (!request->IsDone() || request->GetRefCount() != 1)
                std::this_thread::yield();
            requestBytes = handler->GetDataLength();
            request->Release();
            handler->Release();
        },
        [&] {
            std::vector<char> buffer;
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToBuffer);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer);
            curl_easy_perform(curl);
            curl_easy_cleanup(curl);
            plainBytes = buffer.size();
        });
    if (requestBytes != kBodySize || plainBytes != kBodySize)
        state.SkipWithError("a download was cut short");
}
FENRA_BENCHMARK_PAIR(BM_TenMegabyteDownloadIntoABufferHandler)->UseRealTime();
}
