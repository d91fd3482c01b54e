// The game installed like any desktop game: `cmake --install` into a fresh prefix, then the
// installed program run from a folder of its own, so that nothing beside the source is found by
// accident; and the desktop entry, AppStream metadata and man page as the validators see them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Usage.h"
#include "tests/app/run_binary.h"
#include "tests/e2e/picture_check.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kAppId = "org.tankful.tankful";

struct Installed {
    tk_test::TempDir prefix, work;
    std::string File(const std::string& rel) const { return prefix.File(rel); }
};

void Install(const Installed& i) {
    auto r = tk_test::RunProgram(TANKFUL_CMAKE, {"--install", TANKFUL_BUILD_DIR, "--prefix", i.prefix.path()},
                                 i.work.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
}

// Share of the sampled pixels in the rectangle that are plainly magenta.
double MagentaShare(const std::string& png, SDL_Rect area) {
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    int magenta = 0, all = 0;
    for (int y = area.y; y < area.y + area.h; y += 5)
        for (int x = area.x; x < area.x + area.w; x += 5) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            ++all;
            magenta += p[0] > p[1] + 60 && p[2] > p[1] + 60;
        }
    SDL_FreeSurface(s);
    return all ? static_cast<double>(magenta) / all : 0;
}

TEST(InstalledGame, RunsHeadlessFromItsPrefixWithItsOwnContent) {
    Installed i;
    Install(i);
    if (HasFatalFailure()) return;
    for (const std::string& rel :
         {std::string("games/tankful"), std::string("share/tankful/fishes.json"), std::string("share/tankful/art/fish/koi.svg"),
          "share/applications/" + kAppId + ".desktop", "share/metainfo/" + kAppId + ".metainfo.xml",
          "share/icons/hicolor/scalable/apps/" + kAppId + ".svg", std::string("share/man/man6/tankful.6.gz"),
          std::string("share/doc/tankful/copyright"), std::string("share/doc/tankful/changelog.gz")})
        EXPECT_TRUE(fs::is_regular_file(i.File(rel))) << rel;
    for (int size : {48, 128, 256}) {
        const std::string png = i.File("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                       "/apps/" + kAppId + ".png");
        SDL_Surface* s = IMG_Load(png.c_str());
        ASSERT_NE(s, nullptr) << png << ": " << IMG_GetError();
        EXPECT_EQ(s->w, size) << png;
        EXPECT_EQ(s->h, size) << png;
        SDL_FreeSurface(s);
    }

    // Paint the installed copy's water magenta: the picture then shows which copy the game read.
    std::ofstream(i.File("share/tankful/art/bg/water.svg"))
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1280\" height=\"720\" viewBox=\"0 0 1280 720\">"
           "<rect width=\"1280\" height=\"720\" fill=\"#ff00ff\"/></svg>";
    const std::string shot = i.work.File("tank.png"), script = i.work.File("shot.script");
    tk_test::WriteFile(script, "wait 1\nscreenshot " + shot + "\nquit\n");
    auto r = tk_test::RunProgram(i.File("games/tankful"),
                                 {"--headless", "--start-scene", "Tank", "--prefs", i.work.File("prefs.sqlite"),
                                  "--script", script},
                                 i.work.path());
    ASSERT_EQ(r.status, 0) << r.err;
    tk_test::ExpectRealPicture(shot);
    EXPECT_GT(MagentaShare(shot, {320, 200, 640, 200}), 0.5) << "the game did not draw the installed content";
}

TEST(InstalledGame, DesktopEntryMetadataAndManPagePassTheirValidators) {
    Installed i;
    Install(i);
    if (HasFatalFailure()) return;
    auto desktop = tk_test::RunProgram("desktop-file-validate", {i.File("share/applications/" + kAppId + ".desktop")},
                                       i.work.path());
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");
    auto meta = tk_test::RunProgram("appstreamcli",
                                    {"validate", "--pedantic", "--no-net", i.File("share/metainfo/" + kAppId + ".metainfo.xml")},
                                    i.work.path());
    EXPECT_EQ(meta.status, 0) << meta.out << meta.err;
    // Not even a pedantic note: every hint the validator gives is one a store would show.
    EXPECT_NE(meta.out.find("Validation was successful."), std::string::npos) << meta.out;
    for (const char* level : {"E: ", "W: ", "I: ", "P: "}) EXPECT_EQ(meta.out.find(level), std::string::npos) << meta.out;
    // The metadata points at the desktop entry and the icon the entry names is installed.
    const std::string entry = tk_test::ReadFileText(i.File("share/applications/" + kAppId + ".desktop"));
    EXPECT_NE(entry.find("Icon=" + kAppId + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Categories=Game;Simulation;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("StartupWMClass=" + kAppId + "\n"), std::string::npos) << entry;
}

// The installed man page is gzipped as Debian wants it, reads without a warning, and says what
// `--help` says: every command, every option and every exit status.
TEST(InstalledGame, ManPageAndHelpAgree) {
    Installed i;
    Install(i);
    if (HasFatalFailure()) return;
    const std::string page = i.File("share/man/man6/tankful.6.gz");
    const std::string bytes = tk_test::ReadFileText(page);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
    auto man = tk_test::RunProgram("env", {"MANWIDTH=400", "man", "--warnings", "-E", "UTF-8", "--nh", "--nj", "-l", page},
                                   i.work.path());
    ASSERT_EQ(man.status, 0) << man.err;
    EXPECT_EQ(man.err, "");
    auto help = tk_test::RunProgram(i.File("games/tankful"), {"--help"}, i.work.path());
    ASSERT_EQ(help.status, 0) << help.err;
    auto collapse = [](std::string s) {  // the help wraps long lines; the page does not here
        std::string out;
        for (char c : s)
            if (c == '\n' || c == ' ') {
                if (!out.empty() && out.back() != ' ') out += ' ';
            } else {
                out += c;
            }
        return out;
    };
    const std::string manText = collapse(man.out), helpText = collapse(help.out);
    const app::Usage& u = app::CommandLine();
    auto both = [&](const std::string& what) {
        const std::string w = collapse(what);
        EXPECT_NE(helpText.find(w), std::string::npos) << "--help lacks: " << w;
        EXPECT_NE(manText.find(w), std::string::npos) << "the man page lacks: " << w << "\n" << man.out;
    };
    for (const auto& c : u.commands) both(c.synopsis), both(c.text);
    for (const auto& o : u.options) both(o.name), both(o.text);
    for (const auto& e : u.exitStatus) both(e.text);
    for (const auto& f : u.files) both(f.name);
    auto version = tk_test::RunProgram(i.File("games/tankful"), {"--version"}, i.work.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(std::string("tankful ") + app::Version() + "\n", 0), 0u) << version.out;
}

}  // namespace
