// ddz-art: makes the game's pictures, atlases and fonts into a resource folder.
//
//   ddz-art --out DIR [--ttf FONT] [--verbose] [--list] RECIPE.json ...
//
// Only what changed since the last run is made again (see Generator.h). Exit status 0 on
// success, 1 when something could not be made, 2 on a usage error.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/art/Art.h"

namespace {

int usage(const char* why) {
    if (why) std::fprintf(stderr, "ddz-art: %s\n", why);
    std::fprintf(stderr, "usage: ddz-art --out DIR [--ttf FONT] [--verbose] [--list] RECIPE.json ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, ttf = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    bool verbose = false, list = false;
    std::vector<std::string> recipes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--ttf" && i + 1 < argc)
            ttf = argv[++i];
        else if (a == "--verbose")
            verbose = true;
        else if (a == "--list")
            list = true;
        else if (a == "--help" || a == "-h") {
            std::printf("usage: ddz-art --out DIR [--ttf FONT] [--verbose] [--list] RECIPE.json ...\n");
            return 0;
        } else if (!a.empty() && a[0] == '-')
            return usage(("unknown option " + a).c_str());
        else
            recipes.push_back(a);
    }
    if (out.empty() && !list) return usage("--out is required");

    art::Generator gen;
    art::addCards(gen);
    art::addTableArt(gen);
    art::addAnimations(gen);
    art::addFonts(gen, ttf);
    if (!art::addRecipes(gen, recipes)) return 1;

    if (list) {
        for (const std::string& name : gen.listOutputs()) std::printf("%s\n", name.c_str());
        return 0;
    }
    std::string self = art::hashFile("/proc/self/exe");
    art::Generator::Summary s = gen.run(out, self, verbose);
    std::printf("ddz-art: %d made, %d unchanged%s\n", s.made, s.kept, s.ok ? "" : ", with errors");
    return s.ok ? 0 : 1;
}
