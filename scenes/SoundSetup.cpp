#include "scenes/SoundSetup.h"

#include <filesystem>
#include <string>

#include "engine/audio.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "shell/GameSound.h"
#include "shell/SettingBtn.h"
#include "shell/Settings.h"
#include "shell/SoundBank.h"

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

// ---- look of the panel

constexpr Color kInk{0.10f, 0.20f, 0.30f, 1};
const engine::ShapeStyle kPanelShape{28, Color::Hex(0xF4FBFF), Color::Hex(0xCFE8F5), Color::Hex(0x2A6F97), 4, true};
const engine::ShapeStyle kButtonShape{20, Color::Hex(0x4FB3E8), Color::Hex(0x1F78B4), Color::Hex(0x0B3C5D), 3, true};
const engine::ShapeStyle kCloseShape{20, Color::Hex(0xF2836B), Color::Hex(0xC8503A), Color::Hex(0x6E2418), 3, true};
const engine::ShapeStyle kTrackShape{14, Color::Hex(0xBFD9E8), Color::Hex(0x9CC3DA), Color::Hex(0x2A6F97), 2, false};

GameObject& Ui(Runtime& rt, const std::string& name, GameObject& parent, Vec3 localPos, Vec2 size) {
    GameObject& o = rt.CreateObject(name, &parent);
    o.transform().SetLocalPosition(localPos);
    o.AddComponent<engine::UIRect>().size = size;
    return o;
}

engine::Text& Label(Runtime& rt, const std::string& name, GameObject& parent, Vec3 localPos, Vec2 size,
                    const std::string& text, float fontSize, engine::Text::Align align = engine::Text::Align::Center) {
    auto& t = Ui(rt, name, parent, localPos, size).AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.align = align;
    t.color = kInk;
    return t;
}

template <class B = engine::Button>
B& FaceButton(Runtime& rt, const std::string& name, GameObject& parent, Vec3 localPos, Vec2 size,
              const engine::ShapeStyle& shape, const std::string& caption, float fontSize) {
    GameObject& o = Ui(rt, name, parent, localPos, size);
    o.AddComponent<engine::Image>().shape = shape;
    auto& b = o.AddComponent<B>();
    auto& t = Label(rt, name + "Text", o, Vec3(0), size, caption, fontSize);
    t.font = engine::Text::Font::Title;
    t.color = Color::White();
    t.outline = true;
    return b;
}

engine::Slider& VolumeSlider(Runtime& rt, const std::string& name, GameObject& parent, Vec3 localPos) {
    GameObject& o = Ui(rt, name, parent, localPos, Vec2(320, engine::kMinTouchTarget));
    o.AddComponent<engine::Image>().shape = kTrackShape;
    auto& s = o.AddComponent<engine::Slider>();
    s.minValue = 0;
    s.maxValue = 1;
    return s;
}

void AddGearButton(Runtime& rt, GameObject& canvas) {
    GameObject& o = rt.CreateObject("SettingBtn", &canvas);
    o.transform().SetPosition(Vec3(1216, 64, 0));
    o.AddComponent<engine::UIRect>().size = Vec2(88, 88);
    auto& img = o.AddComponent<engine::Image>();
    const std::string icon = "art/ui/settings.svg";
    if (std::filesystem::exists(engine::SpriteLibrary::ContentDir() + "/" + icon)) {
        img.sprite = engine::SpriteLibrary::Load(icon);
    }
    if (!img.sprite) {
        // until the icon is drawn: a round button with a word on it
        img.shape = kButtonShape;
        img.shape.cornerRadius = 44;
        auto& t = Label(rt, "SettingBtnText", o, Vec3(0), Vec2(88, 88), "Settings", 17);
        t.color = Color::White();
        t.outline = true;
    }
    o.AddComponent<SettingBtn>();
}

}  // namespace

