// The render model: sprite records read from the SVG headers, sorting layers, the orthographic
// camera's screen <-> world mapping and particle bursts. The platform draws from these.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/runtime.h"

namespace engine {

// ---- SpriteLibrary

namespace {
// The string is a function-local static, built on first use, so it is ready even for a call made
// while other globals are still being set up. Empty stands for "no folder chosen", which is how
// SetContentDir("") goes back to the default.
std::string& ChosenContentDir() {
    static std::string dir;
    return dir;
}
}  // namespace

void SpriteLibrary::SetContentDir(std::string dir) { ChosenContentDir() = std::move(dir); }

const std::string& SpriteLibrary::ContentDir() {
    if (!ChosenContentDir().empty()) return ChosenContentDir();
    static std::string dir;
    if (std::string env = Setting("TANKFUL_CONTENT"); !env.empty()) {
        dir = env;
    } else {
#ifdef TANKFUL_CONTENT_DIR
        dir = TANKFUL_CONTENT_DIR;  // a fixed place (the browser build's packed files)
#else
        // Beside the running program: a build folder links its source tree's content there.
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        dir = ec ? std::string("content") : (self.parent_path() / "content").string();
#endif
    }
    return dir;
}

namespace {

constexpr size_t kHeaderLimit = 1 << 20;  // the <svg> start tag must begin within the first MiB

// A length attribute in pixels ("64", "64px", "2in", "10mm" ...); nullopt for percentages,
// unknown units or values that are not positive.
std::optional<float> ParseLength(std::string_view v) {
    // strtof needs a terminated string, which a string_view does not promise, hence the copy. What
    // strtof leaves unread is the unit: "2in" gives 2 and "in", so 2 * 96 = 192 px, while "50%"
    // leaves "%", which is not in the table, and yields nullopt. Unit names are matched in lower
    // case.
    std::string s(v);
    char* end = nullptr;
    float x = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(x) || x <= 0) return std::nullopt;
    std::string unit(end);
    unit.erase(std::remove_if(unit.begin(), unit.end(), [](unsigned char c) { return std::isspace(c); }), unit.end());
    static const std::map<std::string, float, std::less<>> kUnits = {
        {"", 1.0f}, {"px", 1.0f}, {"pt", 96.0f / 72.0f}, {"pc", 16.0f},
        {"in", 96.0f}, {"cm", 96.0f / 2.54f}, {"mm", 96.0f / 25.4f},
    };
    auto it = kUnits.find(unit);
    if (it == kUnits.end()) return std::nullopt;
    return x * it->second;
}

// What the start tag gave, with absent or unusable values left empty so that Load can tell them
// from real ones. vbWidth and vbHeight are set together or not at all, so testing one is enough.
struct SvgSize {
    std::optional<float> width, height;
    std::optional<float> vbWidth, vbHeight;
};

// Reads width, height and viewBox from the attributes of the <svg ...> start tag.
bool ReadSvgHeader(const std::string& data, SvgSize& out, std::string& why) {
    size_t i = 0;
    const size_t n = data.size();
    size_t tag = std::string::npos;
    while (i < n) {
        size_t lt = data.find('<', i);
        if (lt == std::string::npos) break;
        // Comments are skipped whole, so an "<svg" written inside one is not taken for the
        // element. A comment that never ends stops the search.
        if (data.compare(lt, 4, "<!--") == 0) {
            size_t e = data.find("-->", lt + 4);
            if (e == std::string::npos) break;
            i = e + 3;
            continue;
        }
        // The character after "<svg" must end the name, otherwise a longer element name starting
        // with the same letters would match. The tag index then points just past the name, where
        // the attributes begin.
        if (data.compare(lt, 4, "<svg") == 0 && lt + 4 < n &&
            (std::isspace(static_cast<unsigned char>(data[lt + 4])) || data[lt + 4] == '>' || data[lt + 4] == '/')) {
            tag = lt + 4;
            break;
        }
        i = lt + 1;
    }
    if (tag == std::string::npos) {
        why = "no <svg> element";
        return false;
    }
    // Attributes up to the closing '>' of the start tag (quoted values may hold '>').
    i = tag;
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
        if (i >= n) break;
        if (data[i] == '>' || data[i] == '/') return true;
        size_t nameStart = i;
        while (i < n && data[i] != '=' && data[i] != '>' && !std::isspace(static_cast<unsigned char>(data[i]))) ++i;
        std::string name = data.substr(nameStart, i - nameStart);
        while (i < n && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
        // The index already stands on the next name or on the closing '>', so the loop goes on
        // from there without consuming anything.
        if (i >= n || data[i] != '=') continue;  // an attribute without a value
        ++i;
        while (i < n && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
        if (i >= n || (data[i] != '"' && data[i] != '\'')) {
            why = "a malformed <svg> start tag";
            return false;
        }
        char q = data[i++];
        size_t e = data.find(q, i);
        if (e == std::string::npos) {
            why = "a malformed <svg> start tag";
            return false;
        }
        std::string value = data.substr(i, e - i);
        i = e + 1;
        if (name == "width") {
            out.width = ParseLength(value);
        } else if (name == "height") {
            out.height = ParseLength(value);
        } else if (name == "viewBox") {
            // strtof skips leading spaces but not commas, so "0,0,64,32" becomes "0 0 64 32"
            // before the four numbers are read in turn. The first two, the origin, are parsed but
            // not kept; the last two count when both are positive.
            for (char& c : value)
                if (c == ',') c = ' ';
            float v[4];
            const char* p = value.c_str();
            bool ok = true;
            for (float& f : v) {
                char* end = nullptr;
                f = std::strtof(p, &end);
                if (end == p || !std::isfinite(f)) {
                    ok = false;
                    break;
                }
                p = end;
            }
            if (ok && v[2] > 0 && v[3] > 0) out.vbWidth = v[2], out.vbHeight = v[3];
        }
    }
    why = "an unfinished <svg> start tag";
    return false;
}

// The mutex guards byKey, and Load holds it from the lookup to the insertion. Two threads asking
// for the same sprite therefore read the file once and share one record.
struct SpriteCache {
    std::mutex mu;
    std::map<std::string, SpriteRef> byKey;  // failures are kept too, so each is reported once
};

SpriteCache& Cache() {
    static SpriteCache c;
    return c;
}

}  // namespace

namespace {

// The table-driven CRC-32 that PNG uses, lowest bit first. The value is inverted on entry and
// again on exit, so passing an earlier result as crc continues the sum over a further block.
uint32_t Crc32(const unsigned char* p, size_t n, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG stores its numbers with the highest byte first. Building the value from single bytes gives
// the same result on any host and needs no alignment, which matters because chunks start at
// arbitrary offsets.
uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A whole PNG file, checked chunk by chunk (lengths, checksums, IHDR first, IEND last), so a
// damaged or cut-off picture is refused here instead of failing when it is drawn.
bool ReadPng(const std::string& data, float& w, float& h, std::string& why) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* d = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    if (n < 8 || std::memcmp(d, kSig, 8) != 0) return why = "no PNG signature", false;
    size_t at = 8;
    bool first = true;
    // A chunk is 4 bytes of length, 4 of type, the data, then 4 of checksum, so 12 bytes is the
    // smallest possible. The loop condition also keeps n - at - 12 below from wrapping round,
    // since these sizes are unsigned.
    while (at + 12 <= n) {
        const uint32_t len = Be32(d + at);
        if (len > n - at - 12) return why = "a chunk runs past the end of the file", false;
        const unsigned char* type = d + at + 4;
        // The checksum covers the type and the data but not the length, hence 4 + len bytes from
        // the type. The bounds check has to come first, because a false length would send this
        // read past the buffer.
        if (Crc32(type, 4 + len) != Be32(d + at + 8 + len)) return why = "a chunk's checksum is wrong", false;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || len < 8) return why = "the first chunk is not IHDR", false;
            // The data follows the 4-byte type, so width lies at type + 4 and height at type + 8.
            // Both are written before the remaining chunks are checked, so the caller may use them
            // only when the result is true.
            w = static_cast<float>(Be32(type + 4));
            h = static_cast<float>(Be32(type + 8));
            if (w <= 0 || h <= 0) return why = "its size is zero", false;
            first = false;
        }
        at += 12 + len;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
    }
    return why = "it ends before its IEND chunk", false;
}

}  // namespace

