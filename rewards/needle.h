#pragma once
// The prize wheel's pointer. It carries a 2D trigger area; when the wheel has come to rest after
// a spin, the segment inside the trigger decides the prize: the segment's object name is its
// coin amount in decimal digits. Only the first segment reported pays.
#include "engine/object.h"
#include "engine/ui.h"
#include "rewards/spinner.h"

class needle : public engine::Component {
public:
    engine::Ref<spinner> _spinner;
    engine::Ref<engine::Text> scoretext;
    bool isrewarded = false;  // set by the payout; never cleared

    void OnTriggerStay2D(engine::Collider2D& other) override;
};
