#pragma once
// The set of files the generator makes, and making them incrementally.
//
// Everything is registered first (pictures, atlas frames, other files), then run() writes what
// changed. Each output group (a picture, an atlas with its picture, a font with its page, ...)
// has a key: a text naming everything its content depends on. The key's hash is kept in a
// manifest in the output folder; a group whose hash and files are unchanged is not made again.
// The generator's own binary is part of every key, so a change of drawing code remakes all.

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace art {

using DrawFn = std::function<void(cairo_t* cr, int width, int height)>;

struct PictureRecipe {
    std::string name;  // frame name, or file path relative to the output folder
    int width = 0, height = 0;
    DrawFn draw;
    std::string key;  // what the content depends on beyond the drawing code (recipe text)
};

// Writes files for one group; returns false (after printing why) on failure. Paths are
// relative to the output folder and must be listed in `outputs`.
struct FileGroup {
    std::string name;
    std::vector<std::string> outputs;
    std::string key;
    std::function<bool(const std::string& outDir)> write;
};

class Generator {
public:
    // A standalone picture file: ".png", or ".jpg" (written at quality 90, without alpha).
    void addPicture(PictureRecipe picture);
    // A frame of an atlas. `atlas` is the plist path ("cardList.plist"); its picture is the same
    // path with ".png", beside it.
    void addFrame(const std::string& atlas, PictureRecipe picture);
    void addFiles(FileGroup group);

    // True when `name` is already a frame of some atlas (recipes may not define it again).
    bool hasFrame(const std::string& name) const;
    bool hasFile(const std::string& path) const;

    struct Summary {
        int made = 0, kept = 0;
        bool ok = true;
    };
    // Makes every changed group into outDir. `selfHash` stands for the generator's code.
    Summary run(const std::string& outDir, const std::string& selfHash, bool verbose);

    // All registered atlas and file names, for listings.
    std::vector<std::string> listOutputs() const;

private:
    std::vector<PictureRecipe> m_pictures;
    std::map<std::string, std::vector<PictureRecipe>> m_atlases;
    std::vector<FileGroup> m_files;
    std::map<std::string, std::string> m_frameOwner;  // frame -> atlas
};

// Writes a surface to a file by its extension; creates the folders.
bool writePicture(cairo_surface_t* surface, const std::string& path);
bool writeText(const std::string& path, const std::string& text);
bool makeParentDirs(const std::string& path);

// A 64-bit FNV-1a hash as 16 hex digits.
std::string hashText(const std::string& text);
std::string hashFile(const std::string& path);

// Output path for a resource name: a leading "res/" is dropped, since the output folder is the
// resource folder itself.
std::string outputPath(const std::string& name);

}  // namespace art
