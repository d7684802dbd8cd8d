// Web requests through the managed API in the running player: a probe
// script's coroutine sends each request, yields its operation and records
// what the request reports, against an HTTP server on the loopback address;
// the real start-up and application loop run the frames on the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Modules/FenraWebRequest/Public/FenraWebRequest.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/WebRequest/FenraWebRequest.h"
#include "Runtime/Export/WebRequest/WebDownload.h"
#include "Runtime/Export/WebRequest/WebForm.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

namespace web_request_player_test
{
namespace
{
using FenraEngine::Networking::DownloadHandlerBuffer;
using FenraEngine::Networking::FenraWebRequest;
using FenraEngine::Networking::UploadHandlerRaw;

orrery::String* Text(const std::string& text)
{
    return orrery::String::New(text.c_str(), text.size());
}

std::string BytesText(orrery::ArrayOf<uint8_t>* bytes)
{
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->GetLength())) : "";
}

// One request of the probe: how it is made, and an optional step while it runs.
struct PlannedRequest
{
    std::function<FenraWebRequest*()> make;
    // Called each frame while the request runs; true when it aborted the request.
    std::function<bool(FenraWebRequest*)> whileRunning;
};

std::vector<PlannedRequest> s_Plan;
std::vector<std::string> s_Results;
bool s_Finished = false;

// What a finished request reports, in one line.
std::string Describe(FenraWebRequest* request)
{
    orrery::String* error = request->get_error();
    std::string line = std::to_string(request->get_responseCode());
    line += request->get_isDone() ? " done" : " running";
    line += request->get_isNetworkError() ? " network-error" : "";
    line += request->get_isHttpError() ? " http-error" : "";
    line += " [" + (error != nullptr ? error->ToUtf8() : std::string("none")) + "]";
    if (request->get_downloadHandler() != nullptr)
        line += " " + BytesText(request->get_downloadHandler()->get_data());
    return line;
}

class WebProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start() { StartCoroutine(Run()); }

    orrery::Enumerator Run()
    {
        for (PlannedRequest& planned : s_Plan)
        {
            FenraWebRequest* request = planned.make();
            if (planned.whileRunning)
            {
                request->SendWebRequest();
                while (!request->get_isDone())
                {
                    planned.whileRunning(request);
                    co_yield nullptr;
                }
            }
            else
            {
                auto* operation = request->SendWebRequest();
                co_yield operation;
                if (operation->get_webRequest() != request || !operation->get_isDone())
                    s_Results.push_back("operation not done");
            }
            s_Results.push_back(Describe(request));
            request->Dispose();
        }
        s_Finished = true;
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(WebProbe, Start)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "WebProbe", ORRERY_CLASS(WebProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"WebRequestPlayerTests", kClasses};

FenraWebRequest* Request(const std::string& url, const char* method)
{
    auto* download = orrery::New<DownloadHandlerBuffer>();
    download->Construct();
    auto* request = orrery::New<FenraWebRequest>();
    request->Construct(Text(url), orrery::String::New(method), download, nullptr);
    return request;
}

class WebRequestPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Plan.clear();
        s_Results.clear();
        s_Finished = false;
        ASSERT_TRUE(m_Server.Start());
        m_Server.Route("/text", [](const LoopbackHttpRequest& request) {
            LoopbackHttpResponse response;
            response.body = request.method == "HEAD" ? "unsent" : "hello from " + request.method;
            return response;
        });
        m_Server.Route("/echo", [](const LoopbackHttpRequest& request) {
            LoopbackHttpResponse response;
            response.status = 201;
            response.body = request.method + " " + request.Header("Content-Type") + " " + request.body;
            return response;
        });
        m_Server.Route("/old", [](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.status = 302;
            response.headers = {{"Location", "/text"}};
            response.body = "moved";
            return response;
        });
        m_Server.Route("/see-other", [](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.status = 303;
            response.headers = {{"Location", "echo"}};
            return response;
        });
        m_Server.Route("/to-file", [this](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.status = 302;
            response.headers = {{"Location", "file://" + m_Secret}};
            return response;
        });
        m_Server.Route("/slow", [](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.body = std::string(1 << 20, 's');
            response.stallAfterBytes = 1000;
            return response;
        });
        std::ofstream(m_Secret) << "local secret";
    }
    void TearDown() override { m_Server.Stop(); }

    // Plays the scene until the probe went through its plan.
    void Play()
    {
        SceneDocument scene;
        scene.AddGameObject("Probe", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                          "m_Script": "WebRequestPlayerTests.dll:WebProbe"}})"});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        for (int frame = 0; frame < 20000 && !s_Finished; ++frame)
        {
            m_Game.RunFrames(1);
            // The transfers run on real threads while the frames run on the virtual clock.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(s_Finished) << "the probe did not finish its requests";
        m_Game.Stop();
    }

    LoopbackHttpServer m_Server;
    TemporaryFolder m_Folder;
    std::string m_Secret = m_Folder / "secret.txt";
    GameTestScene m_Game{{"WebRequestPlayerTests.dll"}};
};

