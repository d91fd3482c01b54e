#pragma once
// Folders of the user's own that the game writes into besides its store.
#include <string>

namespace engine {

// $HOME, else the account's home folder; "" when there is neither.
std::string HomeFolder();

// $XDG_PICTURES_DIR (when it is an absolute path), else ~/Pictures, then "/Tankful"; made when
// missing. Returns "" with `error` set when there is no such folder and it cannot be made.
std::string PicturesFolder(std::string& error);

// A name that is safe as one file name on any system: letters, digits, spaces, '-', '_' and any
// non-ASCII letter are kept; everything else (slashes, dots at the start, control characters)
// becomes '_'. Never empty.
std::string SafeFileName(const std::string& name);

}  // namespace engine
