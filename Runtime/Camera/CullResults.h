#pragma once

// What culling one camera hands to its render: made empty by the render
// manager for each camera render. The scene culling that fills it is not
// built yet, so it holds nothing so far.

class CullResults
{
};
