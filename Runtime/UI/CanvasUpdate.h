#pragma once

// The per-canvas update the canvas manager runs once per frame for every
// listed canvas: moved canvases recompute their root-space matrix, the
// renderers' transform changes are taken in, the instruction list is
// collected again from the hierarchy when asked, dirty renderers are synced,
// and the batch and geometry jobs start; then the same for each nested canvas.

namespace UI
{
class Canvas;

void UpdateCanvasBatches(Canvas& canvas, bool updateRectTransform);
// Collects the list again when its re-sort flag is up.
void SortCanvasInstructions(Canvas& canvas);
// Gives every renderer slot of the canvas tree (from its sorting root) its absolute depth.
void AssignAbsoluteDepths(Canvas& canvas);
// True when a goes first in its parent's nested list.
bool CompareNestedCanvases(const Canvas* a, const Canvas* b);
int GetCanvasSortingBucketSize(const Canvas& canvas);
void UpdateCanvasRootSpaceMatrices(Canvas& canvas);
}
