#pragma once
// The fun-facts screen: one fish species at a time with its picture, its name and its numbered
// facts; the species buttons switch it and the text starts again from the top; Back returns to
// the home screen.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

// The fun facts of one species (content/funfacts.json).
struct FishData {
    std::string Name;
    engine::SpriteRef FishImage;
    std::vector<std::string> FishInfo;  // the facts in display order

    // Reads the species records from a file (content/funfacts.json unless given). A file that
    // cannot be read, or a record that is not a species, is logged and left out.
    static std::vector<FishData> Load(const std::string& path = "");
};

class FunFacts : public engine::Component {
public:
    engine::Ref<engine::Image> FishImage;
    engine::Ref<engine::Text> Discription;
    engine::Ref<engine::Text> FishName_Txt;
    std::vector<::FishData> FishData;  // by species id from 0
    engine::Ref<engine::ScrollRect> scroll;

    void Start() override;
    void ShowFishInfo(int FishID);
    // Waits one frame (so the new text has its place), then scrolls to the top.
    void ScrollToTop();
    void Back_Fun();

    // Each fact numbered in bold yellow, one a line; empty for a species without facts.
    static std::string FactsText(const std::vector<std::string>& facts);
};

// Keeps a scroll view's content as tall as the text label on it, so the facts scroll exactly as
// far as they are long. The game cannot measure the font, so the height is reckoned from the
// label's size, an average glyph width and the line spacing, wrapping whole words; the factors
// lean to the generous side (a little room below the last line rather than a cut-off fact).
class FunFactsTextFit : public engine::Component {
public:
    engine::Ref<engine::Text> label;  // on the content object itself
    float minHeight = 0;              // the content is never shorter than its view
    float padding = 16;               // above and below the text

    void Update() override;
    // The height for a text at a font size (the player's text size applied) wrapped to a width,
    // measured with the fonts the label is drawn in.
    float HeightFor(const std::string& text, float fontSize, float width) const;

private:
    std::string fitted_;
    float fittedScale_ = 0;
};
