#pragma once
// How a label's text is sized to keep inside its rect. A label asks for `fontSize` times the
// player's text scale; when that does not fit, it shrinks step by step down to a floor, then
// wraps onto more lines where its rect has the height for them, and as a last resort ends in an
// ellipsis. The sizes come from a `TextMeter`: the platform's real fonts where there are fonts
// (drawing and tests measure alike), a letter-width estimate otherwise.
#include <string>

#include "engine/math.h"
#include "engine/ui.h"

namespace engine {

class TextMeter {
public:
    virtual ~TextMeter() = default;
    // The size of `text` (markup read) laid out at `px` pixels, wrapped at `wrapWidth` pixels
    // (0: only at line breaks): the widest line and the lines' total height.
    virtual Vec2 Measure(const std::string& text, Text::Font font, float px, float wrapWidth) = 0;
    // Whether the fonts draw the letter (a letter typed into a name); yes when unknown.
    virtual bool Draws(char32_t letter) { return letter >= 0x20; }
};

// Letter widths guessed from their shapes (wide capitals, narrow punctuation): for runs without
// any font.
class EstimatedMeter : public TextMeter {
public:
    Vec2 Measure(const std::string& text, Text::Font font, float px, float wrapWidth) override;
};

struct FittedText {
    std::string text;     // the label's text, or cut short with an ellipsis
    float fontSize = 0;   // in the label's own units (before its object's scale)
    bool wrap = false;    // laid out wrapped at the rect's width
    Vec2 size;            // the laid-out size, in the label's units
    bool shrunk = false;  // smaller than asked for
    bool cut = false;     // ended in an ellipsis
};

// The smallest a label shrinks to before it wraps or is cut: its own minSize when set, else three
// quarters of its size (never below 12, unless the label is smaller still).
float FloorSize(const Text& t);
// Fits `t` into a rect of `box` (the label's units) at `textScale` (1 = 100 %).
FittedText FitText(const Text& t, Vec2 box, float textScale, TextMeter& meter);
// The same for another text in `t`'s look.
FittedText FitText(const std::string& text, const Text& t, Vec2 box, float textScale, TextMeter& meter);
// The markup `text` with only its first `letters` visible characters, an ellipsis after them, and
// every tag opened before the cut closed again.
std::string CutMarkup(const std::string& text, size_t letters);
// Visible characters of a markup text (tags not counted).
size_t VisibleLetters(const std::string& text);

}  // namespace engine
