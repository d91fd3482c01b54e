#include "scenes/NoticeSetup.h"

#include "scenes/UiKit.h"
#include "shell/RestoredNotice.h"

namespace scenes {

using namespace kit;

void AddRestoredNotice(engine::Runtime& rt, engine::GameObject& canvas, const RestoredTexts& texts) {
    // Above every panel (a daily bonus or the consent choice may open at once; the exit panel is
    // at 900), under a video (1000): the player reads this first.
    GameObject& root = rt.CreateObject("RestoredNoticeCanvas");
    root.AddComponent<engine::Canvas>().sortingOrder = 950;
    GameObject& panel = Ui(rt, "RestoredNotice", root, {640, 150}, {860, 96});
    Face(panel, BubbleStyle(26));
    Anchor(panel, Edge::kTop);  // under the top bar, on any screen shape
    Picture(rt, "RestoredNoticeIcon", panel, {-380, 0}, {56, 56}, "art/ui/sparkle.svg");
    engine::Text& msg = Label(rt, "RestoredNoticeText", panel, {30, 0}, {760, 84}, "", 27, engine::Text::Font::Body,
                              Palette::kDarkText);
    auto& notice = panel.AddComponent<RestoredNotice>();
    notice.Panel = panel;
    notice.Message = msg;
    if (!texts.fromBackup.empty()) notice.Template = texts.fromBackup;
    if (!texts.putBack.empty()) notice.PutBackTemplate = texts.putBack;
    if (!texts.fresh.empty()) notice.FreshTemplate = texts.fresh;
    // A tap on the banner puts it away.
    engine::Ref<RestoredNotice> ref(notice);
    Clickable(panel, [ref] {
        if (RestoredNotice* n = ref.get()) n->Dismiss();
    });
}

}  // namespace scenes
