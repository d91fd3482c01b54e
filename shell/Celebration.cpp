// Sections: asking · the coins · sparkles and confetti · every frame
#include "shell/Celebration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CoinCounter.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameSound.h"

using engine::GameObject;
using engine::Vec2;

namespace {
constexpr int kCoinSound = 3;  // the bright two-note chime of the effect clips
constexpr float kCoinSize = 46;
constexpr float kBurstSeconds = 0.18f;  // the coins first spring out of the win
constexpr float kFlySeconds = 0.6f;
constexpr float kStagger = 0.05f;
constexpr float kFadeSeconds = 0.3f;
constexpr float kConfettiSeconds = 2.2f;
constexpr int kConfettiPieces = 70;

// Both curves map 0..1 onto 0..1. EaseOut starts fast and settles (0.5 gives 0.75), EaseIn starts
// slowly and speeds up (0.5 gives 0.25).
float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }
float EaseIn(float t) { return t * t; }
// A quadratic curve that starts on a at t = 0 and ends on c at t = 1; b only bends it and is not
// passed through.
Vec2 Bezier(Vec2 a, Vec2 b, Vec2 c, float t) { return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * b + t * t * c; }
// The middle in screen pixels, the same space the pieces are placed in. An object without a UIRect
// gives (0, 0), the top left corner.
Vec2 Centre(const GameObject& o) {
    const auto* r = o.GetComponent<engine::UIRect>();
    if (!r) return {0, 0};
    engine::Rect2 s = r->ScreenRect();
    return (s.min + s.max) * 0.5f;
}
// Counts the ancestors; an object without a parent has depth 0.
int Depth(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.transform().parent(); p; p = p->transform().parent()) ++d;
    return d;
}
}  // namespace

// ---- asking

void Celebration::Coins(engine::Runtime& rt, Vec2 from, int before, int after) {
    if (Celebration* c = rt.FindObjectOfType<Celebration>()) c->StartCoins(from, before, after);
}

void Celebration::Sparkle(engine::Runtime& rt, Vec2 at) {
    if (Celebration* c = rt.FindObjectOfType<Celebration>()) c->StartSparkle(at);
}

void Celebration::Confetti(engine::Runtime& rt) {
    if (Celebration* c = rt.FindObjectOfType<Celebration>()) c->StartConfetti();
}

// The two tests overlap on purpose: the count is queued with the coins and ends by its own clock.
// Sparkles, confetti and the fades of reduced motion do not make it busy.
bool Celebration::Busy(const engine::Runtime& rt) {
    const Celebration* c = rt.FindObjectOfType<Celebration>();
    return c && (c->CoinsFlying() > 0 || c->Counting());
}

void Celebration::Awake() {
    engine::Runtime& rt = runtime();
    GameObject& canvas = rt.CreateObject("CelebrationCanvas", &gameObject());
    canvas.AddComponent<engine::Canvas>().sortingOrder = 40;  // over every panel of the screen
    GameObject& root = rt.CreateObject("CelebrationRoot", &canvas);
    root.AddComponent<engine::UIRect>().size = {0, 0};
    // Stuck to the top left corner of the real screen: its children are placed in screen pixels.
    root.AddComponent<engine::ScreenAnchor>().anchor = {0, 0};
    root_ = root;
}

int Celebration::CoinsFlying() const {
    return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.kind == Kind::Coin; }));
}

int Celebration::ConfettiFalling() const {
    return static_cast<int>(
        std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.kind == Kind::Confetti; }));
}

// The multiplication wraps modulo 2^32, which is defined for unsigned numbers. The low 8 bits, the
// least random of such a generator, are dropped; the 24 that remain fit a float exactly and give a
// fraction from 0 to just under 1. Each draw changes seed_, so the order of the calls decides the
// values.
float Celebration::Rand(float lo, float hi) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

