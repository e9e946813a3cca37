/*
 * Gives a test its own temporary folder as the sole resource search path, and takes it away again
 * afterwards. Construction saves the global search paths and empties the texture and sprite frame
 * caches; destruction restores the paths, empties the caches again and deletes the folder. Files
 * written through the helpers are therefore found by their relative names as long as the object
 * lives.
 */
#pragma once
// A temporary resource folder on the search paths, with small helpers to write files into it.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Files.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"

namespace enginetest {

class ResourceDir {
public:
    ResourceDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ddz-scene-XXXXXX").string();
        // mkdtemp replaces the X characters inside the buffer itself, so afterwards tmpl holds the
        // real name.
        m_dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        m_savedPaths = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({m_dir});
        // The caches outlive a single test, so an entry loaded earlier under the same name could
        // otherwise hide the file written now.
        engine::TextureCache::instance().removeAll();
        engine::SpriteFrameCache::instance().removeAll();
    }
    ~ResourceDir() {
        engine::FileUtils::instance().setSearchPaths(m_savedPaths);
        engine::TextureCache::instance().removeAll();
        engine::SpriteFrameCache::instance().removeAll();
        std::error_code ec;
        // The overload taking an error code is used so that a failed deletion does not throw out
        // of the destructor.
        std::filesystem::remove_all(m_dir, ec);
    }
    // A copy would delete the same folder and restore the paths a second time.
    ResourceDir(const ResourceDir&) = delete;
    ResourceDir& operator=(const ResourceDir&) = delete;

    const std::string& path() const { return m_dir; }

    void write(const std::string& name, const std::string& content) const {
        std::filesystem::path p = std::filesystem::path(m_dir) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    // The signature and header chunk of a PNG: enough for its size to be read.
    void writePng(const std::string& name, uint32_t w, uint32_t h) const {
        std::string png = "\x89PNG\r\n\x1a\n";
        // Appends a number with its highest byte first, as PNG requires: 13 becomes the bytes 0,
        // 0, 0, 13.
        auto be32 = [&png](uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<char>((v >> s) & 0xFF));
        };
        // The length of the header chunk's data: 4 bytes of width, 4 of height and the 5 below.
        // The chunk name and CRC are not counted.
        be32(13);
        png += "IHDR";
        be32(w);
        be32(h);
        // The explicit length keeps the zero bytes, at the first of which a plain C string would
        // end.
        png += std::string("\x08\x06\x00\x00\x00", 5);
        be32(0);  // CRC, not checked for sizes
        write(name, png);
    }

private:
    std::string m_dir;
    std::vector<std::string> m_savedPaths;
};

}  // namespace enginetest
