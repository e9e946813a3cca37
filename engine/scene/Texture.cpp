/*
 * Resolves picture names to paths and sizes, and remembers each result, failures included, so a
 * name is looked up once until the cache is emptied. Sizes come from a replaceable image source.
 */
#include "engine/scene/Texture.h"

#include <stb_image.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

ImageSource* g_source = nullptr;

}  // namespace

std::optional<Size> ImageSource::pictureSize(const std::string& path) const {
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels)) return std::nullopt;
    return Size(static_cast<float>(w), static_cast<float>(h));
}

ImageSource& imageSource() {
    static ImageSource standard;
    return g_source ? *g_source : standard;
}

// The source is not owned: the caller must keep it alive until another one, or null, is set.
void setImageSource(ImageSource* source) { g_source = source; }

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

const Texture* TextureCache::get(const std::string& name) {
    auto it = m_textures.find(name);
    if (it != m_textures.end()) return it->second.get();
    auto t = std::make_unique<Texture>();
    t->name = name;
    std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) {
        log("picture not found: %s", name.c_str());
    } else if (std::optional<Size> size = imageSource().pictureSize(path)) {
        t->path = path;
        t->size = *size;
    } else {
        // The path stays empty here as well, so found() is false for a file that exists but cannot
        // be read as a picture.
        log("not a picture: %s", path.c_str());
    }
    // Taken before the move empties t. The texture itself stays at this address when the map
    // grows, because the map holds just its owner.
    const Texture* raw = t.get();
    m_textures.emplace(name, std::move(t));
    return raw;
}

}  // namespace engine
