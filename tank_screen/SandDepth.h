#pragma once
// The mirrored sand under the tank's sand picture. On a screen much taller than 16:9 (a phone
// held upright) the mirrored copy alone would end above the bottom edge and show the water
// beneath the sand; there it grows downward, its seam with the sand above kept in place, until
// its solid part reaches the bottom of the view.
#include "engine/object.h"

class SandDepth : public engine::Component {
public:
    // The share of the picture, from its lower edge, that is solid sand: the rest is the wavy
    // surface, which lies at the far end of the mirrored copy.
    float solidShare = 0.6f;
    float margin = 0.3f;  // world units past the bottom edge

    void Start() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();

private:
    float baseHeight_ = 0;
    bool based_ = false;
};