SpriteRef SpriteLibrary::LoadPicture(const std::string& file, Vec2 pivot) {
    auto fail = [&](const std::string& why) -> SpriteRef {
        Log::Line("Picture \"" + file + "\" cannot be shown: " + why);
        return nullptr;
    };
    constexpr size_t kLimit = 16 << 20;
    FileRead read = ReadFile(file, kLimit);
    if (read.status == FileRead::Status::Missing) return fail("the file is missing or unreadable");
    if (read.status == FileRead::Status::TooLarge) return fail("it is larger than 16 MB");
    const std::string& data = read.bytes;
    float w = 0, h = 0;
    std::string why;
    if (!ReadPng(data, w, h, why)) return fail("it is not a whole PNG picture (" + why + ")");
    auto s = std::make_shared<Sprite>();
    s->path = file;
    s->width = w;
    s->height = h;
    s->pivot = pivot;
    return s;
}

SpriteRef SpriteLibrary::Load(const std::string& path, Vec2 pivot) {
    std::string full = ContentFile(path);
    std::string key = full + "|" + std::to_string(pivot.x) + "," + std::to_string(pivot.y);
    SpriteCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mu);
    if (auto it = cache.byKey.find(key); it != cache.byKey.end()) return it->second;

    auto fail = [&](const std::string& why) -> SpriteRef {
        Log::Line("Sprite \"" + path + "\" cannot be loaded: " + why + " (" + full + ")");
        cache.byKey[key] = nullptr;
        return nullptr;
    };
    if (path.empty()) return fail("no file name given");
    // Only the start is read: the <svg> tag's sizes are all that is wanted here.
    FileRead read = ReadFile(full, kHeaderLimit);
    if (read.status == FileRead::Status::Missing) return fail("the file is missing or unreadable");
    const std::string& data = read.bytes;
    if (data.empty()) return fail("the file is empty");

    SvgSize sz;
    std::string why;
    if (!ReadSvgHeader(data, sz, why)) return fail("it is not a readable SVG (" + why + ")");
    float w = 0, h = 0;
    if (sz.width && sz.height) {
        w = *sz.width, h = *sz.height;
    } else if (sz.vbWidth) {
        // A missing (or percentage) side follows the viewBox's aspect.
        float aspect = *sz.vbWidth / *sz.vbHeight;
        if (sz.width) w = *sz.width, h = *sz.width / aspect;
        else if (sz.height) h = *sz.height, w = *sz.height * aspect;
        else w = *sz.vbWidth, h = *sz.vbHeight;
    } else {
        return fail("its <svg> element gives neither width and height nor a viewBox");
    }
    auto s = std::make_shared<Sprite>();
    s->path = path;
    s->width = w;
    s->height = h;
    s->pivot = pivot;
    cache.byKey[key] = s;
    return s;
}

