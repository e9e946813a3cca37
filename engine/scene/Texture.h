#pragma once
// Pictures as the scene sees them: a resolved file and its size in pixels. Decoding belongs to
// the backend; the core only needs sizes, which the image source reads from the file header.
// A missing or unreadable picture has size 0 and is reported once to the log.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Geometry.h"

namespace engine {

struct Texture {
    std::string name;  // as asked for
    std::string path;  // resolved through the search paths; empty when missing
    Size size;         // pixels; 0 x 0 when missing
    bool found() const { return !path.empty(); }
};

// Reads picture sizes. The default reads PNG, JPEG and the other common formats' headers.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual std::optional<Size> pictureSize(const std::string& path) const;
};

ImageSource& imageSource();
void setImageSource(ImageSource* source);  // null restores the default

class TextureCache {
public:
    static TextureCache& instance();
    // Never null: a missing picture gives a texture of size 0.
    const Texture* get(const std::string& name);
    void removeAll() { m_textures.clear(); }

private:
    std::unordered_map<std::string, std::unique_ptr<Texture>> m_textures;
};

}  // namespace engine
