// A panel's rebuild beside the same quads written straight into one mesh,
// and a player frame over an unchanged interface, in the running player.
//
// The panel holds 100 labels ("Score 1234") and 100 sliced sprites; its
// rebuild lays out every label again, cuts every sprite, and copies the quads
// into its two draw calls' meshes. The anchor writes the quads that rebuild
// produces into one mesh through the same mesh calls. Goal: ratio at most 1.5.
//
// The frame over an unchanged interface counts the device's vertex and index
// buffer uploads and the panel's rebuilds per frame. Goal: all 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "Kits/UIKit/Tests/InterfaceScene.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/RuntimeSetup.h"

namespace
{
using FenraEngine::Color32;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr int kWidgets = 200;

struct RebuildScene
{
    uikit_test::InterfaceScene scene;
    FenraUI::Panel* panel = nullptr;
    std::vector<FenraUI::Widget*> widgets;
    FenraEngine::Mesh* direct = nullptr;
    orrery::List<Vector3>* positions = nullptr;
    orrery::List<Vector2>* uvs = nullptr;
    orrery::List<Color32>* colors = nullptr;
    orrery::List<int32_t>* indices = nullptr;
    int64_t quads = 0;

    RebuildScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        InitializeRuntime();
        if (!scene.Start())
        {
            std::fprintf(stderr, "The player does not start: %s\n", scene.Error().c_str());
            std::exit(1);
        }
        panel = scene.AddPanel("Benchmark", 0);
        for (int i = 0; i < kWidgets / 2; ++i)
        {
            const Vector3 place(-560.0f + 112.0f * (i % 10), -300.0f + 60.0f * (i / 10), 0.0f);
            FenraUI::Label* label = scene.AddLabel(panel, "Score 1234", 1, place);
            label->SetDimensions(150, 30);
            widgets.push_back(label);
            FenraUI::AtlasSprite* sprite = scene.AddSprite(panel, "Frame", 0, 100, 50, place);
            sprite->set_type(static_cast<int32_t>(FenraUI::SpriteType::Sliced));
            widgets.push_back(sprite);
        }
        scene.RunFrames(2);
        // The anchor's copy of what the rebuild draws, all in one mesh.
        positions = orrery::List<Vector3>::New();
        uvs = orrery::List<Vector2>::New();
        colors = orrery::List<Color32>::New();
        indices = orrery::List<int32_t>::New();
        for (FenraUI::DrawBatch* batch : *panel->m_Batches)
        {
            const int32_t base = positions->get_Count();
            for (int32_t i = 0; i < batch->positions->get_Count(); ++i)
            {
                positions->Add(batch->positions->get_Item(i));
                uvs->Add(batch->uvs->get_Item(i));
                colors->Add(batch->colors->get_Item(i));
            }
            for (int32_t index : *batch->indices)
                indices->Add(base + index);
        }
        quads = positions->get_Count() / 4;
        direct = orrery::New<FenraEngine::Mesh>();
        direct->Construct();
        direct->MarkDynamic();
    }
};

RebuildScene& Scene()
{
    static RebuildScene* s_Scene = new RebuildScene;
    return *s_Scene;
}

// Goal: ratio (the panel's rebuild / the quads written into one mesh) at most 1.5.
void BM_PanelRebuildBesideQuadsIntoOneMesh(benchmark::State& state)
{
    RebuildScene& scene = Scene();
    RunBenchmarkPair(
        state, scene.quads,
        [&scene] {
            for (FenraUI::Widget* widget : scene.widgets)
                widget->MarkChanged();
            scene.panel->Refresh();
        },
        [&scene] {
            scene.direct->Clear();
            scene.direct->SetVertices(scene.positions);
            scene.direct->SetUVs(0, scene.uvs);
            scene.direct->SetColors(scene.colors);
            scene.direct->SetTriangles(scene.indices, 0);
        });
}
FENRA_BENCHMARK_PAIR(BM_PanelRebuildBesideQuadsIntoOneMesh);

// Goal: every counter 0.
void BM_PlayerFrameOverAnUnchangedInterface(benchmark::State& state)
{
    RebuildScene& scene = Scene();
    scene.scene.RunFrames(1);
    const int32_t builds = scene.panel->get_rebuildCount();
    int64_t vertexUploads = 0, indexUploads = 0;
    for (auto _ : state)
    {
        scene.scene.RunFrames(1);
        vertexUploads += scene.scene.FrameStats().vertexBufferUploads;
        indexUploads += scene.scene.FrameStats().indexBufferUploads;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["vertex_uploads_per_frame"] = static_cast<double>(vertexUploads) / frames;
    state.counters["index_uploads_per_frame"] = static_cast<double>(indexUploads) / frames;
    state.counters["rebuilds_per_frame"] = (scene.panel->get_rebuildCount() - builds) / frames;
}
BENCHMARK(BM_PlayerFrameOverAnUnchangedInterface)->Unit(benchmark::kMillisecond);
}
