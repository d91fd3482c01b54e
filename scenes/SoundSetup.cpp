#include "scenes/SoundSetup.h"

#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "scenes/CareSetup.h"
#include "shell/Comfort.h"
#include "shell/GameSound.h"
#include "shell/MiddleMark.h"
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
    return LookedSlider(rt, name, parent, local, Vec2(300, engine::kMinTouchTarget), 0, 1,
                        {name + "Fill", name + "Handle", {0, 0}, {280, 22}, 44});
}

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
    if (!img.sprite) {
        // until the icon is drawn: a round button with a word on it
        img.shape = RoundStyle(88);
        Label(rt, "SettingBtnText", o, {0, 0}, {88, 88}, "Settings", 17).outline = true;
    }
    o.AddComponent<SettingBtn>();
}

}  // namespace

GameObject& AddGameSound(Runtime& rt) {
    Runtime::BuildBatch batch(rt);
    SoundBank& bank = SoundBank::Get();
    GameObject& root = rt.CreateObject("GameSound");
    // The music is made while it plays, on the sound device's thread (nothing while none pulls).
    auto music = std::make_shared<MusicStream>();
    auto& bgm1 = AddSource(rt, root, "BGM1", nullptr, true, true);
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
        g.Cues = {bank.Purchase(), bank.Arrive(), bank.Feed(), bank.Eat(),
                  bank.Claim(),    bank.Milestone(), bank.GrowUp(), bank.PageTurn()};
    });
    return root;
}

Settings& AddSettingsPanel(Runtime& rt, GameObject& canvas, bool withGear) {
    Runtime::BuildBatch batch(rt);
    GameObject& root = rt.CreateObject("Settings");
    auto* below = canvas.GetComponent<engine::Canvas>();
    root.AddComponent<engine::Canvas>().sortingOrder = (below ? below->sortingOrder : 0) + 50;

    GameObject& pos0 = rt.CreateObject("Pos0", &root);
    pos0.transform().SetPosition(Vec3(640, -320, 0));  // above the screen
    GameObject& pos1 = rt.CreateObject("Pos1", &root);
    pos1.transform().SetPosition(Vec3(640, 360, 0));

    GameObject& block = Backdrop(rt, "BlockBG", root, 0.5f);
    block.transform().SetPosition(Vec3(640, 360, 0));
    block.SetActive(false);

    // Two columns: the volumes on the left, the comfort settings on the right. The consent entry
    // is only offered where a consent panel exists to open.
    const bool consent = static_cast<bool>(Settings::openConsentPanel);
    const float h = consent ? 590 : 510, top = -h / 2;
    GameObject& panel = Ui(rt, "Panel", root, {0, 0}, {1080, h});
    Anchor(panel, Edge::kTop);  // it slides in from above the real screen, on any screen shape
    pos1.AddComponent<MiddleMark>().Panel = panel;  // and is shown in the middle of it
    panel.transform().SetPosition(pos0.transform().position());
    Face(panel, PanelStyle(34));
    Title(rt, "Title", panel, {0, top + 60}, {400, 64}, "Settings", 42);
    Label(rt, "MusicLabel", panel, {-410, top + 170}, {170, 64}, "<b>Music</b>", 30, engine::Text::Font::Title,
          Palette::kText, engine::Text::Align::Left);
    auto& music = VolumeSlider(rt, "sliders0", panel, {-170, top + 170});
    Label(rt, "SoundLabel", panel, {-410, top + 280}, {170, 64}, "<b>Sound</b>", 30, engine::Text::Font::Title,
          Palette::kText, engine::Text::Align::Left);
    auto& sfx = VolumeSlider(rt, "sliders1", panel, {-170, top + 280});
    Label(rt, "FullScreenLabel", panel, {-375, top + 395}, {240, 60}, "<b>Full screen</b>", 27,
          engine::Text::Font::Title, Palette::kText, engine::Text::Align::Left);
    GameObject& rule = Ui(rt, "ColumnRule", panel, {0, top + 290}, {4, 340});
    Face(rule, Tinted(Color{1, 1, 1, 0.18f}, 2)).raycastTarget = false;

    const ShapeStyle chosen = OrangeStyle(26), other = RoundStyle(52);
    // A row's label runs from the column's edge to its buttons.
    auto rowLabel = [&](const char* name, const std::string& text, float y, float width = 300) {
        Label(rt, name, panel, {25 + width / 2, y}, {width, 60}, std::string("<b>") + text + "</b>", 27,
              engine::Text::Font::Title, Palette::kText, engine::Text::Align::Left);
    };
    rowLabel("TextSizeLabel", "Text size", top + 140, 225);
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
    auto onOff = [&](const char* name, float y) -> std::pair<engine::Button*, engine::Text*> {
        GameObject& b = PillButton(rt, name, panel, {406, y}, {130, 58}, "", "Off", other, nullptr);
        b.GetComponent<engine::Image>()->shape.cornerRadius = 29;
        engine::Text* t = b.GetComponentInChildren<engine::Text>();
        if (auto* r = t ? t->GetComponent<engine::UIRect>() : nullptr) {
            r->size = {124, 58};
            t->transform().SetLocalPosition({0, 0, 0});
        }
        return {b.GetComponent<engine::Button>(), t};
    };
    rowLabel("ReducedMotionLabel", "Reduced motion", top + 215);
    auto [motionClick, motionText] = onOff("ReducedMotion", top + 215);
    rowLabel("HoldToCleanLabel", "Hold to clean", top + 290);
    auto [holdClick, holdText] = onOff("HoldToClean", top + 290);
    rowLabel("BatterySaverLabel", "Battery saver", top + 365);
    auto [saverClick, saverText] = onOff("BatterySaver", top + 365);
    rowLabel("RelaxedCareLabel", CareText(CareTexts(), "relaxedCare"), top + 440);
    auto [relaxedClick, relaxedText] = onOff("RelaxedCare", top + 440);
    auto [fullClick, fullText] = onOff("FullScreen", top + 395);
    fullClick->gameObject().transform().SetLocalPosition({-100, top + 395, 0});

    auto& close = *RoundButton(rt, "CloseSettingPanel", panel, {480, top + 50}, 72, "art/ui/close.svg", "",
                               RedStyle(36), nullptr)
                       .GetComponent<engine::Button>();
    GameObject& adsButton =
        PillButton(rt, "OpenAdPolicy", panel, {0, h / 2 - 60}, {300, 72}, "", "Ad settings", RoundStyle(72), nullptr);
    adsButton.GetComponent<engine::Image>()->shape.cornerRadius = 36;
    auto& ads = *adsButton.GetComponent<engine::Button>();
    adsButton.SetActive(consent);

    // Named copies: older compilers (the browser build's) cannot capture structured bindings.
    Ref<engine::Text> motionSwitch(motionText), holdSwitch(holdText), saverSwitch(saverText), fullSwitch(fullText),
        relaxedSwitch(relaxedText);
    auto& settings = root.AddComponentWith<Settings>([&](Settings& s) {
        s.BlockBG = block;
        s.Panel = panel;
        s.Pos = {Ref<GameObject>(pos0), Ref<GameObject>(pos1)};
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