// ---- SortingLayers

namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> names) {
    // "Default" must be in the list, since Index falls back to it for unknown names. When the
    // caller leaves it out it goes to the front of the list, behind all the named layers.
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    Layers() = std::move(names);
}

int SortingLayers::Index(const std::string& name) {
    const auto& l = Layers();
    int fallback = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        if (l[i] == name) return static_cast<int>(i);
        // The place of "Default" is noted on the way, so one pass finds either the name or its
        // fallback.
        if (l[i] == "Default") fallback = static_cast<int>(i);
    }
    return fallback;
}

// ---- CoverView

void CoverView::Fit() {
    auto* sr = GetComponent<SpriteRenderer>();
    Camera* cam = gameObject().runtime().mainCamera();
    if (!sr || !cam) return;
    // The given size is remembered once, before the first change. Measuring from the current size
    // instead would let the sprite grow but never come back when the screen narrows. From then on,
    // a size written to the renderer by other code is replaced at the next Fit.
    if (!based_) {
        base_ = sr->size;
        based_ = true;
    }
    Rect2 view = cam->VisibleWorld();
    Vec3 at = transform().position();
    Vec3 scale = transform().lossyScale();
    Vec2 pivot = sr->sprite ? sr->sprite->pivot : Vec2(0.5f, 0.5f);
    Vec2 size = base_;
    // The pivot stays where it is; each side must reach the view's edge on that side.
    auto need = [&](float lo, float hi, float c, float p, float s) {
        float k = std::max(std::fabs(s), 1e-4f);
        float before = (c - lo + margin) / std::max(p, 1e-3f);
        float after = (hi - c + margin) / std::max(1 - p, 1e-3f);
        return std::max(before, after) / k;
    };
    if (width) size.x = std::max(base_.x, need(view.min.x, view.max.x, at.x, pivot.x, scale.x));
    // y up in the world, y down in the picture: the pivot's share below is p, above 1 - p.
    if (height) size.y = std::max(base_.y, need(view.min.y, view.max.y, at.y, 1 - pivot.y, scale.y));
    sr->size = size;
}

