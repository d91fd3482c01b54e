// Writes the translators' template (content/lang/tankful.pot) from the English texts of the
// content files: make_pot CONTENT_FOLDER OUT.pot
#include <fstream>
#include <iostream>

#include "core/ContentText.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_pot CONTENT_FOLDER OUT.pot\n";
        return 2;
    }
    const auto texts = content::SourceTexts(argv[1]);
    std::ofstream out(argv[2], std::ios::binary);
    out << content::MakeTemplate(texts);
    if (!out) {
        std::cerr << "make_pot: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << texts.size() << " texts in " << argv[2] << "\n";
    return 0;
}
