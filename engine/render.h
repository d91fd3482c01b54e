#pragma once
// The render model: what the platform draws. World sprites go through the orthographic camera,
// sorted by sorting layer, draw order and depth; UI comes after (engine/ui.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace engine {

// A picture: an SVG file under the content folder (or a PNG at an absolute path), with its
// natural size in pixels.
struct Sprite {
    std::string path;       // relative to the content folder, e.g. "art/fish/koi.svg"
    float width = 0;        // natural size (the SVG's width and height)
    float height = 0;
    Vec2 pivot{0.5f, 0.5f}; // 0,0 = top left; the point placed at the object's position
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Reads sprites' natural sizes from their SVG headers and keeps one record per path. The
// pictures themselves are rasterized by the platform when first drawn.
class SpriteLibrary {
public:
    // The content folder: the one the program chose at start-up (app/ContentLookup.h), else
    // TANKFUL_CONTENT in the environment, else the build folder's link beside the program
    // (the browser build's: its fixed TANKFUL_CONTENT_DIR).
    static const std::string& ContentDir();
    // Called once by the program before anything is loaded; empty goes back to the default.
    static void SetContentDir(std::string dir);
    // nullptr (with a log line naming the file) when the file is missing or not a readable SVG.
    static SpriteRef Load(const std::string& path, Vec2 pivot = {0.5f, 0.5f});
    // A PNG picture at an absolute path (a tank's thumbnail), checked whole; nullptr (with a log
    // line) when it is missing or damaged. Not kept: each call reads the file again, so a
    // picture written anew under a new name is never mistaken for an older one.
    static SpriteRef LoadPicture(const std::string& file, Vec2 pivot = {0.5f, 0.5f});
};

// Sorting layers, back to front. Unknown names sort with "Default".
class SortingLayers {
public:
    static void Set(std::vector<std::string> namesBackToFront);
    static int Index(const std::string& name);
};

class SpriteRenderer : public Component {
public:
    SpriteRef sprite;
    Color color = Color::White();
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Drawn size in world units (before the object's scale); zero means width from height (or
    // height from width) by the sprite's aspect.
    Vec2 size{1, 1};
    // Horizontal facing, -1 .. 1: the picture is drawn mirrored for negative values and narrowed
    // near 0, so a fish turning round shows a smooth turn.
    float facing = 1;
    // Extra z rotation in degrees about the sprite's pivot (swaying plants, beating tails).
    float extraRotation = 0;
    bool visible = true;
    // The drawn size in world units before the object's scale: `size`, with a zero side taken
    // from the sprite's aspect (both zero: the sprite's natural size at 100 px per unit).
    Vec2 WorldSize() const;
};

class Camera;

// Where a sprite lands on the screen, in logical pixels: the rectangle before any turn, the
// pivot inside it, the mirroring, the turn (degrees clockwise on screen) and the width the
// picture has before a turning fish narrows it.
struct SpritePlacement {
    static constexpr float kMinFacing = 0.08f;  // a turning fish never vanishes edge-on
    Vec2 at{0};      // the pivot on screen
    float w = 0, h = 0, fullW = 0;
    Vec2 pivot{0};   // inside the rectangle, from its top left
    bool flipX = false, flipY = false;
    float angle = 0;
    static SpritePlacement Of(const SpriteRenderer& sr, const Camera& cam);
};

// The orthographic camera. Screen points are logical pixels (origin top left) plus a depth:
// a screen point at depth d lies at world z = camera z + d.
class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view height in world units
    float aspect = 1280.0f / 720.0f;
    Color background = Color::Hex(0x0A3A5A);
    bool isMain = true;
    // The camera frames the 1280 x 720 reference; on a screen of another shape (Input::screen)
    // the reference lies in the middle and the rest of the screen sees the world around it.
    Vec3 ScreenToWorld(Vec3 screen) const;
    Vec3 WorldToScreen(Vec3 world) const;  // z = depth in front of the camera
    float PixelsPerUnit() const;
    // Where the framed reference's top left lies on the running screen.
    Vec2 ReferenceOnScreen() const;
    // The world rectangle (x and y) the whole screen shows.
    Rect2 VisibleWorld() const;
};

// An outline drawn around the sprite of its object, exactly while attached.
class SpriteOutline : public Component {
public:
    Color color = Color::Hex(0xFFF27A);
    float widthPixels = 4;
};

// Keeps a background sprite covering the main camera's whole view on the axes asked, whatever
// the screen's shape: the drawn size (SpriteRenderer::size, in world units) grows from the size
// it was given to the visible extent around the object plus `margin`, and never shrinks below
// it. For water and sand that must reach every edge of a wide or tall screen.
class CoverView : public Component {
public:
    bool width = true, height = false;
    float margin = 0.3f;
    void Start() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();

private:
    Vec2 base_{0};
    bool based_ = false;
};

// Emits N particles at once; they drift, fade and are drawn as small sprites. Inside a canvas
// its units are logical pixels (y down) and it is drawn over the whole UI.
class ParticleBurst : public Component {
public:
    struct Particle {
        Vec3 position, velocity;
        float age = 0, life = 1, size = 0.1f;
    };
    SpriteRef sprite;        // drawn for each particle; a soft dot when empty
    Color color = Color::White();
    float speed = 1.5f;      // world units per second, random direction
    float lifetime = 1.2f;
    float particleSize = 0.15f;
    Vec3 gravity{0, 0.6f, 0};
    std::string sortingLayerName = "Default";
    int sortingOrder = 100;
    void Emit(int count);
    void Update() override;
    const std::vector<Particle>& particles() const { return particles_; }

private:
    std::vector<Particle> particles_;
};

}  // namespace engine
