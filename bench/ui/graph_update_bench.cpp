// TPerformanceGraph::Update in the steady state (one column drawn into the moving picture)
// against the full redraw that a scale change or a new StepSize costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include "ui/toolkit/performance_graph.h"

namespace {

using tarnwick::ui::TPerformanceGraph;

constexpr tarnwick::ui::TColor kColour = 0xAAFF;

// A graph laid out as the main window's, every kept column holding a bar.
void Fill(TPerformanceGraph& graph) {
    graph.resize(153, 200);
    graph.SetStepSize(1);
    graph.SetGridSize(10);
    graph.SetGradient(100);
    for (int i = 0; i < 200; ++i) {
        graph.DataPoint(kColour, 20 + i % 80);
        graph.Update();
    }
}

void BM_GraphUpdateSteady(benchmark::State& state) {
    TPerformanceGraph graph;
    Fill(graph);
    int i = 0;
    for (auto _ : state) {
        graph.DataPoint(kColour, 20 + i++ % 80);
        graph.Update();
    }
    benchmark::DoNotOptimize(graph.Scale());
}
BENCHMARK(BM_GraphUpdateSteady);

void BM_GraphUpdateFullRedraw(benchmark::State& state) {
    TPerformanceGraph graph;
    Fill(graph);
    int i = 0;
    for (auto _ : state) {
        graph.SetStepSize(1);  // drops the cached picture: every column is drawn again
        graph.DataPoint(kColour, 20 + i++ % 80);
        graph.Update();
    }
    benchmark::DoNotOptimize(graph.Scale());
}
BENCHMARK(BM_GraphUpdateFullRedraw);

// What one tick costs on screen: the update and the repaint of the shown graph.
void BM_GraphUpdateAndRepaint(benchmark::State& state) {
    TPerformanceGraph graph;
    Fill(graph);
    graph.show();
    QCoreApplication::processEvents();  // the window is exposed: repaints really paint
    int i = 0;
    for (auto _ : state) {
        graph.DataPoint(kColour, 20 + i++ % 80);
        graph.Update();
        graph.repaint();
    }
}
BENCHMARK(BM_GraphUpdateAndRepaint);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
