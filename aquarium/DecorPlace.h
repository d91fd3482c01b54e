#pragma once
// Where a decoration may stand: on the sand of the 16:9 tank the camera frames, whatever the
// shape of the screen around it. A plant's base lies between y -4.3 and -3.1, an accessory's
// between -4.3 and -3.8; sideways the whole decoration stays within the tank's width when it
// fits (a wider one is centred). The drag and the loading of a tank use the same rule.
#include "engine/math.h"
#include "engine/object.h"

namespace DecorPlace {

inline constexpr float kTankHalfWidth = 5.0f * 16.0f / 9.0f;  // orthographic size 5, 16:9
inline constexpr float kTankHalfHeight = 5.0f;
inline constexpr float kFloor = -4.3f;
inline constexpr float kPlantTop = -3.1f;
inline constexpr float kAccessTop = -3.8f;

// The nearest place inside the tank for a decoration whose picture reaches `halfWidth` either
// side of its position. A coordinate that is not a number goes to the middle of its range.
engine::Vec3 Inside(bool plant, engine::Vec3 p, float halfWidth = 0);
// The nearest point within the 16:9 tank's picture (x and y; z as it is), for food dropped by a
// finger on the water around the tank.
engine::Vec3 InsideTank(engine::Vec3 p);
// Half the width of the decoration's touch area (its 2D collider, after its scale); 0 without one.
float HalfWidth(const engine::GameObject& decoration);

}  // namespace DecorPlace

// On a decoration loaded from a place outside the tank (an older store): the place as it was
// saved. The decoration shows at the nearest place inside, and the save pass writes this place
// back until the player moves the decoration, which drops it.
class SavedPlace : public engine::Component {
public:
    engine::Vec3 saved{0};
};
