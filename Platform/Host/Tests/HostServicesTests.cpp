/*
 * Exercises the host services against the real system where it can: a shell script stands in for
 * the URL opener, fontconfig answers from the installed fonts, and locale variables are set and
 * put back. The touch tests inject events for small local view types and then call
 * AcceptPendingInput, since nothing is delivered before that call. Several tests change state of
 * the whole process (the opener program, the environment) and must undo it before they end, or
 * later tests would see it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Host/HostFacts.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/PlatformSemaphore.h"
#include "Platform/Host/SystemFonts.h"
#include "Platform/Host/UrlOpener.h"

namespace
{
namespace fs = std::filesystem;

// Every well-formed URL goes to the desktop, whatever its scheme; paths, drives, options and broken text do not.
TEST(UrlOpener, AcceptsEveryWellFormedUrl)
{
    struct Case
    {
        const char* url;
        bool openable;
    };
    // The refusals each break one rule: "mailto:" has nothing after the colon, "dir/a:b" has a '/'
    // in the part before it, "C:\\saves" has a scheme of one letter, "2x:y" starts with a digit
    // and ":b" has no scheme. A space is accepted, a line break is not.
    const Case cases[] = {
        {"https://example.org/a?b=c", true},
        {"HTTP://example.org", true},
        {"mailto:rider@example.org", true},
        {"file:///home/rider/run.png", true},
        {"fenra+ride.2-x:goal/3", true},
        {"mailto:", false},
        {"https://example.org/\nsecond", false},
        {"https://example.org/a b", true},
        {"runs/first.input", false},
        {"dir/a:b", false},
        {"C:\\saves", false},
        {"-frames", false},
        {":b", false},
        {"2x:y", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformHost::IsOpenableUrl(c.url), c.openable) << (c.url ? c.url : "(null)");
    EXPECT_FALSE(PlatformHost::IsWebAddress("mailto:rider@example.org")) << "a mail address is no page to show";
    // Without a colon the text is refused before any program is started, so this line opens
    // nothing on the desktop.
    EXPECT_EQ(PlatformHost::OpenUrlWithDesktop("not a url"), PlatformHost::UrlOpenResult::kRefusedScheme);
}

// A fake opener records how many arguments it got and the first one, so
// that a URL with spaces and shell characters shows up as one argument.
TEST(UrlOpener, PassesTheUrlAsOneArgumentWithoutAShell)
{
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("fenra-opener-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path script = folder / "fake-opener";
    const fs::path record = folder / "record";
    {
        std::ofstream out(script);
        // The script writes its record under a temporary name and renames it at the end. The loop
        // below waits only for the record to exist, so writing it in place could let the test read
        // a file that is still empty or half written.
        out << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '" << record.string()
            << ".tmp' '" << record.string() << "'\n";
    }
    // A newly written file is not executable, and without this the script could not be started.
    fs::permissions(script, fs::perms::owner_all);
    PlatformHost::SetUrlOpenerProgram(script.c_str());

    const char* url = "https://example.org/a b;touch x$(id)&c='d'";
    ASSERT_EQ(PlatformHost::OpenUrlWithDesktop(url), PlatformHost::UrlOpenResult::kStarted);
    // OpenUrlWithDesktop returns without waiting for the script, so the test polls for its record,
    // for at most 500 x 10 ms = 5 seconds of sleep.
    for (int attempt = 0; attempt < 500 && !fs::exists(record); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(fs::exists(folder / "x"));

    // The path holds a '/', so it is started directly and not searched on PATH; the failure comes
    // from the file not being there.
    PlatformHost::SetUrlOpenerProgram((folder / "missing").c_str());
    EXPECT_EQ(PlatformHost::OpenUrlWithDesktop("https://example.org"), PlatformHost::UrlOpenResult::kFailedToStart);
    // The opener program is shared by the whole process, so the default is put back before the
    // script is deleted.
    PlatformHost::SetUrlOpenerProgram(nullptr);
    fs::remove_all(folder);
}

TEST(PlatformSemaphore, ResetDropsPendingSignals)
{
    PlatformSemaphore semaphore;
    semaphore.Create();
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    EXPECT_FALSE(semaphore.TryWaitForSignal()) << "both banked units are gone";
    // Only units signalled after the reset count, and a reset of an empty semaphore changes nothing.
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWaitForSignal());
    EXPECT_FALSE(semaphore.TryWaitForSignal());
    semaphore.Reset();
    semaphore.Signal();
    // This returns at once because one unit is banked. Had the reset of the empty semaphore pushed
    // its count below zero, the test would hang here.
    semaphore.WaitForSignal();
    EXPECT_FALSE(semaphore.TryWaitForSignal());
    semaphore.Destroy();
}

TEST(SystemFonts, KeepsTheFamilyAskedAndReportsTheFaceFound)
{
    PlatformHost::SystemFontMatch match;
    ASSERT_TRUE(PlatformHost::FindInstalledFont("DejaVu Serif", true, true, match));
    EXPECT_STREQ(match.familyName, "DejaVu Serif");
    EXPECT_TRUE(match.bold);
    EXPECT_TRUE(match.italic);
    EXPECT_TRUE(fs::exists(match.filePath)) << match.filePath;
    EXPECT_NE(match.styleName[0], '\0');

    ASSERT_TRUE(PlatformHost::FindInstalledFont("DejaVu Serif", false, false, match));
    EXPECT_FALSE(match.bold);
    EXPECT_FALSE(match.italic);

    // The same match object still holds the result of the lookup before, so the empty strings
    // below show that a failed lookup clears it.
    EXPECT_FALSE(PlatformHost::FindInstalledFont("No Such Family 4711", false, false, match));
    EXPECT_EQ(match.familyName[0], '\0');
    EXPECT_EQ(match.filePath[0], '\0');
}
}

TEST(HostTouchFeed, InjectedTouchEventsWaitForAcceptanceAndDieWithTheirView)
{
    // Counts touches over all deliveries, so a repeated delivery would show as a higher number.
    struct CountingView : PlatformHost::HostView
    {
        CountingView() : HostView(10.0, 10.0) {}
        void touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet&) override
        {
            received += static_cast<int>(touches.size());
        }
        int received = 0;
    };
    CountingView kept;
    PlatformHost::TouchSet touches{std::make_shared<PlatformHost::HostTouch>()};
    PlatformHost::InjectTouchEvent(&kept, touches, touches);
    {
        // This view is destroyed while its event is still pending. The event has to be dropped
        // with it, or AcceptPendingInput would call into an object that no longer exists.
        CountingView gone;
        PlatformHost::InjectTouchEvent(&gone, touches, touches);
    }
    EXPECT_EQ(kept.received, 0);
    PlatformHost::AcceptPendingInput();
    EXPECT_EQ(kept.received, 1);
    // The first call used up the event, so a second one must leave the count at 1.
    PlatformHost::AcceptPendingInput();
    EXPECT_EQ(kept.received, 1);
}

// A touch that begins and ends before the feed is accepted (a click between two frames) is delivered as both
// events, each with its own phase and place; the object ends as the last event left it.
TEST(HostTouchFeed, EachEventIsDeliveredWithTheTouchAsItWasInjected)
{
    struct RecordingView : PlatformHost::HostView
    {
        RecordingView() : HostView(10.0, 10.0) {}
        void touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet&) override
        {
            // Copies phase and place at the moment of delivery. Keeping the pointer instead would
            // show the final state for both events, since they share one touch object.
            for (const auto& touch : touches)
                seen.push_back({touch->phase, touch->x});
        }
        std::vector<std::pair<int, double>> seen;
    };
    RecordingView view;
    auto touch = std::make_shared<PlatformHost::HostTouch>();
    const PlatformHost::TouchSet touches{touch};
    // The phase is left as constructed, which the expectation below takes to be kBegan.
    touch->x = 3.0;
    PlatformHost::InjectTouchEvent(&view, touches, touches);
    touch->phase = PlatformHost::HostTouch::kEnded;
    touch->x = 4.0;
    PlatformHost::InjectTouchEvent(&view, touches, touches);
    PlatformHost::AcceptPendingInput();
    EXPECT_EQ(view.seen, (std::vector<std::pair<int, double>>{{PlatformHost::HostTouch::kBegan, 3.0},
                                                             {PlatformHost::HostTouch::kEnded, 4.0}}));
    EXPECT_EQ(touch->phase, PlatformHost::HostTouch::kEnded);
}

// A touch belongs to the front-most view that takes it where it begins, in depth, else to the root; it keeps
// that view for its life while the view stays in the tree, and falls back to the root once it left.
TEST(HostTouchFeed, ATouchBelongsToTheFrontMostViewTakingItWhereItBegins)
{
    // Takes any point at or to the right of its left edge, whatever its height, so one x value
    // selects which views compete for a touch.
    struct TakingView : PlatformHost::HostView
    {
        explicit TakingView(double left) : HostView(0.0, 0.0), left(left) {}
        bool takesTouchAt(double x, double) const override { return x >= left; }
        double left;
    };
    PlatformHost::HostView root(100.0, 100.0), plain(100.0, 100.0);
    TakingView back(50.0), front(80.0), nested(90.0);
    root.addSubview(&back);
    root.addSubview(&plain);
    root.addSubview(&front);
    front.addSubview(&nested);
    PlatformHost::HostTouch touch;
    // At 60 only back takes the touch, and plain, which lies above it but takes none, does not
    // block it. At 85 both back and front take it and front wins as the later sibling. At 95
    // nested wins over its parent front. At 10 no view takes it, so it goes to the root.
    const struct
    {
        double x;
        const PlatformHost::HostView* target;
    } cases[] = {{10.0, &root}, {60.0, &back}, {85.0, &front}, {95.0, &nested}};
    for (const auto& c : cases)
    {
        touch.x = c.x;
        EXPECT_EQ(root.touchTargetFor(touch), c.target) << c.x;
    }
    touch.view = &back;
    touch.phase = PlatformHost::HostTouch::kMoved;
    // 10 lies outside back, whose left edge is 50, so a fresh search would give the root; only the
    // view stored in the touch can lead to back.
    touch.x = 10.0;
    EXPECT_EQ(root.touchTargetFor(touch), &back) << "a moving touch keeps its view wherever it goes";
    back.removeFromSuperview();
    EXPECT_EQ(root.touchTargetFor(touch), &root);
}

TEST(HostFacts, TheLanguageCodeComesFromTheFirstLocaleVariableAndCNamesNone)
{
    // An empty LC_ALL counts as not set, so "pt_BR@euro" from LANG decides and gives "pt-BR"
    // without its modifier. "C.UTF-8" is set and ends the search, so "de_DE" behind it is not used
    // and the answer is null.
    struct Case
    {
        const char* lcAll;
        const char* lang;
        const char* code;
    } cases[] = {
        {"fr_FR.UTF-8", "de_DE", "fr-FR"}, {"", "pt_BR@euro", "pt-BR"}, {"C.UTF-8", "de_DE", nullptr},
        {"POSIX", nullptr, nullptr},      {nullptr, "C", nullptr},       {nullptr, nullptr, nullptr},
    };
    const char* savedAll = std::getenv("LC_ALL");
    const char* savedLang = std::getenv("LANG");
    // The values are copied because setenv and unsetenv may invalidate the pointers getenv
    // returned.
    const std::string all = savedAll ? savedAll : "", lang = savedLang ? savedLang : "";
    const auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    // LC_MESSAGES ranks between LC_ALL and LANG, so a value from the surrounding environment would
    // override the LANG of the cases.
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases)
    {
        set("LC_ALL", c.lcAll);
        set("LANG", c.lang);
        const char* code = PlatformHost::GetHostLanguageCode();
        if (c.code == nullptr)
            EXPECT_EQ(code, nullptr) << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
        else
            EXPECT_STREQ(code, c.code);
    }
    set("LC_ALL", savedAll ? all.c_str() : nullptr);
    set("LANG", savedLang ? lang.c_str() : nullptr);
}
