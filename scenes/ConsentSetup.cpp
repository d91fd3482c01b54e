/*
 * Builds the panel that asks for the player's choice about ads and connects it to the settings.
 * The texts are loaded first, with fallbacks, then the widgets are created and handed to an
 * AdPolicy component, and last the three buttons are made to call it. A static hook lets the
 * settings open the panel without knowing the object. The hook looks the panel up at each call, so
 * it keeps working when the panel is destroyed and built again after a change of language.
 */
#include "scenes/ConsentSetup.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "ads/AdPolicy.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "scenes/SettingsFile.h"
#include "scenes/UiKit.h"
#include "shell/Settings.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

namespace scenes {
namespace {

using namespace kit;

constexpr int kConsentCanvasOrder = 890;  // over every screen and its settings; under the exit panel and the video

// A choice button: its face is one of the two looks, its caption sits right of the mark.
GameObject& ChoiceButton(engine::Runtime& rt, const std::string& name, GameObject& panel, Vec2 at,
                         const engine::SpriteRef& look, const std::string& caption) {
    GameObject& b = Ui(rt, name, panel, at, {400, 100});
    auto& face = b.AddComponent<engine::Image>();
    face.sprite = look;
    face.preserveAspect = false;
    b.AddComponent<engine::Button>();
    // The caption covers x -109 to 181 of a button that runs from -200 to 200, which leaves 91 on
    // the left for the mark in the picture.
    Label(rt, name + "Label", b, {36, 0}, {290, 90}, "<b>" + caption + "</b>", 25, engine::Text::Font::Title).outline =
        true;
    return b;
}

}  // namespace

ConsentSettings ConsentSettings::Load(const std::string& path) {
    const std::string own = engine::ContentFile("consent.json");
    // Any other file is laid over the game's own: Load calls itself once with the own path, where
    // the two names are equal and the recursion ends. A file that holds just a title therefore
    // changes the title and keeps the other five values of consent.json.
    const std::string file = path.empty() ? own : path;
    // Another file's missing texts are the game's own.
    ConsentSettings s = file == own ? ConsentSettings{} : Load(own);
    const std::optional<nlohmann::json> loaded =
        ReadSettingsObject(file, "the consent panel uses its default texts", false);
    if (!loaded) return s;
    const nlohmann::json& doc = *loaded;
    // A missing key leaves the value as it was without a word. An empty string or another type is
    // reported and also leaves it.
    auto read = [&](const char* key, std::string& out) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (it->is_string() && !it->get<std::string>().empty()) out = it->get<std::string>();
        else BadSetting(file, key, "a text");
    };
    read("privacyPolicy", s.privacyPolicy);
    read("title", s.title);
    read("text", s.text);
    read("accept", s.accept);
    read("decline", s.decline);
    read("privacyButton", s.privacyButton);
    // Checked for the own file only, since a gap in another file has been filled from it. The
    // privacy address is not in the list because it has a usable default instead of its key.
    if (file == own)
        for (const char* key : {"title", "text", "accept", "decline", "privacyButton"})
            if (!doc.contains(key)) engine::Log::Line("No text \"" + std::string(key) + "\" in " + file + ": its key is shown");
    return s;
}

AdPolicy& AddConsentPanel(engine::Runtime& rt, const std::string& settingsFile) {
    // Declared first, so that the batch spans the whole build and ends when the function returns.
    engine::Runtime::BuildBatch batch(rt);
    const ConsentSettings set = ConsentSettings::Load(settingsFile);

    GameObject& root = rt.CreateObject("AdPolicy");
    root.AddComponent<engine::Canvas>().sortingOrder = kConsentCanvasOrder;
    // The panel starts out of sight: 640 high and centred at y -380, it ends at -60, above the
    // screen's top edge.
    const SlidingParts parts = SlidingPanel(rt, root, Edge::kTop, Vec3(640, -380, 0), {920, 640}, 0.55f, 36);
    GameObject& panel = parts.panel;
    Title(rt, "AdPolicyTitle", panel, {0, -262}, {700, 64}, set.title, 42);
    Label(rt, "AdPolicyText", panel, {0, -60}, {820, 300}, set.text, 25, engine::Text::Font::Body,
          Palette::kText, engine::Text::Align::Left);

    const engine::SpriteRef off = engine::SpriteLibrary::Load("art/ui/choice_off.svg");
    const engine::SpriteRef on = engine::SpriteLibrary::Load("art/ui/choice_on.svg");
    GameObject& accept = ChoiceButton(rt, "AcceptBtn", panel, {-212, 160}, off, set.accept);
    GameObject& cancel = ChoiceButton(rt, "CancelBtn", panel, {212, 160}, off, set.decline);
    GameObject& privacy = Ui(rt, "PrivacyPolicyBtn", panel, {0, 262}, {320, 64});
    // The link shows as text alone; the undrawn image gives it a 320 x 64 area to tap.
    privacy.AddComponent<engine::Image>().drawShape = false;
    privacy.AddComponent<engine::Button>();
    Label(rt, "PrivacyPolicyLabel", privacy, {0, 0}, {320, 64}, "<color=#8FE3FF><b>" + set.privacyButton + "</b></color>",
          26, engine::Text::Font::Title);

    auto& policy = root.AddComponentWith<AdPolicy>([&](AdPolicy& p) {
        p.PolicyLink = set.privacyPolicy;
        p.AcceptBtn = accept;
        p.CancelBtn = cancel;
        // Both buttons are built with the off look, and AdPolicy gets the pair in the order off,
        // on. The order must stay the same for the two buttons.
        p.AcceptSpr = {off, on};
        p.CancelSpr = {off, on};
        parts.Wire(p);
    });
    Ref<AdPolicy> self(policy);
    accept.GetComponent<engine::Button>()->AddListener([self] {
        if (self) self->AcceptPolicy();
    });
    cancel.GetComponent<engine::Button>()->AddListener([self] {
        if (self) self->CancelPolicy();
    });
    privacy.GetComponent<engine::Button>()->AddListener([self] {
        if (self) self->OpenPrivacyPolicy();
    });

    // The settings panels built from now on offer "Ad settings".
    Settings::openConsentPanel = [] {
        // Returns false when there is no panel, so that the caller can tell that nothing was
        // opened.
        AdPolicy* p = AdPolicy::instance.get();
        if (!p) return false;
        p->OpenPanel();
        return true;
    };
    return policy;
}

}  // namespace scenes
