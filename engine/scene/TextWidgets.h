#pragma once
// Text widgets of the layouts: a TrueType text, a number atlas and a bitmap-font text. Each
// shows a Label of its own, sized to the text.

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Widget.h"

namespace engine {

class Text : public Widget {
public:
    static Ptr<Text> create(const std::string& text = {}, const std::string& font = {}, float fontSize = 20);
    void setString(const std::string& text);
    const std::string& getString() const { return m_label->getString(); }
    void setFontSize(float size);
    float getFontSize() const { return m_label->getFontSize(); }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return m_label->getFontFile(); }
    void setTextColor(Color4B c) { setColor({c.r, c.g, c.b}); setOpacity(c.a); }
    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~Text() override = default;

private:
    void refit();
    Ptr<Label> m_label;
};

// Digits from a character map picture; see Label for the "/" minus sign.
class TextAtlas : public Widget {
public:
    static Ptr<TextAtlas> create() { return createInit<TextAtlas>(); }
    static Ptr<TextAtlas> create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                 int itemHeight, const std::string& startCharMap);
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~TextAtlas() override = default;

private:
    std::string m_text;
    Ptr<Label> m_label;
};

class TextBMFont : public Widget {
public:
    static Ptr<TextBMFont> create() { return createInit<TextBMFont>(); }
    static Ptr<TextBMFont> create(const std::string& text, const std::string& fntFile);
    // False (and the text kept) when the font cannot be loaded.
    bool setFntFile(const std::string& fntFile);
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~TextBMFont() override = default;

private:
    std::string m_text;
    Ptr<Label> m_label;
};

}  // namespace engine
