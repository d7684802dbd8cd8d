// An input script's frame of N touch lines read and fed into the touch table:
// 100 fingers go down, then move in turn. The time grows linearly with N (the
// reported complexity is O(N)).
#include <benchmark/benchmark.h>

#include <string>

#include "Classes/InputScript.h"
#include "Classes/TouchInput.h"
#include "Platform/Host/HostView.h"

namespace
{
// A view whose touch events fold into the touch table, as the engine view's do.
class TouchTableView : public PlatformHost::HostView
{
public:
    TouchTableView() : HostView(1280.0, 720.0) {}
    void touchesChanged(const PlatformHost::TouchSet& touches, const PlatformHost::TouchSet& allTouches) override
    {
        UpdateTouchTable(touches, allTouches);
    }
};

std::string FrameOfTouchLines(int count)
{
    constexpr int kHeldFingers = 100;
    std::string text;
    for (int finger = 0; finger < kHeldFingers && finger < count; ++finger)
        text += "1 touch began " + std::to_string(finger) + " 10 20\n";
    for (int line = kHeldFingers; line < count; ++line)
        text += "1 touch moved " + std::to_string(line % kHeldFingers) + " 30 " + std::to_string(line % 700) + "\n";
    return text;
}

void BM_InputScriptFrameOfTouchLines(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = FrameOfTouchLines(count);
    TouchTableView view;
    for (auto _ : state)
    {
        ResetTouchTable();
        InputScript script;
        std::string error;
        if (!script.Parse(text, error))
            return state.SkipWithError(error.c_str());
        script.FeedFrame(1, &view);
        PlatformHost::AcceptPendingInput();
        BuildTouchSnapshot();
    }
    state.SetComplexityN(count);
    ResetTouchTable();
}
BENCHMARK(BM_InputScriptFrameOfTouchLines)->RangeMultiplier(4)->Range(1250, 20000)->Complexity(benchmark::oN);
}
