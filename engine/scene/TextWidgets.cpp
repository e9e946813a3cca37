/*
 * Wraps three kinds of Label as widgets. Each change of text or font goes to the label first, and
 * the widget then copies the label's new content size, so layout sees the real extent of the text.
 * Drawing goes through one shared helper. The atlas and bitmap-font widgets can exist without a
 * label, so they keep the text themselves, whereas Text reads it back from its label.
 */
#include "engine/scene/TextWidgets.h"

namespace engine {
namespace {

// The label fills the widget's box: its origin is the widget's origin.
void drawLabel(Label* label, Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    // Null for an atlas or bitmap-font widget that has not been given its font yet; it draws
    // nothing.
    if (!label) return;
    // setColor takes no alpha, so the opacity reaches the label through the colour passed to draw.
    label->setColor({color.r, color.g, color.b});
    label->draw(renderer, toWorld, color);
}

}  // namespace

// --- Text ---

Ptr<Text> Text::create(const std::string& text, const std::string& font, float fontSize) {
    Ptr<Text> t = createInit<Text>();
    // The other methods of Text use m_label without a check, so it must be set before any of them
    // runs, refit included.
    t->m_label = Label::createWithTTF(text, font, fontSize);
    t->refit();
    return t;
}

void Text::refit() { setContentSize(m_label->getContentSize()); }

void Text::setString(const std::string& text) {
    m_label->setString(text);
    refit();
}

void Text::setFontSize(float size) {
    m_label->setFontSize(size);
    refit();
}

void Text::setFontName(const std::string& font) {
    // A new font means a new label; the string and size are carried over from the old one, which
    // must still be there while the arguments are read.
    m_label = Label::createWithTTF(m_label->getString(), font, m_label->getFontSize());
    refit();
}

void Text::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    drawLabel(m_label.get(), renderer, toWorld, color);
}

// --- TextAtlas ---

Ptr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                 int itemHeight, const std::string& startCharMap) {
    Ptr<TextAtlas> t = create();
    t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return t;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    // Only the first byte of startCharMap counts, and an empty one means the digit '0'. The cast
    // keeps bytes above 127 from turning negative.
    int start = startCharMap.empty() ? '0' : static_cast<unsigned char>(startCharMap[0]);
    m_label = Label::createWithCharMap(charMapFile, itemWidth, itemHeight, start);
    setString(text);
}

void TextAtlas::setString(const std::string& text) {
    // Stored before the label check, so text set early is remembered and getString returns it.
    m_text = text;
    if (!m_label) return;
    m_label->setString(text);
    setContentSize(m_label->getContentSize());
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    drawLabel(m_label.get(), renderer, toWorld, color);
}

// --- TextBMFont ---

Ptr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fntFile) {
    Ptr<TextBMFont> t = create();
    // Must precede setFntFile, which builds the label from m_text. If the font fails, the widget
    // stays without a label but keeps its text.
    t->m_text = text;
    (void)t->setFntFile(fntFile);
    return t;
}

bool TextBMFont::setFntFile(const std::string& fntFile) {
    // Built aside, so a font that cannot be loaded leaves the current label and size in place.
    Ptr<Label> l = Label::createWithBMFont(fntFile, m_text);
    if (!l) return false;
    m_label = l;
    setContentSize(m_label->getContentSize());
    return true;
}

void TextBMFont::setString(const std::string& text) {
    m_text = text;
    if (!m_label) return;
    m_label->setString(text);
    setContentSize(m_label->getContentSize());
}

void TextBMFont::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    drawLabel(m_label.get(), renderer, toWorld, color);
}

}  // namespace engine
