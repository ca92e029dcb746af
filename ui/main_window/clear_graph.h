#pragma once

namespace tarnwick::ui {

class TPerformanceGraph;

// Empties a graph: one step as wide as the graph moves every bar out of view, then the step
// goes back to one pixel, leaving background and grid.
void ClearGraph(TPerformanceGraph* graph);

}  // namespace tarnwick::ui
