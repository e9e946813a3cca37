#pragma once
// Text on the screen, in one of three fonts:
//  - TrueType (a .ttf file, or the default font): measured by the text measurer, drawn by the
//    backend;
//  - bitmap font (.fnt): laid out here from the font's glyphs and kerning;
//  - character map: a picture of equal cells for consecutive characters from a start
//    character. The number fonts start at "/", which is drawn as the minus sign, followed by
//    the digits, so the game writes -30 as "/30".
// Characters the font lacks are skipped. The content size is the laid-out text's box.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/BitmapFont.h"
#include "engine/scene/Node.h"

namespace engine {

struct Texture;

class Label : public Node {
public:
    enum class Kind { TrueType, BitmapFont, CharMap };

    static Ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);
    static Ptr<Label> createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize);
    // Null when the font cannot be loaded (the reason is logged).
    static Ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text);
    static Ptr<Label> createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                        int startChar);

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    Kind kind() const { return m_kind; }
    float getFontSize() const { return m_fontSize; }
    const std::string& getFontFile() const { return m_fontFile; }
    void setFontSize(float size);

    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~Label() override = default;

private:
    struct Quad {
        const Texture* texture;
        Rect source;
        Rect dest;
    };

    void layout();
    void layoutBitmapFont();
    void layoutCharMap();

    Kind m_kind = Kind::TrueType;
    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 12;
    std::shared_ptr<const BitmapFont> m_bmFont;
    std::vector<const Texture*> m_pages;
    const Texture* m_charMap = nullptr;
    int m_itemWidth = 0, m_itemHeight = 0, m_startChar = 0;
    std::vector<Quad> m_quads;
};

}  // namespace engine
