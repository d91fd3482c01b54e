/*
 * Builds the fun-facts screen from the species list that FishData::Load returns. The picture, name
 * and facts text are created empty and handed to one FunFacts component, which the buttons then
 * drive. A press on a species button calls ShowFishInfo with the button's index and repaints the
 * row, so the buttons and the component must use the same list in the same order. The component is
 * created after the widgets it refers to and before the buttons that call it.
 */
#include "scenes/FunFactsScene.h"

#include "core/ContentText.h"
#include <memory>

#include "engine/render.h"
#include "engine/ui.h"
#include "home/FunFacts.h"
#include "scenes/UiKit.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

namespace scenes {

using namespace kit;

namespace {

constexpr float kButtonSize = 92;
constexpr float kButtonGap = 8;

// The species buttons in one row along the bottom, each with its fish; the one shown is lit.
void SpeciesRow(engine::Runtime& rt, GameObject& canvas, const std::vector<FishData>& species,
                const Ref<FunFacts>& facts) {
    const int n = static_cast<int>(species.size());
    // For 6 species: 6 * 92 + 5 * 8 = 592. The centres then run from -296 + 46 = -250 to 250 in
    // steps of 100, and the row's face is 616 wide.
    const float width = n * kButtonSize + (n - 1) * kButtonGap;
    GameObject& row = Ui(rt, "SpeciesRow", canvas, {640, 648}, {width + 24, kButtonSize + 20});
    Anchor(row, Edge::kBottom);
    Face(row, Tinted(Color{0.02f, 0.16f, 0.24f, 0.45f}, 30)).raycastTarget = false;
    // Shared by the click handlers, as a press has to repaint the whole row. The handlers are made
    // while the list is still filling, so they hold the list itself and not a copy.
    auto faces = std::make_shared<std::vector<Ref<engine::Image>>>();
    for (int i = 0; i < n; ++i) {
        const float x = -width / 2 + kButtonSize / 2 + i * (kButtonSize + kButtonGap);
        GameObject& b = Ui(rt, "Species" + std::to_string(i), row, {x, 0}, {kButtonSize, kButtonSize});
        faces->emplace_back(Face(b, i == 0 ? OrangeStyle(kButtonSize / 2) : RoundStyle(kButtonSize)));
        auto& pic = Picture(rt, "Species" + std::to_string(i) + "Picture", b, {0, 0},
                            {kButtonSize * 0.78f, kButtonSize * 0.6f}, "");
        pic.sprite = species[i].FishImage;
        // The index is captured by value, since the loop variable is gone when the press comes.
        // The references are tested at that moment and skipped if their object no longer exists.
        Clickable(b, [facts, faces, i] {
            if (FunFacts* f = facts.get()) f->ShowFishInfo(i);
            for (size_t k = 0; k < faces->size(); ++k)
                if (engine::Image* img = (*faces)[k].get())
                    img->shape = static_cast<int>(k) == i ? OrangeStyle(kButtonSize / 2) : RoundStyle(kButtonSize);
        });
    }
}

}  // namespace

void BuildFunFactsScene(engine::Runtime& rt) {
    engine::Runtime::BuildBatch batch(rt);
    std::vector<FishData> species = FishData::Load();

    GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    WaterBackdrop(rt, canvas);

    engine::Text& title = Title(rt, "FunFactsTitle", canvas, {640, 52}, {500, 70}, content::Text("hub.json", "funFactsTitle"), 46);
    title.outline = true;
    Anchor(title.gameObject(), Edge::kTop);

    // The species: its picture on a card, its name under it.
    GameObject& card = Ui(rt, "FishCard", canvas, {288, 330}, {440, 430});
    Face(card, PanelStyle(36));
    engine::Image& picture = Picture(rt, "FishImage", card, {0, -50}, {370, 245}, "");
    engine::Text& name = Title(rt, "FishName_Txt", card, {0, 150}, {400, 64}, "", 40);
    name.color = Palette::kCoin;

    // The facts, scrolling inside their card.
    GameObject& factsCard = Ui(rt, "FactsCard", canvas, {876, 330}, {688, 430});
    Face(factsCard, PanelStyle(36));
    const float viewHeight = 390;
    // The pivot is the middle of the top edge and y runs down, so the view spans -195 to 195 in a
    // card 430 high, which leaves a margin of 20 above and below.
    GameObject& view = Ui(rt, "FactsView", factsCard, {0, -viewHeight / 2}, {648, viewHeight}, {0.5f, 0});
    Face(view, Tinted(Color{0, 0, 0, 0}, 0));  // catches the drags that scroll
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    // Hung from its top edge and as tall as the view to begin with; the same height is the minimum
    // given to the fitter below, so a short text still fills the view.
    GameObject& content = Ui(rt, "Discription", view, {0, 0}, {608, viewHeight}, {0.5f, 0});
    auto& text = content.AddComponent<engine::Text>();
    text.fontSize = 27;
    text.align = engine::Text::Align::Left;
    text.color = Palette::kText;
    scroll.content = content;
    content.AddComponentWith<FunFactsTextFit>([&](FunFactsTextFit& f) {
        f.label = text;
        f.minHeight = viewHeight;
    });
    ScrollCueFor(rt, factsCard, scroll, {0, 0}, {648, viewHeight}, Color::Hex(0x0C4257));

    auto& facts = rt.CreateObject("FunFacts").AddComponentWith<FunFacts>([&](FunFacts& f) {
        f.FishImage = picture;
        f.Discription = text;
        f.FishName_Txt = name;
        f.FishData = species;
        f.scroll = scroll;
    });
    // Both the back button and the species row keep this reference instead of a raw pointer, and
    // look the component up at each press.
    Ref<FunFacts> self(facts);
    GameObject& back = RoundButton(rt, "Back_Fun", canvas, {70, 62}, 84, "art/ui/back.svg", content::Text("hub.json", "backHome"), RoundStyle(84),
                                   [self] {
                                       if (FunFacts* f = self.get()) f->Back_Fun();
                                   });
    Anchor(back, Edge::kTopLeft);
    SpeciesRow(rt, canvas, species, self);
}

}  // namespace scenes