// Every piece hangs under root_, so its local position is a screen position; callers check root_
// first. It takes no touches, so buttons beneath it keep working while it passes.
GameObject& Celebration::Make(const char* name, Vec2 size, const engine::SpriteRef& sprite) {
    GameObject& o = runtime().CreateObject(name, root_.get());
    o.AddComponent<engine::UIRect>().size = size;
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = sprite;
    img.raycastTarget = false;
    return o;
}

// ---- the coins

void Celebration::StartCoins(Vec2 from, int before, int after) {
    engine::Runtime& rt = runtime();
    std::vector<CoinCounter*> displays = rt.FindObjectsOfType<CoinCounter>();
    if (displays.empty() || after == before) return;
    const double now = rt.time.time;

    // A balance that went down comes this way too: coins fly only for a gain, and a loss is shown
    // without counting.
    if (rt.comfort().reducedMotion || after < before || !root_) {
        // The new number at once, fading in.
        for (CoinCounter* d : displays) {
            d->RefreshCoins();
            if (auto* label = d->gameObject().GetComponent<engine::Text>()) fades_.push_back({label, now});
        }
        return;
    }
    // The coins fly into the display drawn deepest in its panel (an open panel's own display is
    // on top of the screen's), every display counts up as they land.
    CoinCounter* target = *std::max_element(displays.begin(), displays.end(), [](CoinCounter* a, CoinCounter* b) {
        return Depth(a->gameObject()) <= Depth(b->gameObject());
    });
    const Vec2 to = Centre(target->gameObject());
    // Each landing pops the display's parent, so whatever hangs beside the number moves with it. A
    // display without a parent pops itself.
    pop_ = target->gameObject().transform().parent() ? *target->gameObject().transform().parent() : target->gameObject();

    // About one coin for every ten won, held between 6 and 14: a win of 25 sends 6, 100 sends 10
    // and 500 sends 14. With at least 6 coins, last is later than first and the count below has a
    // real length.
    const int n = std::clamp((after - before) / 10, 6, 14);
    // Seconds from now until the first and the last landing. The first is 0.18 + 0.6 = 0.78; with
    // 10 coins the last is 0.78 + 9 * 0.05 = 1.23.
    const float first = kBurstSeconds + kFlySeconds;
    const float last = first + (n - 1) * kStagger;
    for (int i = 0; i < n; ++i) {
        GameObject& coin = Make("FlyingCoin", {kCoinSize, kCoinSize}, CoinSpr);
        coin.transform().SetLocalPosition({from.x, from.y, 0});
        const float angle = Rand(0, 6.2832f), reach = Rand(50, 110);
        // Every coin has the same flight time and only its start is staggered, so coins land 0.05
        // s apart in the order they were made. The point via is where its burst ends, 50 to 110
        // pixels from the win in a random direction.
        Piece p{coin, Kind::Coin, from, from + reach * Vec2(std::cos(angle), std::sin(angle)), to, {0, 0},
                {kCoinSize, kCoinSize}, now + i * kStagger, first, 0};
        p.chime = i == 0 || i == n - 1;
        pieces_.push_back(p);
    }
    for (CoinCounter* d : displays)
        if (auto* label = d->gameObject().GetComponent<engine::Text>()) {
            // The label goes back to the old balance until the first coin lands, even if it was
            // already showing the new one. The count then spans the landings: with 10 coins it
            // starts after 0.78 s and lasts 0.45 s.
            label->text = std::to_string(before);
            counts_.push_back({label, before, after, now + first, last - first});
        }
}

// ---- sparkles and confetti

