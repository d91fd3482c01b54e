#pragma once
// Keeps a one-line label inside its width: when its text changes, the font shrinks from
// `maxSize` as far as a long name needs (at least `minSize`). The width of a text is estimated
// from its letters (wide capitals, narrow punctuation), which is close enough for a name.
#include <string>

#include "engine/object.h"

class FitLabel : public engine::Component {
public:
    float maxSize = 32, minSize = 16;
    void Update() override;
    // The estimated width of `text` at font size 1.
    static float EstimatedWidth(const std::string& text);

private:
    std::string fitted_;
    bool done_ = false;
};
