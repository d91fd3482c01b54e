// Stub until the render model is written.
#include "engine/render.h"
namespace engine {
const std::string& SpriteLibrary::ContentDir() { static std::string d = TANKFUL_CONTENT_DIR; return d; }
// No file is read, so a path that does not exist still gives a sprite; each call makes a new one,
// 100 by 100, even for a repeated path.
SpriteRef SpriteLibrary::Load(const std::string& path, Vec2 pivot) { auto s = std::make_shared<Sprite>(); s->path = path; s->pivot = pivot; s->width = s->height = 100; return s; }
void SortingLayers::Set(std::vector<std::string>) {}
int SortingLayers::Index(const std::string&) { return 0; }
// Screen and world coordinates coincide here, so a round trip changes nothing.
Vec3 Camera::ScreenToWorld(Vec3 s) const { return s; }
Vec3 Camera::WorldToScreen(Vec3 w) const { return w; }
float Camera::PixelsPerUnit() const { return 72; }
void ParticleBurst::Emit(int) {}
void ParticleBurst::Update() {}
}  // namespace engine