void Celebration::StartSparkle(Vec2 at) {
    if (!root_) return;
    const double now = runtime().time.time;
    // With reduced motion a single larger glow stays on the spot, because its end point is the
    // same as its start.
    const int rays = runtime().comfort().reducedMotion ? 1 : 8;
    for (int i = 0; i < rays; ++i) {
        const float size = rays == 1 ? 90 : Rand(26, 42);
        GameObject& s = Make("Sparkle", {size, size}, SparkleSpr);
        s.transform().SetLocalPosition({at.x, at.y, 0});
        // Eight rays stand 0.785 rad apart and each strays by at most 0.3, so neighbours keep at
        // least about 0.185 between them and do not change places.
        const float angle = i * 6.2832f / rays + Rand(-0.3f, 0.3f);
        const Vec2 out = rays == 1 ? at : at + Rand(60, 100) * Vec2(std::cos(angle), std::sin(angle));
        pieces_.push_back({s, Kind::Sparkle, at, out, out, {0, 0}, {size, size}, now + Rand(0, 0.08f), 0.65f, 0});
    }
}

void Celebration::StartConfetti() {
    if (!root_ || runtime().comfort().reducedMotion) return;
    const Vec2 screen = runtime().input.screen;
    const double now = runtime().time.time;
    for (int i = 0; i < kConfettiPieces; ++i) {
        const Vec2 size{Rand(10, 16), Rand(16, 24)};
        GameObject& c = Make("Confetti", size, nullptr);
        auto* img = c.GetComponent<engine::Image>();
        img->shape.cornerRadius = 0;
        img->shape.borderWidth = 0;
        img->shape.shadow = false;
        const engine::Color col =
            ConfettiColors.empty() ? engine::Color::White() : ConfettiColors[i % ConfettiColors.size()];
        img->shape.top = img->shape.bottom = col;
        img->shape.border = col;
        // The y axis points down, so negative values lie above the top edge. The spread of 200
        // pixels lets the pieces enter one after another and not as a row.
        const Vec2 from{Rand(0, screen.x), Rand(-220, -20)};
        c.transform().SetLocalPosition({from.x, from.y, 0});
        // For confetti, via is the running position and not a fixed point. The random phase keeps
        // the pieces from fluttering in step.
        pieces_.push_back({c, Kind::Confetti, from, from, from, {Rand(-70, 70), Rand(160, 360)}, size,
                           now + Rand(0, 0.25f), kConfettiSeconds, Rand(0, 6.2832f)});
    }
}

// ---- every frame

bool Celebration::Step(Piece& p, double now, float dt) {
    // The object may be gone before its piece is done; the entry is then dropped and Update has
    // nothing to destroy.
    GameObject* o = p.obj.get();
    if (!o) return false;
    const float t = static_cast<float>(now - p.start);
    if (t < 0) {
        // Until its start, confetti is hidden, while a coin or sparkle waits visibly where it was
        // made.
        o->SetActive(p.kind == Kind::Confetti ? false : true);
        return true;
    }
    if (!o->activeSelf()) o->SetActive(true);
    Vec2 at = p.from;
    switch (p.kind) {
        case Kind::Coin: {
            if (t >= p.seconds) {
                if (p.chime)
                    if (auto* s = GameSound::instance.get()) s->PlaySound2(kCoinSound);
                // Each pop starts from a fixed 1.12 and not from the present scale, so landings
                // 0.05 s apart do not add up although a pop lasts 0.18 s.
                if (GameObject* pop = pop_.get()) ExtensionMethods::Popup(*pop, 1.12f, 1.0f, 0.18f);
                return false;
            }
            if (t < kBurstSeconds) {
                at = p.from + (p.via - p.from) * EaseOut(t / kBurstSeconds);
            } else {
                // The rest of the flight is mapped onto 0..1 and eased: at t = 0.48 it is 0.3 /
                // 0.6 = 0.5, eased to 0.25. It begins at via, where the burst ended, so the coin
                // does not jump.
                const float u = EaseIn((t - kBurstSeconds) / (p.seconds - kBurstSeconds));
                // The bend lies midway across and 120 pixels above the higher end (the smaller y
                // is higher), which makes the path an arc.
                const Vec2 lift{(p.via.x + p.to.x) * 0.5f, std::min(p.via.y, p.to.y) - 120};
                at = Bezier(p.via, lift, p.to, u);
            }
            break;
        }
        case Kind::Sparkle: {
            if (t >= p.seconds) return false;
            const float u = t / p.seconds;
            at = p.from + (p.via - p.from) * EaseOut(u);
            // The square keeps the glow bright for long and drops it late: halfway through, alpha
            // is still 0.75.
            if (auto* img = o->GetComponent<engine::Image>()) img->color.a = 1 - u * u;
            break;
        }
        case Kind::Confetti: {
            if (t >= p.seconds) return false;
            // Confetti is moved on frame by frame, speed first and then place, while coins and
            // sparkles are computed from the time elapsed. The pull adds 260 pixels per second to
            // the fall each second.
            p.velocity.y += 260 * dt;
            p.via += p.velocity * dt;
            p.phase += 9 * dt;
            // The sway of up to 18 pixels is added only to the drawn position; put into via, it
            // would pile up from frame to frame.
            at = p.via + Vec2(18 * std::sin(p.phase * 0.5f), 0);
            // Fluttering: the piece shows its edge and its face in turn (a plain rectangle, so
            // no turned copies are made).
            if (auto* r = o->GetComponent<engine::UIRect>()) r->size.x = std::max(2.0f, p.size.x * std::fabs(std::cos(p.phase)));
            // Opaque until the last half second, then fading evenly: with 0.25 s left, alpha is
            // 0.5.
            if (auto* img = o->GetComponent<engine::Image>()) img->color.a = std::clamp((p.seconds - t) / 0.5f, 0.0f, 1.0f);
            break;
        }
    }
    o->transform().SetLocalPosition({at.x, at.y, 0});
    return true;
}