// ---- Camera

namespace {
// The floor for the camera's half height and for the aspect in WorldToScreen, so that a zero in
// either does not cause a division by zero.
constexpr float kMinSize = 1e-4f;
}

// The camera frames the reference; on a screen of another shape the reference lies in the
// middle, and screen points around it see the world around the framed part.
Vec2 Camera::ReferenceOnScreen() const { return ReferenceOrigin(gameObject().runtime().input.screen); }

Rect2 Camera::VisibleWorld() const {
    Vec2 screen = gameObject().runtime().input.screen;
    // Screen y grows downwards and world y upwards, so the bottom left of the screen gives the
    // rectangle's minimum and the top right its maximum.
    Vec3 a = ScreenToWorld(Vec3(0, screen.y, 0));
    Vec3 b = ScreenToWorld(Vec3(screen.x, 0, 0));
    return {Vec2(a.x, a.y), Vec2(b.x, b.y)};
}

Vec3 Camera::ScreenToWorld(Vec3 s) const {
    Vec2 o = ReferenceOnScreen();
    s.x -= o.x;
    s.y -= o.y;
    Vec3 c = transform().position();
    float half = std::max(orthographicSize, kMinSize);
    // Screen positions become fractions of the reference, measured from its middle. With half
    // height 5, the reference's top edge gives (0.5 - 0) * 2 * 5 = 5 units above the camera and
    // its centre gives the camera's own position. WorldToScreen undoes these steps, so the two
    // must be changed together.
    return Vec3(c.x + (s.x / kRefWidth - 0.5f) * 2.0f * half * aspect, c.y + (0.5f - s.y / kRefHeight) * 2.0f * half,
                c.z + s.z);
}

Vec3 Camera::WorldToScreen(Vec3 w) const {
    Vec3 c = transform().position();
    float half = std::max(orthographicSize, kMinSize);
    float a = std::fabs(aspect) > kMinSize ? aspect : kMinSize;
    Vec2 o = ReferenceOnScreen();
    return Vec3(((w.x - c.x) / (2.0f * half * a) + 0.5f) * kRefWidth + o.x,
                (0.5f - (w.y - c.y) / (2.0f * half)) * kRefHeight + o.y, w.z - c.z);
}

// The scale is taken from the height alone: a half height of 5 shows 10 units over the 720
// reference pixels, so 72 pixels per unit.
float Camera::PixelsPerUnit() const { return kRefHeight / (2.0f * std::max(orthographicSize, kMinSize)); }

// ---- ParticleBurst

