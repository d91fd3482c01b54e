#pragma once
// The desktop's own font lookup: fontconfig, which knows every font the system, the user
// (~/.local/share/fonts) and a sandbox (Flatpak's folders) keep, as the desktop's other programs
// find them. Installed into the engine's seam (engine::UseFontFinder) at start; where the build
// has no fontconfig (the browser) the seam searches its font folders instead.
#include <string>
#include <vector>

namespace platform {

// The first of `fileNames` ("Quicksand-Medium.ttf", compared without regard to case) that
// fontconfig lists, as a path; "" when it lists none. The list is read once a run (once for each
// FONTCONFIG_FILE, which is obeyed).
std::string FontconfigFind(const std::vector<std::string>& fileNames);

// Whether this build asks fontconfig.
bool HasFontconfig();

// Installs FontconfigFind as the engine's font finder, where this build has fontconfig.
void UseSystemFonts();

}  // namespace platform
