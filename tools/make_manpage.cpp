// Writes the man page tankful(6) from the command line's own tables (app/Usage.h), so that it
// says what `tankful --help` says.
//   make_manpage OUT.6 YYYY-MM-DD
#include <cstdio>
#include <fstream>

#include "app/Usage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_manpage OUT.6 YYYY-MM-DD\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << app::ManPage(argv[2]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
