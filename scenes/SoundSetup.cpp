/*
 * Builds two separate things: the game's audio sources under one root with the GameSound that
 * refers to them, and the settings panel with its optional gear button. For the panel the widgets
 * come first, then the Settings component receives references to them, and last come the listeners
 * that call it. From then on a press or a slider move reaches Settings through a reference that is
 * tested first. The language list works apart from it: its own buttons open it, close it and
 * choose.
 */
#include "scenes/SoundSetup.h"

#include "core/ContentText.h"
#include "engine/texts.h"
#include "shell/PlayerLanguage.h"

#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "scenes/CareSetup.h"
#include "shell/Comfort.h"
#include "shell/GameSound.h"
#include "shell/MusicStream.h"
#include "shell/SettingBtn.h"
#include "shell/Settings.h"
#include "shell/SoundBank.h"
#include "scenes/UiKit.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Runtime;
using engine::Vec2;
using engine::Vec3;

namespace scenes {
namespace {

// Puts one AudioSource on a child object of its own, so each can have its own clip and loop
// setting. The clip may be null: BGM1 gets a stream instead, and BGM2 and the two SoundSrc sources
// are built without one.
engine::AudioSource& AddSource(Runtime& rt, GameObject& parent, const char* name, engine::AudioClipRef clip,
                               bool loop, bool playOnAwake) {
    GameObject& o = rt.CreateObject(name, &parent);
    auto& s = o.AddComponent<engine::AudioSource>();
    s.clip = std::move(clip);
    s.loop = loop;
    s.playOnAwake = playOnAwake;
    return s;
}

// ---- look of the panel: the shared sea look

using namespace kit;

// A volume slider: a track with a fill that follows the value and a round handle.
engine::Slider& VolumeSlider(Runtime& rt, const std::string& name, GameObject& parent, Vec2 local) {
    // The slider's area is 300 wide and kMinTouchTarget high, larger than the visible track of 280
    // by 22, so the slim track stays easy to hit. Values run from 0 to 1.
    return LookedSlider(rt, name, parent, local, Vec2(300, engine::kMinTouchTarget), 0, 1,
                        {name + "Fill", name + "Handle", {0, 0}, {280, 22}, 44});
}

// Adds the gear 64 in from the right and 64 down in the 1280 wide layout; the anchor keeps it in
// that corner on other screen shapes.
void AddGearButton(Runtime& rt, GameObject& canvas) {
    GameObject& o = rt.CreateObject("SettingBtn", &canvas);
    o.transform().SetPosition(Vec3(1216, 64, 0));
    o.AddComponent<engine::UIRect>().size = Vec2(88, 88);
    Anchor(o, Edge::kTopRight);
    auto& img = o.AddComponent<engine::Image>();
    const std::string icon = "art/ui/settings.svg";
    if (engine::FileExists(engine::ContentFile(icon))) {
        img.sprite = engine::SpriteLibrary::Load(icon);
    }
    // True both for a missing file and for a load that gave no sprite, so the button is visible in
    // either case.
    if (!img.sprite) {
        // until the icon is drawn: a round button with a word on it
        img.shape = RoundStyle(88);
        Label(rt, "SettingBtnText", o, {0, 0}, {88, 88}, content::Text("settings.json", "gear"), 17).outline = true;
    }
    o.AddComponent<SettingBtn>();
}

}  // namespace

// Builds the sound root and returns the object that carries the GameSound component. BGM1 is the
// only source set to play on awake; the looping wheelSrc and cleanSrc stay silent until something
// starts them.
GameObject& AddGameSound(Runtime& rt) {
    Runtime::BuildBatch batch(rt);
    SoundBank& bank = SoundBank::Get();
    GameObject& root = rt.CreateObject("GameSound");
    // The music is made while it plays, on the sound device's thread (nothing while none pulls).
    auto music = std::make_shared<MusicStream>();
    auto& bgm1 = AddSource(rt, root, "BGM1", nullptr, true, true);
    // The source and GameSound share this one stream. Giving each its own would leave GameSound
    // holding music that nobody hears.
    bgm1.stream = music;
    auto& bgm2 = AddSource(rt, root, "BGM2", nullptr, true, false);
    auto& click = AddSource(rt, root, "ButtonClick", bank.ButtonClick(), false, false);
    auto& sfx1 = AddSource(rt, root, "SoundSrc1", nullptr, false, false);
    auto& sfx2 = AddSource(rt, root, "SoundScrc2", nullptr, false, false);
    auto& wheel = AddSource(rt, root, "wheelSrc", bank.WheelWhirr(), true, false);
    auto& squeak = AddSource(rt, root, "cleanSrc", bank.Squeak(), true, false);
    root.AddComponentWith<GameSound>([&](GameSound& g) {
        g.BGM1 = bgm1;
        g.BGM2 = bgm2;
        g.ButtonClick = click;
        g.SoundSrc1 = sfx1;
        g.SoundScrc2 = sfx2;
        g.wheelSrc = wheel;
        g.cleanSrc = squeak;
        g.music = music;
        // 0 an item added, 1 a fish tapped, 2 a removal, 6 a wheel prize (a fanfare); 3..5 spare
        g.Clips = {bank.Arrive(), bank.Bubble(), bank.Thud(), bank.Coin(), bank.Chime(), bank.Bubble(), bank.Claim()};
        // Entries go by position: Purchase is 0 and PageTurn is 7. Inserting one in the middle
        // shifts all that follow.
        g.Cues = {bank.Purchase(), bank.Arrive(), bank.Feed(), bank.Eat(),
                  bank.Claim(),    bank.Milestone(), bank.GrowUp(), bank.PageTurn()};
    });
    return root;
}

// Builds the panel waiting out of sight and returns its Settings. Settings::openConsentPanel has
// to be set before this call, because it is read once here and decides the panel's height and
// whether the ad button shows. Without withGear no button to open the panel is made.
Settings& AddSettingsPanel(Runtime& rt, GameObject& canvas, bool withGear) {
    Runtime::BuildBatch batch(rt);
    GameObject& root = rt.CreateObject("Settings");
    auto* below = canvas.GetComponent<engine::Canvas>();
    root.AddComponent<engine::Canvas>().sortingOrder = (below ? below->sortingOrder : 0) + 50;

    // Two columns: the volumes on the left, the comfort settings on the right. The consent entry
    // is only offered where a consent panel exists to open. It waits just above the screen.
    const bool consent = static_cast<bool>(Settings::openConsentPanel);
    // Rows are measured from the panel's centre with y running down, so top is the upper edge.
    // With consent h is 660, top is -330 and the waiting centre is at -360, which leaves the lower
    // edge 30 above the screen; without it 580, -290 and -320 leave the same 30. Rows hang from
    // top, so their distance to the title is the same at both heights.
    const float h = consent ? 660 : 580, top = -h / 2;
    const SlidingParts parts = SlidingPanel(rt, root, Edge::kTop, Vec3(640, -h / 2 - 30, 0), {1080, h}, 0.5f, 34);
    GameObject& panel = parts.panel;
    Title(rt, "Title", panel, {0, top + 60}, {400, 64}, content::Text("settings.json", "title"), 42);
    Label(rt, "MusicLabel", panel, {-410, top + 170}, {170, 64}, "<b>" + content::Text("settings.json", "music") + "</b>", 30, engine::Text::Font::Title,
          Palette::kText, engine::Text::Align::Left);
    auto& music = VolumeSlider(rt, "sliders0", panel, {-170, top + 170});
    Label(rt, "SoundLabel", panel, {-410, top + 280}, {170, 64}, "<b>" + content::Text("settings.json", "sound") + "</b>", 30, engine::Text::Font::Title,
          Palette::kText, engine::Text::Align::Left);
    auto& sfx = VolumeSlider(rt, "sliders1", panel, {-170, top + 280});
    Label(rt, "FullScreenLabel", panel, {-375, top + 395}, {240, 60}, "<b>" + content::Text("settings.json", "fullScreen") + "</b>", 27,
          engine::Text::Font::Title, Palette::kText, engine::Text::Align::Left);
    GameObject& rule = Ui(rt, "ColumnRule", panel, {0, top + 290}, {4, 340});
    Face(rule, Tinted(Color{1, 1, 1, 0.18f}, 2)).raycastTarget = false;

    const ShapeStyle chosen = OrangeStyle(26), other = RoundStyle(52);
    // A row's label runs from the column's edge to its buttons.
    auto rowLabel = [&](const char* name, const std::string& text, float y, float width = 300) {
        // A label is placed by its centre, so half its width is added to the column's edge at 25.
        // The default runs from 25 to 325, short of the switches at 392. The text-size row passes
        // 225 and ends at 250, as its first button starts at 258.
        Label(rt, name, panel, {25 + width / 2, y}, {width, 60}, "<b>" + text + "</b>", 27,
              engine::Text::Font::Title, Palette::kText, engine::Text::Align::Left);
    };
    rowLabel("TextSizeLabel", content::Text("settings.json", "textSize"), top + 140, 225);
    // Both arrays follow the order of Comfort::kTextSizes. The images go to Settings, and the
    // buttons wait for listeners that can only be added once Settings exists.
    std::array<Ref<engine::Image>, 3> sizeButtons;
    std::array<engine::Button*, 3> sizeClicks{};
    for (int i = 0; i < 3; ++i) {
        const std::string pct = std::to_string(Comfort::kTextSizes[i]) + "%";
        GameObject& b = PillButton(rt, "TextSize" + std::to_string(Comfort::kTextSizes[i]), panel,
                                   {300 + 90.0f * static_cast<float>(i), top + 140}, {84, 58}, "", pct, other, nullptr);
        b.GetComponent<engine::Image>()->shape.cornerRadius = 26;
        // The pill's label leaves room for an icon; here the label has the whole button.
        if (engine::Text* l = b.GetComponentInChildren<engine::Text>()) {
            l->GetComponent<engine::UIRect>()->size = {80, 58};
            l->transform().SetLocalPosition({0, 0, 0});
            l->fontSize = 21;
        }
        sizeButtons[static_cast<size_t>(i)] = *b.GetComponent<engine::Image>();
        sizeClicks[static_cast<size_t>(i)] = b.GetComponent<engine::Button>();
    }
    // Builds one switch and returns its button, for the listener, and its text, for Settings. Each
    // starts with the word for off whatever the player's setting is. The text is null if the pill
    // has no label.
    auto onOff = [&](const char* name, float y) -> std::pair<engine::Button*, engine::Text*> {
        GameObject& b = PillButton(rt, name, panel, {457, y}, {130, 58}, "", content::Text("settings.json", "off"), other, nullptr);
        b.GetComponent<engine::Image>()->shape.cornerRadius = 29;
        engine::Text* t = b.GetComponentInChildren<engine::Text>();
        if (auto* r = t ? t->GetComponent<engine::UIRect>() : nullptr) {
            r->size = {124, 58};
            t->transform().SetLocalPosition({0, 0, 0});
        }
        return {b.GetComponent<engine::Button>(), t};
    };
    rowLabel("ReducedMotionLabel", content::Text("settings.json", "reducedMotion"), top + 215);
    auto [motionClick, motionText] = onOff("ReducedMotion", top + 215);
    rowLabel("HoldToCleanLabel", content::Text("settings.json", "holdToClean"), top + 290);
    auto [holdClick, holdText] = onOff("HoldToClean", top + 290);
    rowLabel("BatterySaverLabel", content::Text("settings.json", "batterySaver"), top + 365);
    auto [saverClick, saverText] = onOff("BatterySaver", top + 365);
    // This caption comes from the care texts, not from settings.json like the other rows.
    rowLabel("RelaxedCareLabel", CareText(CareTexts(), "relaxedCare"), top + 440);
    auto [relaxedClick, relaxedText] = onOff("RelaxedCare", top + 440);
    auto [fullClick, fullText] = onOff("FullScreen", top + 395);
    // Each column's buttons end on one line: the left one where the sliders end.
    fullClick->gameObject().transform().SetLocalPosition({-80, top + 395, 0});

    auto& close = *RoundButton(rt, "CloseSettingPanel", panel, {480, top + 50}, 72, "art/ui/close.svg", "",
                               RedStyle(36), nullptr)
                       .GetComponent<engine::Button>();
    GameObject& adsButton =
        PillButton(rt, "OpenAdPolicy", panel, {0, h / 2 - 60}, {300, 72}, "", content::Text("settings.json", "adSettings"), RoundStyle(72), nullptr);
    adsButton.GetComponent<engine::Image>()->shape.cornerRadius = 36;
    auto& ads = *adsButton.GetComponent<engine::Button>();
    // Built either way, so the listener below needs no special case. In the lower panel its centre
    // at 290 - 60 = 230 overlaps the language button at -290 + 480 = 190, which is why it must be
    // off there.
    adsButton.SetActive(consent);

    // The language: the one spoken now on a button that opens the list of all of them.
    Label(rt, "LanguageLabel", panel, {-400, top + 480}, {190, 64}, "<b>" + content::Text("settings.json", "language") + "</b>",
          30, engine::Text::Font::Title, Palette::kText, engine::Text::Align::Left)
        .minSize = 18;
    // Stays as the caption when no known language has the current code.
    std::string spoken = "English";
    for (const engine::Language& l : engine::Texts::Known())
        if (l.code == rt.texts().language()) spoken = l.name;
    GameObject& languageButton =
        PillButton(rt, "OpenLanguages", panel, {-145, top + 480}, {260, 64}, "", spoken, other, nullptr);
    languageButton.GetComponent<engine::Image>()->shape.cornerRadius = 32;
    if (engine::Text* l = languageButton.GetComponentInChildren<engine::Text>()) {
        l->GetComponent<engine::UIRect>()->size = {240, 64};
        l->transform().SetLocalPosition({0, 0, 0});
    }
    // The list hangs on the root, not on the panel, so it covers the whole layout and does not
    // slide with the panel.
    GameObject& languages = Ui(rt, "LanguagePanel", root, {640, 360}, {1280, 720});
    Anchor(languages, Edge::kTop);
    Face(languages, Tinted(Color{0.01f, 0.08f, 0.12f, 0.55f}, 0));  // swallows touches behind the list
    GameObject& list = Ui(rt, "LanguageCard", languages, {0, 0}, {800, 420});
    Face(list, PanelStyle(34));
    Title(rt, "LanguageTitle", list, {0, -160}, {500, 60}, content::Text("settings.json", "language"), 38);
    {
        const auto& known = engine::Texts::Known();
        for (size_t i = 0; i < known.size(); ++i) {
            // Three columns, and a new row after every third language: index 4 gives column 1 and
            // row 1, so x is 0 and y is 20. Three rows fit the card; a fourth would be centred at
            // 200 with the card's edge at 210, so a tenth language needs a taller card.
            const float x = -250.0f + 250.0f * static_cast<float>(i % 3), y = -70.0f + 90.0f * static_cast<float>(i / 3);
            const bool current = known[i].code == rt.texts().language();
            GameObject& b = PillButton(rt, "Language_" + known[i].code, list, {x, y}, {230, 70}, "", known[i].name,
                                       current ? chosen : other, nullptr);
            b.GetComponent<engine::Image>()->shape.cornerRadius = 35;
            if (engine::Text* l = b.GetComponentInChildren<engine::Text>()) {
                l->GetComponent<engine::UIRect>()->size = {214, 70};
                l->transform().SetLocalPosition({0, 0, 0});
            }
            // Kept as a plain pointer, so the listener compares it with the current runtime before
            // using it; a press under another runtime does nothing. The code is copied into the
            // listener.
            Runtime* run = &rt;
            b.GetComponent<engine::Button>()->AddListener([run, code = known[i].code] {
                if (Runtime::Current() == run) PlayerLanguage::Choose(*run, code);
            });
        }
    }
    Ref<GameObject> languagesRef(languages);
    RoundButton(rt, "CloseLanguages", list, {370, -180}, 64, "art/ui/close.svg", "", RedStyle(32), [languagesRef] {
        if (GameObject* l = languagesRef.get()) l->SetActive(false);
    });
    languages.SetActive(false);
    languageButton.GetComponent<engine::Button>()->AddListener([languagesRef] {
        if (GameObject* l = languagesRef.get()) l->SetActive(true);
    });

    // Named copies: older compilers (the browser build's) cannot capture structured bindings.
    Ref<engine::Text> motionSwitch(motionText), holdSwitch(holdText), saverSwitch(saverText), fullSwitch(fullText),
        relaxedSwitch(relaxedText);
    auto& settings = root.AddComponentWith<Settings>([&](Settings& s) {
        parts.Wire(s);
        // Order counts: entry 0 is the music and entry 1 the sound effects.
        s.sliders = {Ref<engine::Slider>(music), Ref<engine::Slider>(sfx)};
        s.TextSizeButtons = sizeButtons;
        s.ReducedMotionSwitch = motionSwitch;
        s.HoldToCleanSwitch = holdSwitch;
        s.BatterySaverSwitch = saverSwitch;
        s.RelaxedCareSwitch = relaxedSwitch;
        s.FullScreenSwitch = fullSwitch;
        s.ChosenStyle = chosen;
        s.OtherStyle = other;
    });
    Ref<Settings> self(settings);
    for (int i = 0; i < 3; ++i)
        sizeClicks[static_cast<size_t>(i)]->AddListener([self, pct = Comfort::kTextSizes[i]] {
            if (self) self->SetTextSize(pct);
        });
    motionClick->AddListener([self] {
        if (self) self->ToggleReducedMotion();
    });
    holdClick->AddListener([self] {
        if (self) self->ToggleHoldToClean();
    });
    saverClick->AddListener([self] {
        if (self) self->ToggleBatterySaver();
    });
    relaxedClick->AddListener([self] {
        if (self) self->ToggleRelaxedCare();
    });
    fullClick->AddListener([self] {
        if (self) self->ToggleFullScreen();
    });
    Ref<engine::Slider> musicRef(music), sfxRef(sfx);
    // The value passed in is ignored, as Settings is handed the slider itself. Both references are
    // tested because the listener might outlive either object.
    music.AddListener([self, musicRef](float) {
        if (self && musicRef) self->AdjustSound(*musicRef);
    });
    sfx.AddListener([self, sfxRef](float) {
        if (self && sfxRef) self->AdjustSfx(*sfxRef);
    });
    close.AddListener([self] {
        if (self) self->CloseSettingPanel();
    });
    ads.AddListener([self] {
        if (self) self->OpenAdPolicy();
    });

    if (withGear) AddGearButton(rt, canvas);
    return settings;
}

}  // namespace scenes
