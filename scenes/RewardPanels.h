#pragma once
// Scene set-up for the home screen's rewards: the daily-bonus panel and the prize wheel, with
// the two home-screen buttons that open them ("OpenBonusPanel", "OpenWheelPanel").
//
// The panels sit on their own canvas, drawn above the home screen's canvas and below the
// settings panel. The wheel's button starts not usable with its countdown box shown, so that a
// running cool-down holds from the first frame of every visit; a ready wheel turns both round.
#include "engine/object.h"
#include "engine/runtime.h"

class DailyBonus;
class SpinWheel;

namespace scenes {

struct RewardButtonPlaces {
    engine::Vec2 bonus{1180, 410};  // centre of "OpenBonusPanel" on the home canvas
    engine::Vec2 wheel{1180, 560};  // centre of "OpenWheelPanel"
    float size = 110;               // diameter of each
    engine::Vec2 edge{0.5f, 0.5f};  // the side of the real screen both keep to (a kit::Edge)
};

struct RewardPanels {
    DailyBonus* bonus = nullptr;
    SpinWheel* wheel = nullptr;
};

// Builds both panels above `canvas` and the two buttons on it. The daily bonus checks its streak
// as it is built (and may open its panel); the reward amounts and wheel segments come from
// content/rewards.json.
RewardPanels AddRewardPanels(engine::Runtime& rt, engine::GameObject& canvas, const RewardButtonPlaces& at = {});

}  // namespace scenes
