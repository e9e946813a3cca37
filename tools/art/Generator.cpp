/*
 * Builds the registered pictures, sprite atlases and file groups under an output directory and
 * skips what is already up to date. The add methods only collect recipes; run() then hashes each
 * recipe's key, compares it with the manifest of the previous run and draws, packs or writes what
 * differs or is absent from disk. Results go through temporary files that are renamed into place.
 * At the end run() removes outputs that dropped out of the recipes and stores the new manifest, so
 * recipes have to be added before it is called.
 */
#include "tools/art/Generator.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/art/Canvas.h"

namespace fs = std::filesystem;

namespace art {

// XORs each byte in, then multiplies, letting the 64-bit value wrap. The loop variable is unsigned
// so that bytes from 0x80 up are not sign-extended into the high bits.
std::string hashText(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen zero-padded hex digits and the terminator. The text never holds a space, which
    // readManifest() needs to tell the hash from the name.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// A file that cannot be opened gives the same hash as an empty one.
std::string hashFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return hashText(s.str());
}

// Maps a recipe name to its place below the output directory: "res/a/b.png" becomes "a/b.png",
// while "font/x.fnt" stays as it is. Searching from position 0 matches the prefix at the start
// only.
std::string outputPath(const std::string& name) { return name.rfind("res/", 0) == 0 ? name.substr(4) : name; }

// A path without a directory part succeeds at once, and directories that already exist are not an
// error.
bool makeParentDirs(const std::string& path) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    return !ec;
}