GameObject& AddGameSound(Runtime& rt) {
    Runtime::BuildBatch batch(rt);
    SoundBank& bank = SoundBank::Get();
    GameObject& root = rt.CreateObject("GameSound");
    auto& bgm1 = AddSource(rt, root, "BGM1", bank.MusicCalm1(), true, true);
    auto& bgm2 = AddSource(rt, root, "BGM2", bank.MusicCalm2(), true, false);
    auto& click = AddSource(rt, root, "ButtonClick", bank.ButtonClick(), false, false);
    auto& sfx1 = AddSource(rt, root, "SoundSrc1", nullptr, false, false);
    auto& sfx2 = AddSource(rt, root, "SoundScrc2", nullptr, false, false);
    auto& wheel = AddSource(rt, root, "wheelSrc", bank.WheelWhirr(), true, false);
    root.AddComponentWith<GameSound>([&](GameSound& g) {
        g.BGM1 = bgm1;
        g.BGM2 = bgm2;
        g.ButtonClick = click;
        g.SoundSrc1 = sfx1;
        g.SoundScrc2 = sfx2;
        g.wheelSrc = wheel;
        // 0 an item added, 1 a fish tapped, 2 a removal, 6 a wheel prize; 3..5 spare
        g.Clips = {bank.Splash(), bank.Bubble(), bank.Thud(), bank.Coin(), bank.Chime(), bank.Bubble(), bank.Chime()};
    });
    return root;
}

Settings& AddSettingsPanel(Runtime& rt, GameObject& canvas) {
    Runtime::BuildBatch batch(rt);
    GameObject& root = rt.CreateObject("Settings");
    auto* below = canvas.GetComponent<engine::Canvas>();
    root.AddComponent<engine::Canvas>().sortingOrder = (below ? below->sortingOrder : 0) + 50;

    GameObject& pos0 = rt.CreateObject("Pos0", &root);
    pos0.transform().SetPosition(Vec3(640, -320, 0));  // above the screen
    GameObject& pos1 = rt.CreateObject("Pos1", &root);
    pos1.transform().SetPosition(Vec3(640, 360, 0));

    GameObject& block = Ui(rt, "BlockBG", root, Vec3(0), Vec2(1280, 720));
    block.transform().SetPosition(Vec3(640, 360, 0));
    auto& dim = block.AddComponent<engine::Image>();
    dim.shape = {0, Color{0, 0, 0, 0.5f}, Color{0, 0, 0, 0.5f}, Color{0, 0, 0, 0}, 0, false};
    block.SetActive(false);

    GameObject& panel = Ui(rt, "Panel", root, Vec3(0), Vec2(600, 440));
    panel.transform().SetPosition(pos0.transform().position());
    panel.AddComponent<engine::Image>().shape = kPanelShape;
    Label(rt, "Title", panel, Vec3(0, -165, 0), Vec2(400, 64), "Settings", 44).font = engine::Text::Font::Title;
    Label(rt, "MusicLabel", panel, Vec3(-185, -70, 0), Vec2(150, 64), "Music", 32, engine::Text::Align::Left);
    auto& music = VolumeSlider(rt, "sliders0", panel, Vec3(75, -70, 0));
    Label(rt, "SoundLabel", panel, Vec3(-185, 25, 0), Vec2(150, 64), "Sound", 32, engine::Text::Align::Left);
    auto& sfx = VolumeSlider(rt, "sliders1", panel, Vec3(75, 25, 0));
    auto& close = FaceButton(rt, "CloseSettingPanel", panel, Vec3(255, -175, 0), Vec2(72, 72), kCloseShape, "X", 34);
    auto& ads = FaceButton(rt, "OpenAdPolicy", panel, Vec3(0, 140, 0), Vec2(300, 76), kButtonShape, "Ad settings", 30);

    auto& settings = root.AddComponentWith<Settings>([&](Settings& s) {
        s.BlockBG = block;
        s.Panel = panel;
        s.Pos = {Ref<GameObject>(pos0), Ref<GameObject>(pos1)};
        s.sliders = {Ref<engine::Slider>(music), Ref<engine::Slider>(sfx)};
    });
    Ref<Settings> self(settings);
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

    AddGearButton(rt, canvas);
    return settings;
}

}  // namespace scenes
