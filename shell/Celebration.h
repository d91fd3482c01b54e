#pragma once
// Rewards that are felt. Coins won fly from where they were won into the coin display, which
// counts up to the new balance while they land, with a chime; a bought item sparkles where it
// lands; the big wins (the wheel's prize, the seventh day of a streak) get a short burst of
// confetti. With reduced motion nothing flies: the coin display fades in on its new number at
// once and a sparkle only glows and goes.
//
// The one Celebration of the running scene draws all of it on a canvas of its own over the
// screen; screens call the static operations, which do nothing in a scene without one. The
// balance itself is the wallet's business: this only shows it arriving, and every display ends
// on what the wallet says.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"

namespace engine {
class Text;
}

class Celebration : public engine::Component {
public:
    engine::SpriteRef CoinSpr, SparkleSpr;
    std::vector<engine::Color> ConfettiColors;

    // Coins won at `from` (screen pixels): the balance went from `before` to `after`.
    static void Coins(engine::Runtime& rt, engine::Vec2 from, int before, int after);
    static void Sparkle(engine::Runtime& rt, engine::Vec2 at);
    static void Confetti(engine::Runtime& rt);
    // Coins of the running scene are still on their way or being counted.
    static bool Busy(const engine::Runtime& rt);

    void Awake() override;
    void Update() override;

    // What is on its way now (for tests and scripts).
    int CoinsFlying() const;
    int ConfettiFalling() const;
    bool Counting() const { return !counts_.empty(); }

private:
    enum class Kind { Coin, Sparkle, Confetti };
    struct Piece {
        engine::Ref<engine::GameObject> obj;
        Kind kind;
        engine::Vec2 from, via, to, velocity;
        engine::Vec2 size;
        double start;
        float seconds, phase;
        bool chime = false;  // the first and the last coin ring as they land
    };
    struct Count {
        engine::Ref<engine::Text> label;
        int from, to;
        double start;
        float seconds;
    };
    struct Fade {
        engine::Ref<engine::Text> label;
        double start;
    };

    void StartCoins(engine::Vec2 from, int before, int after);
    void StartSparkle(engine::Vec2 at);
    void StartConfetti();
    engine::GameObject& Make(const char* name, engine::Vec2 size, const engine::SpriteRef& sprite);
    bool Step(Piece& p, double now, float dt);  // false once the piece is done
    float Rand(float lo, float hi);

    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> pop_;  // the display the coins fly into
    std::vector<Piece> pieces_;
    std::vector<Count> counts_;
    std::vector<Fade> fades_;
    uint32_t seed_ = 0x2545F491u;  // its own draws: the game's random source stays the game's
};