// Writes beside the target and renames, so that a failed open leaves the previous file untouched.
bool writeText(const std::string& path, const std::string& text) {
    if (!makeParentDirs(path)) return false;
    std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream, and so flushes it, before the rename below.
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out.good()) {
            std::fprintf(stderr, "ddz-art: cannot write %s\n", tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

namespace {

// The length test comes first because the unsigned subtraction would wrap for a string shorter
// than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// stb hands over the encoded JPEG in pieces, so each call appends to the string passed as context.
void jpegSink(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

// The suffix of the final path picks the format, case-sensitively: .jpg and .jpeg are encoded in
// memory and saved by writeText(), anything else becomes a PNG.
bool writePicture(cairo_surface_t* surface, const std::string& path) {
    if (!makeParentDirs(path)) return false;
    // Cairo may still hold pending drawing; the pixel memory read below is up to date only after a
    // flush.
    cairo_surface_flush(surface);
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) {
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t px;
                // Rows are stepped by stride, which can be larger than w * 4. The pixel is read as
                // one native-endian number, so the shifts work on any byte order: 0xFF336699 gives
                // 0x33, 0x66, 0x99. The top byte, alpha, is dropped.
                std::memcpy(&px, data + y * stride + x * 4, 4);
                size_t o = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
                rgb[o] = static_cast<unsigned char>(px >> 16);
                rgb[o + 1] = static_cast<unsigned char>(px >> 8);
                rgb[o + 2] = static_cast<unsigned char>(px);
            }
        std::string bytes;
        if (!stbi_write_jpg_to_func(jpegSink, &bytes, w, h, 3, rgb.data(), 90)) return false;
        return writeText(path, bytes);
    }
    std::string tmp = path + ".tmp";
    if (cairo_surface_write_to_png(surface, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "ddz-art: cannot write %s\n", path.c_str());
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

void Generator::addPicture(PictureRecipe picture) { m_pictures.push_back(std::move(picture)); }

void Generator::addFrame(const std::string& atlas, PictureRecipe picture) {
    // Has to come before the push, which moves the picture and its name away.
    m_frameOwner[picture.name] = atlas;
    m_atlases[atlas].push_back(std::move(picture));
}

void Generator::addFiles(FileGroup group) { m_files.push_back(std::move(group)); }

bool Generator::hasFrame(const std::string& name) const { return m_frameOwner.count(name) != 0; }

// Looks at registered names, not at the disk. An atlas is known by its own name; its frames are
// answered by hasFrame().
bool Generator::hasFile(const std::string& path) const {
    for (const PictureRecipe& p : m_pictures)
        if (p.name == path) return true;
    for (const FileGroup& g : m_files)
        for (const std::string& o : g.outputs)
            if (o == path) return true;
    for (const auto& [atlas, frames] : m_atlases)
        if (atlas == path) return true;
    return false;
}

std::vector<std::string> Generator::listOutputs() const {
    std::vector<std::string> out;
    for (const PictureRecipe& p : m_pictures) out.push_back(p.name);
    for (const auto& [atlas, frames] : m_atlases) {
        out.push_back(atlas + " (" + std::to_string(frames.size()) + " frames)");
    }
    for (const FileGroup& g : m_files)
        for (const std::string& o : g.outputs) out.push_back(o);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

// Borrows the recipe from the frame list given to pack(), so that list must outlive it and stay
// unchanged.
struct Placed {
    const PictureRecipe* picture;
    int x = 0, y = 0;
};

// Empty pixels between frames and along the sheet's edges, which keep neighbours from bleeding in
// when the texture is sampled smoothly.
constexpr int kPad = 2;

// Shelf packing, tallest first, at the narrowest power-of-two width that keeps the sheet
// roughly square.
std::vector<Placed> pack(const std::vector<PictureRecipe>& frames, int& sheetW, int& sheetH) {
    std::vector<Placed> order;
    for (const PictureRecipe& f : frames) order.push_back({&f});
    // Equal heights fall back to the name, so the layout does not depend on the order in which
    // differently named frames were added.
    std::stable_sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
        if (a.picture->height != b.picture->height) return a.picture->height > b.picture->height;
        return a.picture->name < b.picture->name;
    });
    long area = 0;
    int widest = 0;
    for (const PictureRecipe& f : frames) {
        area += static_cast<long>(f.width + kPad) * (f.height + kPad);
        // Counts padding on both sides, so a frame that starts a shelf always fits the chosen
        // width.
        widest = std::max(widest, f.width + 2 * kPad);
    }
    // Ten frames of 100x50 have a padded area of 10 * 102 * 52 = 53040. 64 and 128 are too small,
    // 256 squared is 65536, so the width is 256. Two frames fit a shelf, five shelves start at y =
    // 2, 54, 106, 158 and 210, and the sheet is 262 high; the height is not rounded to a power of
    // two.
    int width = 64;
    while (width < widest || static_cast<long>(width) * width < area) width *= 2;
    int x = kPad, y = kPad, shelf = 0;
    for (Placed& p : order) {
        // Starts a new shelf below the tallest frame of the current one.
        if (x + p.picture->width + kPad > width) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.picture->width + kPad;
        shelf = std::max(shelf, p.picture->height);
    }
    sheetW = width;
    sheetH = y + shelf + kPad;
    return order;
}

// Covers element text, the only place it is used; quotes would matter only inside attributes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// Lists the frames by name rather than in packing order. Frames are neither trimmed nor rotated,
// hence the zero offset and a sourceSize equal to the frame's size.
std::string atlasPlist(const std::vector<Placed>& placed, const std::string& textureFile, int w, int h) {
    std::vector<Placed> byName = placed;
    std::sort(byName.begin(), byName.end(), [](const Placed& a, const Placed& b) { return a.picture->name < b.picture->name; });
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const Placed& p : byName) {
        const PictureRecipe& f = *p.picture;
        s << "    <key>" << xmlEscape(f.name) << "</key>\n    <dict>\n"
          << "      <key>frame</key><string>{{" << p.x << "," << p.y << "},{" << f.width << "," << f.height
          << "}}</string>\n"
          << "      <key>offset</key><string>{0,0}</string>\n"
          << "      <key>rotated</key><false/>\n"
          << "      <key>sourceSize</key><string>{" << f.width << "," << f.height << "}</string>\n"
          << "    </dict>\n";
    }
    s << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><integer>2</integer>\n"
      << "    <key>size</key><string>{" << w << "," << h << "}</string>\n"
      << "    <key>textureFileName</key><string>" << xmlEscape(textureFile) << "</string>\n"
      << "  </dict>\n</dict>\n</plist>\n";
    return s.str();
}

// Each line is a hash, a space and a name; the name runs to the end of the line and may contain
// spaces. A missing manifest yields an empty map, so everything is made anew.
std::map<std::string, std::string> readManifest(const std::string& path) {
    std::map<std::string, std::string> m;
    std::ifstream in(path);
    std::string hash, name;
    while (in >> hash && std::getline(in >> std::ws, name)) m[name] = hash;
    return m;
}

// Existence is checked through symbolic links, so a link whose target has gone counts as missing
// and its group is made again.
bool allExist(const std::string& outDir, const std::vector<std::string>& files) {
    for (const std::string& f : files)
        if (!fs::exists(outDir + "/" + outputPath(f))) return false;
    return true;
}

std::string stemOf(const std::string& path) {
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Accepts 1 to 4096 pixels a side and reports the rest itself, leaving the caller to record the
// failure.
bool checkSize(const PictureRecipe& p) {
    if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 4096) {
        std::fprintf(stderr, "ddz-art: %s: bad size %dx%d\n", p.name.c_str(), p.width, p.height);
        return false;
    }
    return true;
}

}  // namespace

Generator::Summary Generator::run(const std::string& outDir, const std::string& selfHash, bool verbose) {
    Summary sum;
    const std::string manifestPath = outDir + "/.art-manifest";
    std::map<std::string, std::string> old = readManifest(manifestPath);
    std::map<std::string, std::string> now;

    // Tells whether a group can be kept: same hash as last time and all its files present. It
    // notes the new hash before anything is made, so each failure path below must erase that
    // entry, or the next run would take the group for finished. Since selfHash is part of the
    // hash, a change in it remakes everything.
    auto fresh = [&](const std::string& group, const std::string& key, const std::vector<std::string>& files) {
        std::string h = hashText(selfHash + "\n" + key);
        now[group] = h;
        auto it = old.find(group);
        if (it != old.end() && it->second == h && allExist(outDir, files)) {
            ++sum.kept;
            return true;
        }
        if (verbose) std::printf("ddz-art: making %s\n", group.c_str());
        return false;
    };

    for (const PictureRecipe& p : m_pictures) {
        // The size is part of the key, so resizing a picture remakes it even when its own key is
        // unchanged.
        std::string key = p.key + "|" + std::to_string(p.width) + "x" + std::to_string(p.height);
        if (fresh(p.name, key, {p.name})) continue;
        if (!checkSize(p)) {
            sum.ok = false;
            now.erase(p.name);
            continue;
        }
        Surface s(p.width, p.height);
        p.draw(s.cr(), p.width, p.height);
        if (!writePicture(s.surface(), outDir + "/" + outputPath(p.name))) {
            sum.ok = false;
            now.erase(p.name);
            continue;
        }
        ++sum.made;
    }

    for (const auto& [atlas, frames] : m_atlases) {
        std::string png = stemOf(atlas) + ".png";
        // One key covers all frames, so a change to any of them redraws the whole sheet.
        std::string key;
        for (const PictureRecipe& f : frames)
            key += f.name + "|" + f.key + "|" + std::to_string(f.width) + "x" + std::to_string(f.height) + "\n";
        if (fresh(atlas, key, {atlas, png})) continue;
        bool ok = true;
        // checkSize() stands on the left of && so that every bad frame is reported, not just the
        // first.
        for (const PictureRecipe& f : frames) ok = checkSize(f) && ok;
        if (!ok) {
            sum.ok = false;
            now.erase(atlas);
            continue;
        }
        int w = 0, h = 0;
        std::vector<Placed> placed = pack(frames, w, h);
        Surface sheet(w, h);
        for (const Placed& p : placed) {
            // Each frame gets its own surface, so its recipe draws from (0, 0) and anything
            // outside its bounds is cut off instead of landing on a neighbour.
            Surface one(p.picture->width, p.picture->height);
            p.picture->draw(one.cr(), p.picture->width, p.picture->height);
            cairo_surface_flush(one.surface());
            cairo_set_source_surface(sheet.cr(), one.surface(), p.x, p.y);
            cairo_paint(sheet.cr());
        }
        if (!writePicture(sheet.surface(), outDir + "/" + outputPath(png)) ||
            !writeText(outDir + "/" + outputPath(atlas), atlasPlist(placed, baseName(png), w, h))) {
            sum.ok = false;
            now.erase(atlas);
            continue;
        }
        ++sum.made;
    }

    for (const FileGroup& g : m_files) {
        if (fresh(g.name, g.key, g.outputs)) continue;
        if (!g.write(outDir)) {
            std::fprintf(stderr, "ddz-art: %s failed\n", g.name.c_str());
            sum.ok = false;
            now.erase(g.name);
            continue;
        }
        ++sum.made;
    }

    // What an earlier run made and nothing makes any more is removed, so that a name taken out
    // of a recipe cannot still be found.
    for (const auto& [name, h] : old) {
        if (now.count(name) || m_frameOwner.count(name)) continue;
        std::error_code ec;
        fs::remove(outDir + "/" + outputPath(name), ec);
        // The manifest holds one name per group, so the page picture is derived from it:
        // "font/shuzi2.fnt" also removes "font/shuzi2.png". The size test keeps the subtractions
        // from wrapping.
        std::string stem = stemOf(name);
        if (stem != name && (name.size() > 6 && (name.compare(name.size() - 6, 6, ".plist") == 0 ||
                                                 name.compare(name.size() - 6, 6, ".atlas") == 0 ||
                                                 name.compare(name.size() - 4, 4, ".fnt") == 0)))
            fs::remove(outDir + "/" + outputPath(stem + ".png"), ec);
        if (verbose) std::printf("ddz-art: removed %s\n", name.c_str());
    }

    // Written last: a run that stops earlier leaves the old manifest, and whatever changed is made
    // again. Failed groups have no entry and are retried next time.
    std::ostringstream m;
    for (const auto& [name, h] : now) m << h << " " << name << "\n";
    if (!writeText(manifestPath, m.str())) sum.ok = false;
    return sum;
}

}  // namespace art
