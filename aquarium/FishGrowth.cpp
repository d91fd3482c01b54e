/*
 * Turns a saved birth moment into the scale of the fish's root. Update gets the age from AgeDays
 * and the share of full size from SizeAt; a fish without a birth takes the full scale. FishTank
 * ends its pop-up at a size from the same SizeAt, so the first scale set here continues from it
 * without a visible jump.
 */
#include "aquarium/FishGrowth.h"

#include <algorithm>

#include "aquarium/FishBehaviour.h"
#include "engine/clock.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

namespace {
constexpr double kPopupSeconds = 1.0;  // the pop-up's time, and some
constexpr double kEverySeconds = 5.0;  // 3 days of growth change nothing to see in 5 s
}  // namespace

float FishGrowth::SizeAt(double ageDays) {
    const double share = std::clamp(ageDays / kGrowingDays, 0.0, 1.0);
    // At 1.5 days the share is 0.5, giving 0.6 + 0.4 * 0.5 = 0.8.
    return static_cast<float>(kYoungSize + (1.0 - kYoungSize) * share);
}

std::optional<double> FishGrowth::AgeDays(int64_t nowTicks) const {
    if (!Born) return std::nullopt;
    const int64_t born = static_cast<int64_t>(*Born);
    if (nowTicks <= born) return 0.0;
    return static_cast<double>(nowTicks - born) / (86400.0 * engine::TickStamp::kTicksPerSecond);
}

bool FishGrowth::Young(int64_t nowTicks) const {
    auto age = AgeDays(nowTicks);
    return age && *age < kGrowingDays;
}

std::optional<uint64_t> FishGrowth::ReadBorn(const engine::Prefs& p, const std::string& key) {
    const std::string text = p.GetString(key, "");
    if (text.size() <= 1) return std::nullopt;
    return engine::TickStamp::Parse(text);
}

void FishGrowth::Update() {
    const double now = runtime().time.unscaledTime;
    if (shownAt_ < 0) shownAt_ = now;
    if (now - shownAt_ < kPopupSeconds) return;
    // setAt_ is still -1 on the first pass after the pop-up, so that pass sets the size at once.
    if (setAt_ >= 0 && now - setAt_ < kEverySeconds) return;
    setAt_ = now;
    auto age = AgeDays(runtime().wallClock().NowTicks());
    const float size = FullScale * (age ? SizeAt(*age) : 1.0f);
    gameObject().transform().SetLocalScale(engine::Vec3(size));
    // grown up before the player's eyes: a little sparkle of sound
    const bool young = age && *age < kGrowingDays;
    const auto* life = GetComponent<FishBehaviour>();
    // wasYoung_ starts false, so a fish that was already grown when loaded makes no sound.
    if (wasYoung_ && !young && !(life && life->WaitingForDeath))
        if (GameSound* sound = GameSound::instance.get()) sound->PlayCue(GameSound::Cue::GrowUp);
    wasYoung_ = young;
}