void ParticleBurst::Emit(int count) {
    if (count <= 0 || runtime().comfort().reducedMotion) return;
    constexpr size_t kMaxAlive = 4096;  // a burst is a handful; this only guards against a runaway count
    size_t room = kMaxAlive > particles_.size() ? kMaxAlive - particles_.size() : 0;
    // With 4000 alive and 200 asked, 96 are emitted and the shortfall is logged. With no room left
    // the count becomes 0 and the loop below does not run.
    if (static_cast<size_t>(count) > room) {
        Log::Line("ParticleBurst on " + name() + ": " + std::to_string(count) + " particles asked, " +
                  std::to_string(room) + " emitted (at most " + std::to_string(kMaxAlive) + " alive)");
        count = static_cast<int>(room);
    }
    Vec3 origin = transform().position();
    Random& rnd = runtime().random;
    particles_.reserve(particles_.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A uniform direction in space: seen from the front the burst fills a disc instead of
        // drawing a ring, and every particle still moves at `speed`.
        float z = rnd.Range(-1.0f, 1.0f);
        float angle = rnd.Range(0.0f, 2.0f * kPi);
        // Equal slices of a sphere's height have equal area, so an even z with an even angle
        // spreads directions evenly. r is the circle's radius at that height, which makes the
        // vector's length 1 before speed is applied. The max guards the root against a rounding
        // error below zero.
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Particle p;
        p.position = origin;
        p.velocity = Vec3(std::cos(angle) * r, std::sin(angle) * r, z) * speed;
        p.life = std::max(0.01f, lifetime);
        p.size = particleSize;
        particles_.push_back(p);
    }
}

void ParticleBurst::Update() {
    float dt = runtime().time.deltaTime;
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity already acts on a particle in its first
        // step. Particles are removed after the loop, which keeps the vector unchanged while it is
        // being walked.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace engine

namespace engine {

SpritePlacement SpritePlacement::Of(const SpriteRenderer& sr, const Camera& cam) {
    SpritePlacement pl;
    const Transform& t = sr.transform();
    Vec3 at = cam.WorldToScreen(t.position());
    Vec3 scale = t.lossyScale();
    float ppu = cam.PixelsPerUnit();
    Vec2 size = sr.WorldSize();
    float w = size.x * scale.x * ppu, h = size.y * scale.y * ppu;
    pl.flipX = w < 0;
    pl.flipY = h < 0;
    w = std::fabs(w);
    h = std::fabs(h);
    float facing = std::clamp(sr.facing, -1.0f, 1.0f);
    // Facing toggles the mirroring instead of setting it, so a sprite already mirrored by a
    // negative scale and also facing left is drawn unmirrored.
    if (facing < 0) pl.flipX = !pl.flipX;
    pl.fullW = w;
    // A picture 144 px wide at facing -0.5 gets w = 72 while fullW stays 144. At facing 0 the
    // floor of 0.08 leaves 11.52 px.
    pl.w = w * std::max(std::fabs(facing), kMinFacing);
    pl.h = h;
    Vec2 pivot = sr.sprite ? sr.sprite->pivot : Vec2(0.5f);
    // Mirroring moves the pivot to the other side of the rectangle: a pivot of 0.25 in a mirrored
    // width of 72 lies at 0.75 * 72 = 54. It uses the narrowed width, so the pivot stays on the
    // object's position during a turn.
    pl.pivot = {(pl.flipX ? 1 - pivot.x : pivot.x) * pl.w, (pl.flipY ? 1 - pivot.y : pivot.y) * pl.h};
    pl.at = {at.x, at.y};
    // Screen turns are clockwise (y down) for a counter-clockwise world turn.
    pl.angle = -(t.eulerAngles().z + sr.extraRotation);
    return pl;
}

Vec2 SpriteRenderer::WorldSize() const {
    Vec2 out = size;
    float w = sprite ? sprite->width : 0, h = sprite ? sprite->height : 0;
    float aspect = (w > 0 && h > 0) ? w / h : 1.0f;
    // A side counts as missing only when it is exactly zero. A 64 x 32 sprite with size (0, 2)
    // becomes 4 x 2, and with (0, 0) it becomes 0.64 x 0.32. Without a sprite the aspect is 1, and
    // two zero sides stay zero.
    if (out.x == 0 && out.y == 0) out = {w / 100.0f, h / 100.0f};
    else if (out.x == 0) out.x = out.y * aspect;
    else if (out.y == 0) out.y = out.x / aspect;
    return out;
}

}  // namespace engine
