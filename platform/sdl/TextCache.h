#pragma once
// Text labels on SDL2_ttf: laid out by TextLayout and drawn, the finished labels kept as
// textures until they go unused for a while.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/ui.h"
#include "platform/sdl/PictureStore.h"
#include "platform/sdl/TextLayout.h"

namespace platform {

class TextCache {
public:
    struct Label {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;          // texture pixels
        uint64_t lastUsed = 0;
    };
    // What decides a label's picture.
    struct Request {
        std::string text;
        engine::Color base;
        int pixelSize = 28;
        engine::Text::Font font = engine::Text::Font::Body;
        engine::Text::Align align = engine::Text::Align::Center;
        int wrapWidth = 0;         // pixels; 0 = no wrapping
        bool outline = false;
    };

    // Finished labels are kept in and read back from `store`.
    explicit TextCache(SDL_Renderer* r, PictureStore& store = PictureStore::User());
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool hasFonts() const { return layout_.files().body.found(); }
    // The layout the labels are drawn with, which also measures them for fitting.
    TextLayout& layout() { return layout_; }
    // The label's texture, or nullptr for empty text or when no font is installed.
    const Label* Get(const Request& rq);
    // Frees labels unused for a couple of seconds (a counting label makes a new one each change).
    void EndFrame();
    size_t size() const { return labels_.size(); }

private:
    SDL_Surface* RenderLabel(const Request& rq);

    SDL_Renderer* renderer_;
    PictureStore& store_;
    TextLayout layout_;
    std::string fontsDrawn_;  // the fonts' files and library, part of every kept label's key
    std::unordered_map<std::string, Label> labels_;
    std::string key_;  // reused for every look-up
    uint64_t frame_ = 0;
    size_t bytes_ = 0;
};

}  // namespace platform
