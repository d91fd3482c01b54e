#pragma once
// Keeps the fish in the open water: the tank's swim box is fitted to the screen so that it
// leaves the column of controls along the left edge and the button bar along the top free, with
// room for a fish's turn (a fish only turns back once it has left the box) and its own size.
// The box is fitted when the screen starts and again whenever the screen changes shape; its
// depth and its floor stay as the scene set them.
#include <vector>

#include "engine/object.h"
#include "engine/math.h"

namespace engine {
class BoxCollider;
class Camera;
}  // namespace engine

class SwimArea : public engine::Component {
public:
    engine::Ref<engine::BoxCollider> Bounds;  // the tank's swim box
    engine::Ref<engine::Camera> Camera;
    std::vector<engine::Ref<engine::GameObject>> LeftColumn;  // the controls down the left edge
    engine::Ref<engine::GameObject> TopBar;                   // the bar of buttons along the top
    // World units kept between a control (or the screen's edge) and the box: a fish turns only
    // once it has left the box, and half of a large fish lies ahead of its middle.
    float turnRoom = 3.0f;
    float edgeRoom = 2.4f;
    float topRoom = 1.2f;  // under the bar (see-through): a tall fish keeps at most a fin behind it

    void Start() override;
    void Update() override;
    // Fits the box to the screen as it is now.
    void Fit();

private:
    engine::Vec2 fittedFor_{0, 0};
    float top_ = 0;  // the scene's own top of the box, never raised
    bool haveTop_ = false;
};
