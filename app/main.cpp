// The program's entry point. SDL_main.h renames main where a platform starts the program itself
// (Android's SDLActivity calls SDL_main); on the desktop and in the browser it changes nothing.
#include <SDL_main.h>

#include "app/App.h"

int main(int argc, char* argv[]) { return app::Run(argc, argv); }