void Celebration::Update() {
    engine::Runtime& rt = runtime();
    const double now = rt.time.time;
    const float dt = rt.time.deltaTime;
    // When an entry is erased the next one moves into its index, so i advances only for entries
    // that stay. The two loops below work the same way.
    for (size_t i = 0; i < pieces_.size();) {
        if (Step(pieces_[i], now, dt)) {
            ++i;
            continue;
        }
        if (GameObject* o = pieces_[i].obj.get()) rt.Destroy(*o);
        pieces_.erase(pieces_.begin() + static_cast<long>(i));
    }
    for (size_t i = 0; i < counts_.size();) {
        Count& c = counts_[i];
        engine::Text* label = c.label.get();
        // Negative until the first coin lands, which keeps the old number on show. A count without
        // length is finished at once, which also avoids dividing by zero.
        const float u = c.seconds > 0 ? static_cast<float>(now - c.start) / c.seconds : 1.0f;
        if (!label || u >= 1) {
            // The wallet has the last word.
            if (label)
                if (auto* d = label->gameObject().GetComponent<CoinCounter>()) d->RefreshCoins();
            counts_.erase(counts_.begin() + static_cast<long>(i));
            continue;
        }
        // From 200 to 300, a quarter of the way shows 225.
        const int shown = u <= 0 ? c.from : c.from + static_cast<int>(std::lround((c.to - c.from) * static_cast<double>(u)));
        label->text = std::to_string(shown);
        ++i;
    }
    for (size_t i = 0; i < fades_.size();) {
        engine::Text* label = fades_[i].label.get();
        const float u = static_cast<float>(now - fades_[i].start) / kFadeSeconds;
        if (!label || u >= 1) {
            // Sets full opacity exactly, since the last frame before the end leaves alpha a little
            // below 1.
            if (label) label->color.a = 1;
            fades_.erase(fades_.begin() + static_cast<long>(i));
            continue;
        }
        // Starts at 0.2, so the new number is readable from the first frame; after 0.15 s alpha is
        // 0.6.
        label->color.a = 0.2f + 0.8f * std::clamp(u, 0.0f, 1.0f);
        ++i;
    }
}
