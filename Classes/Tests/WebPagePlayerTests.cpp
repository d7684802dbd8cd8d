// The web page view in the running player, in a window of its own on an Xvfb
// server: a local page loads, a click on the window's Close button (the
// display's own pointer) hides it and sets the paused player running, and a
// page that cannot be loaded is replaced by the error page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "Platform/Host/HostWindow.h"
#include "PlatformDependent/iPhonePlayer/UrlOpening.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/ScreenPointer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XvfbWindowing.h"

namespace
{
// GTK keeps its display for the process: the server outlives every test of the process.
const ScopedXvfb& ProcessXvfb()
{
    static const ScopedXvfb s_Xvfb;
    return s_Xvfb;
}

class WebPageWindowUnderXvfb : public testing::Test
{
protected:
    void SetUp() override
    {
        StartWindowingOnXvfb(ProcessXvfb());
        if (IsSkipped() || HasFatalFailure())
            return;
        SceneDocument scene;
        scene.AddGameObject("Empty", {});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Controller = std::make_unique<WebViewController>();
    }
    void TearDown() override
    {
        m_Controller.reset();
        m_Game.Stop();
        PlatformHost::StopHostWindowing();
        unsetenv("DISPLAY");
    }
    // Frames of the player until the condition holds; the web view's processes answer across processes, so a
    // bounded wait.
    bool RunFramesUntil(const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < 2000; ++frame)
        {
            if (condition())
                return true;
            m_Game.RunFrames(1);
            usleep(5000);
        }
        return condition();
    }

    GameTestScene m_Game;
    TemporaryFolder m_Folder;
    std::unique_ptr<WebViewController> m_Controller;
};

TEST_F(WebPageWindowUnderXvfb, ALocalPageLoadsAndTheCloseButtonHidesItAndSetsThePlayerRunning)
{
    const std::string page = m_Folder.Path() + "/course.html";
    std::ofstream(page) << "<html><head><title>Course map</title></head><body>Ridge line</body></html>";
    SetPlayerPauseState(kPlayerFullyPaused, true);

    m_Controller->Load(("file://" + page).c_str());
    ASSERT_TRUE(m_Controller->IsShown());
    const PlatformHost::WebPageWindow& window = m_Controller->Window();
    ASSERT_TRUE(RunFramesUntil([&] { return !window.IsLoading() && window.GetTitle() == "Course map"; }))
        << "loaded: " << window.GetURI() << " \"" << window.GetTitle() << "\"";
    EXPECT_EQ(window.GetURI(), "file://" + page);
    EXPECT_EQ(GetPlayerPause(), kPlayerFullyPaused) << "loading does not resume the player";

    int x = 0, y = 0;
    ASSERT_TRUE(RunFramesUntil([&] { return window.GetCloseButtonCentre(x, y); }));
    ScreenPointer pointer;
    ASSERT_TRUE(pointer.IsReady());
    pointer.SetLeftButtonAt(x, y, true);
    m_Game.RunFrames(1);
    pointer.SetLeftButtonAt(x, y, false);
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Controller->IsShown(); })) << "the click reached the Close button";
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);

    // Shown again, it can be closed again.
    m_Controller->Load(("file://" + page).c_str());
    EXPECT_TRUE(window.IsShown());
    SetPlayerPauseState(kPlayerFullyPaused, true);
    m_Controller->Close();
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
}

TEST_F(WebPageWindowUnderXvfb, APageThatCannotLoadIsReplacedByTheErrorPage)
{
    m_Controller->Load(("file://" + m_Folder.Path() + "/missing.html").c_str());
    ASSERT_TRUE(m_Controller->IsShown());
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Controller->GetPageHTML().empty(); })) << "the load failed";
    const std::string html(m_Controller->GetPageHTML().c_str());
    EXPECT_EQ(html.rfind("<html><center><font size=+5 color='red'>An error occurred:<br>", 0), 0u) << html;
    EXPECT_GT(html.size(), std::string("<html><center><font size=+5 color='red'>An error occurred:<br></font></center></html>").size())
        << "with the error's description";
    const PlatformHost::WebPageWindow& window = m_Controller->Window();
    EXPECT_TRUE(RunFramesUntil([&] { return !window.IsLoading() && window.GetURI() == "about:blank"; }))
        << "the error page is shown: " << window.GetURI();
    EXPECT_TRUE(window.IsShown()) << "the Close button stays usable";
}
}