TEST_F(WebRequestPlayerTest, GetPostOfAFormPutAndHeadGiveTheServersStatusAndBodies)
{
    const std::string payload = [] {
        std::string bytes(256 * 1024, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 31 % 251);
        return bytes;
    }();
    s_Plan = {
        {[this] { return FenraWebRequest::Get(Text(m_Server.Url("/text"))); }, nullptr},
        {[this] {
             auto* form = orrery::New<FenraEngine::WebForm>();
             form->Construct();
             form->AddField(Text("name"), Text("Ann Lee"));
             form->AddField(Text("note"), Text("caf\xC3\xA9 & more"));
             return FenraWebRequest::Post(Text(m_Server.Url("/echo")), form);
         },
         nullptr},
        {[this, &payload] {
             FenraWebRequest* request = Request(m_Server.Url("/echo"), "put");
             auto* bytes = orrery::ArrayOf<uint8_t>::New(int32_t(payload.size()));
             std::memcpy(bytes->Data(), payload.data(), payload.size());
             auto* upload = orrery::New<UploadHandlerRaw>();
             upload->Construct(bytes);
             request->set_uploadHandler(upload);
             request->SetRequestHeader(Text("Content-Type"), Text("application/x-test"));
             return request;
         },
         nullptr},
        {[this] { return Request(m_Server.Url("/text"), "HEAD"); }, nullptr},
    };
    Play();
    ASSERT_EQ(s_Results.size(), 4u);
    EXPECT_EQ(s_Results[0], "200 done [none] hello from GET");
    EXPECT_EQ(s_Results[1], "201 done [none] POST application/x-www-form-urlencoded name=Ann+Lee&note=caf%c3%a9+%26+more");
    EXPECT_EQ(s_Results[2].substr(0, 38), "201 done [none] PUT application/x-test");
    EXPECT_EQ(s_Results[3], "200 done [none] ");
    const std::vector<LoopbackHttpRequest> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].Header("X-Fenra-Version"), "7.4.10d1");
    EXPECT_TRUE(seen[2].body == payload) << "the upload arrives whole: " << seen[2].body.size() << " bytes";
    EXPECT_EQ(seen[3].method, "HEAD");
}

TEST_F(WebRequestPlayerTest, RedirectsAreFollowedAndARedirectToAFileIsRefused)
{
    s_Plan = {
        {[this] { return FenraWebRequest::Get(Text(m_Server.Url("/old"))); }, nullptr},
        {[this] {
             FenraWebRequest* request = Request(m_Server.Url("/see-other"), "POST");
             auto* upload = orrery::New<UploadHandlerRaw>();
             upload->Construct(FenraEngine::WebTranscoder::URLEncode(orrery::ArrayOf<uint8_t>::New(3)));
             request->set_uploadHandler(upload);
             return request;
         },
         nullptr},
        {[this] { return FenraWebRequest::Get(Text(m_Server.Url("/to-file"))); }, nullptr},
    };
    Play();
    ASSERT_EQ(s_Results.size(), 3u);
    EXPECT_EQ(s_Results[0], "200 done [none] hello from GET");
    EXPECT_EQ(s_Results[1], "201 done [none] GET application/octet-stream ") << "a 303 is followed with a GET and no body";
    EXPECT_EQ(s_Results[2].find("local secret"), std::string::npos);
    EXPECT_EQ(s_Results[2].substr(0, 36), "0 done network-error [Unknown Error]");
    const std::vector<LoopbackHttpRequest> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].path, "/text");
    EXPECT_EQ(seen[2].method, "POST");
    EXPECT_EQ(seen[3].path, "/echo");
    EXPECT_TRUE(seen[3].body.empty());
}

TEST_F(WebRequestPlayerTest, A404IsAnHttpErrorARefusedConnectionANetworkErrorAndAnAbortEndsTheBody)
{
    s_Plan = {
        {[this] { return FenraWebRequest::Get(Text(m_Server.Url("/missing"))); }, nullptr},
        {[] { return FenraWebRequest::Get(Text("http://127.0.0.1:1/")); }, nullptr},
        {[this] { return FenraWebRequest::Get(Text(m_Server.Url("/slow"))); },
         [](FenraWebRequest* request) {
             // Aborted once the first bytes of the body are in.
             if (static_cast<::FenraWebRequest*>(request->m_Ptr)->GetDownloadedBytes() < 1000)
                 return false;
             request->Abort();
             return true;
         }},
    };
    Play();
    ASSERT_EQ(s_Results.size(), 3u);
    EXPECT_EQ(s_Results[0], "404 done http-error [Generic/unknown HTTP error] no such path");
    EXPECT_EQ(s_Results[1], "0 done network-error [Cannot connect to destination host] ");
    EXPECT_EQ(s_Results[2].substr(0, 40), "200 done network-error [Request aborted]");
}
}
}
