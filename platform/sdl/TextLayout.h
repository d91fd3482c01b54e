#pragma once
// The game's fonts on SDL2_ttf and how a label's text is laid out in them: markup runs, greedy
// wrapping by words, line heights. Drawing (TextCache) and fitting (the engine's TextMeter, for
// the painter and for tests alike) share this one layout, so a label is measured exactly as it
// is drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

#include "engine/text_fit.h"
#include "engine/ui.h"

namespace platform {

// Font files of one family: the regular face and, when installed, a bold one.
struct FontFace {
    std::string regular, bold;
    bool found() const { return !regular.empty(); }
};

// Looks through the usual font folders (then all of /usr/share/fonts) for the game's families:
// Title = Comfortaa; Body = Quicksand, else DejaVu Sans. A missing family borrows the other.
struct FontFiles {
    FontFace title, body;
    FontFace fallback;  // DejaVu Sans: letters neither family draws (Cyrillic in the body, say)
    static FontFiles Find();
};

class TextLayout : public engine::TextMeter {
public:
    struct Piece {
        std::string text;
        bool bold = false;
        SDL_Color color{255, 255, 255, 255};
        int x = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
    };
    struct Laid {
        std::vector<Line> lines;
        int width = 0;     // the widest line
        int lineSkip = 0;  // pixels from one line to the next
        const FontFace* face = nullptr;  // the family the label is drawn in
    };

    TextLayout();
    ~TextLayout() override;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    bool ready() const { return ready_; }
    const FontFiles& files() const { return files_; }
    // A face at a pixel size (with an outline of that many pixels), opened once; nullptr when
    // its file cannot be opened.
    TTF_Font* Font(engine::Text::Font which, bool bold, int px, int outline);
    TTF_Font* Open(const FontFace& face, bool bold, int px, int outline);
    // The family a text is drawn in: the one asked for when it draws every letter, else the other
    // game family, else the fallback (a label is drawn in one family, so its letters match).
    const FontFace& FaceFor(engine::Text::Font which, const std::string& text);
    // Whether one of the game's fonts draws the letter.
    bool CanDraw(char32_t letter);
    // The letters of `text` no font of the game draws, each once, in the order they come (line
    // breaks and tabs are not letters); "" when it can all be drawn.
    std::string Undrawable(const std::string& text);
    // `text` (markup) at `px` pixels, wrapped at `wrapWidth` pixels (0: only at line breaks). A
    // word wider than the whole line stays whole.
    Laid Lay(const std::string& text, engine::Color base, engine::Text::Font font, int px, int wrapWidth);

    // engine::TextMeter: the laid-out size, without an outline.
    engine::Vec2 Measure(const std::string& text, engine::Text::Font font, float px, float wrapWidth) override;
    bool Draws(char32_t letter) override { return CanDraw(letter); }

private:
    FontFiles files_;
    bool Provides(const FontFace& face, char32_t letter);
    std::map<std::string, TTF_Font*> fonts_;
    bool ready_ = false;
};

}  // namespace platform
