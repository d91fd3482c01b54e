/*
 * Builds the objects that show rewarded videos and connects them to one another. AddAdBroker makes
 * sure a toast exists, loads the settings, creates the house-video service, and then builds a
 * canvas with a touch-blocking layer and a video screen. The service reaches the screen's player
 * through its `present` callback, and the broker holds the service as its `sdk`. Both root objects
 * survive scene changes, so other scenes find the broker through AdmobHandler::instance, as
 * HouseAds does. Their sorting orders matter: the toast at 1001 lies over the broker's canvas at
 * 1000.
 */
#include "scenes/AdsSetup.h"

#include "core/ContentText.h"
#include "ads/AdmobHandler.h"
#include "ads/HouseAdPlayer.h"
#include "ads/HouseAdService.h"
#include "ads/VideoToast.h"
#include "engine/files.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "scenes/UiKit.h"

namespace scenes {
namespace {

engine::GameObject& UiObject(engine::Runtime& rt, const std::string& name, engine::GameObject& parent,
                             engine::Vec2 pos, engine::Vec2 size) {
    auto& o = rt.CreateObject(name, &parent);
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    auto& r = o.AddComponent<engine::UIRect>();
    r.size = size;
    return o;
}

// Puts the text on an object that already exists, whereas the kit's function of the same name,
// used for the toast, takes a parent and makes the object itself.
engine::Text& Label(engine::GameObject& o, const std::string& text, float size, engine::Text::Font font) {
    auto& t = o.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
    t.font = font;
    t.color = engine::Color::White();
    return t;
}

}  // namespace

VideoToast& AddVideoToast(engine::Runtime& rt) {
    using namespace kit;
    auto& root = rt.CreateObject("VideoToast");
    rt.DontDestroyOnLoad(root);
    root.AddComponent<engine::Canvas>().sortingOrder = 1001;  // over the videos' own screen
    // Low on the screen, clear of the bar and the panels' titles; touches pass through it.
    GameObject& panel = Ui(rt, "VideoToastPanel", root, {640, 636}, {780, 78});
    // The picture is taken out of touch handling here, and the CanvasGroup below does the same for
    // the panel as a whole, so that a message does not block the buttons beneath it.
    Face(panel, Style(0x0F5E78, 0x0A3446, 0x05202B, 39, 3)).raycastTarget = false;
    Anchor(panel, Edge::kBottom);
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    Picture(rt, "VideoToastIcon", panel, {-346, 0}, {48, 48}, "art/ui/video.svg");
    engine::Text& text = Label(rt, "VideoToastText", panel, {24, 0}, {700, 64}, "", 27);
    return root.AddComponentWith<VideoToast>([&](VideoToast& t) {
        t.Panel = panel;
        t.Message = text;
    });
}

AdmobHandler& AddAdBroker(engine::Runtime& rt, const std::string& settingsFile) {
    // The toast may have been placed earlier by a direct call to AddVideoToast; a second one would
    // show beside it.
    if (!VideoToast::instance) AddVideoToast(rt);
    auto settings = AdSettings::Load(settingsFile.empty() ? engine::ContentFile("ads.json")
                                                          : settingsFile);
    auto service = std::make_shared<HouseAdService>(settings);

    auto& root = rt.CreateObject("AdmobHandler");
    rt.DontDestroyOnLoad(root);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 1000;  // over every screen

    // The blocking background: swallows touches while a video comes up.
    auto& block = UiObject(rt, "BlockBg", root, {640, 360}, {1280, 720});
    auto& blockImg = block.AddComponent<engine::Image>();
    blockImg.drawShape = true;
    blockImg.shape.cornerRadius = 0;
    blockImg.shape.borderWidth = 0;
    blockImg.shape.shadow = false;
    blockImg.shape.top = blockImg.shape.bottom = engine::Color{0, 0, 0, 0.35f};
    kit::FullScreen(block);
    // Built hidden, because an active full-screen layer would swallow the touches of whatever
    // scene is running.
    block.SetActive(false);

    // The house video.
    auto& screen = UiObject(rt, "HouseVideo", root, {640, 360}, {1280, 720});
    kit::FullScreen(screen);
    auto& bg = screen.AddComponent<engine::Image>();
    bg.shape.cornerRadius = 0;
    bg.shape.borderWidth = 0;
    bg.shape.top = engine::Color::Hex(0x1B6FA8);
    bg.shape.bottom = engine::Color::Hex(0x08304F);
    auto& star = UiObject(rt, "HouseVideoArt", screen, {0, -60}, {360, 240});
    auto& starImg = star.AddComponent<engine::Image>();
    starImg.sprite = engine::SpriteLibrary::Load("art/fish/clownfish_whole.svg");
    starImg.raycastTarget = false;
    auto& title = UiObject(rt, "HouseVideoTitle", screen, {0, -270}, {900, 70});
    Label(title, content::Text("ads.json", "houseTitle"), 46, engine::Text::Font::Title);
    auto& tag = UiObject(rt, "HouseVideoTagline", screen, {0, 110}, {900, 50});
    // The tagline and the countdown start empty. The player is handed their objects below, while
    // the title is fixed here and not passed on.
    Label(tag, "", 30, engine::Text::Font::Body);
    auto& count = UiObject(rt, "HouseVideoCountdown", screen, {0, 200}, {500, 50});
    Label(count, "", 28, engine::Text::Font::Body);
    auto& skip = UiObject(rt, "HouseVideoSkip", screen, {520, -290}, {160, 64});
    kit::Anchor(skip, kit::Edge::kTopRight);
    auto& skipImg = skip.AddComponent<engine::Image>();
    skipImg.shape.top = engine::Color{0, 0, 0, 0.45f};
    skipImg.shape.bottom = engine::Color{0, 0, 0, 0.6f};
    skipImg.shape.border = engine::Color{1, 1, 1, 0.6f};
    auto& skipLabel = UiObject(rt, "HouseVideoSkipLabel", skip, {0, 0}, {160, 64});
    Label(skipLabel, "Skip", 28, engine::Text::Font::Body);
    auto& skipBtn = skip.AddComponent<engine::Button>();

    auto& player = screen.AddComponent<HouseAdPlayer>();
    player.Screen = engine::Ref<engine::GameObject>(screen);
    player.Countdown = engine::Ref<engine::GameObject>(count);
    player.Star = engine::Ref<engine::GameObject>(star);
    player.Tagline = engine::Ref<engine::GameObject>(tag);
    // The callbacks hold this reference and test it at each call, so a tap or a video request that
    // comes after the player is gone does nothing.
    engine::Ref<HouseAdPlayer> playerRef(player);
    skipBtn.AddListener([playerRef] {
        if (auto* p = playerRef.get()) p->Skip();
    });
    // The callback is stored inside the service itself. Capturing the shared pointer there would
    // make the service own itself, and it would not be freed even after the broker let go of it.
    std::weak_ptr<HouseAdService> weak = service;
    service->present = [playerRef, weak](HouseAdService&) {
        if (auto* p = playerRef.get()) p->Play(weak.lock());
    };
    // Hidden last, once its parts are in place and the player knows them.
    screen.SetActive(false);
    // The player must tick while its screen shows, so it lives on the screen itself; the
    // screen is shown by Play before the first tick.

    auto& broker = root.AddComponentWith<AdmobHandler>([&](AdmobHandler& h) {
        h.AdmobAndroidID = settings.appId;
        h.RewardVideoID = settings.rewardedAdUnitId;
        h.TestMode = settings.testMode;
        h.TestRewardVideoID = settings.testAdUnitId;
        // This copy keeps the service alive after the local shared pointer ends with the function.
        // Without it the weak pointer in `present` would have nothing to lock.
        h.sdk = service;
        h.BlockBg = engine::Ref<engine::GameObject>(block);
    });
    return broker;
}

HouseAdService* HouseAds() {
    AdmobHandler* h = AdmobHandler::instance.get();
    // Gives nullptr when there is no broker, when its `sdk` is empty and when `sdk` is some other
    // kind of service. The pointer does not own the service, so it should not be kept beyond the
    // broker's life.
    return h ? dynamic_cast<HouseAdService*>(h->sdk.get()) : nullptr;
}

}  // namespace scenes
