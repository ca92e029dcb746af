#include "ui/main_window/clear_graph.h"

#include "ui/toolkit/performance_graph.h"

namespace tarnwick::ui {

void ClearGraph(TPerformanceGraph* graph) {
    graph->SetStepSize(graph->Width());
    graph->DataPoint(0, 0);
    graph->Update();
    graph->SetStepSize(1);  // one-pixel columns again, whatever the step was before
}

}  // namespace tarnwick::ui
