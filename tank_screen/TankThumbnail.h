#pragma once
// Takes the tank's thumbnail for the home list when the player leaves the tank: the world
// without any UI, 320 x 180, saved beside the store (see core/Thumbnails.h). A picture that
// cannot be written is logged and the older one stays; leaving the tank is never held up by it.
// Also taken when the app goes to the background, where a phone may stop it.
#include <string>

#include "engine/object.h"

class TankThumbnail : public engine::Component {
public:
    int width = 320;
    int height = 180;

    void Start() override;
    // Draws and saves the thumbnail now; false when nothing could be written.
    bool Take();
};
