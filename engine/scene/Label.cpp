/*
 * Turns a string into something drawable and keeps the node's content size equal to the laid-out
 * text. Each change of text or font size runs layout(), which either measures the text (TrueType)
 * or fills a list of textured quads (bitmap font and character map). draw() then sends one text
 * record or one sprite per quad, without laying anything out again. The create functions must set
 * the kind and font data before the first layout, which reads them.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Texture.h"

namespace engine {

bool Label::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    Ptr<Label> l = createInit<Label>();
    l->m_kind = Kind::TrueType;
    l->m_fontFile = fontFile;
    l->m_fontSize = fontSize;
    l->setString(text);
    return l;
}

Ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize) {
    return createWithTTF(text, fontName, fontSize);
}

Ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
    BitmapFontResult font = loadBitmapFont(fntFile);
    if (!font) return nullptr;
    Ptr<Label> l = createInit<Label>();
    l->m_kind = Kind::BitmapFont;
    l->m_fontFile = fntFile;
    l->m_bmFont = font.font;
    // Kept in the font's page order, because a glyph's page number is used directly as an index
    // into this list.
    for (const std::string& page : font.font->pages) l->m_pages.push_back(TextureCache::instance().get(page));
    l->setString(text);
    return l;
}

Ptr<Label> Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    Ptr<Label> l = createInit<Label>();
    l->m_kind = Kind::CharMap;
    l->m_fontFile = charMapFile;
    l->m_charMap = TextureCache::instance().get(charMapFile);
    // Negative cell sizes become 0, which layoutCharMap() treats as having no cells, so it never
    // divides by them.
    l->m_itemWidth = std::max(0, itemWidth);
    l->m_itemHeight = std::max(0, itemHeight);
    l->m_startChar = startChar;
    // There is no text yet, so this sets a box of zero width and one cell's height.
    l->layout();
    return l;
}

void Label::setString(const std::string& text) {
    // Only a label with quads may skip the work. TrueType labels never have any, and a new label
    // needs its first layout even for an empty string.
    if (text == m_text && !m_quads.empty()) return;
    m_text = text;
    layout();
}

void Label::setFontSize(float size) {
    m_fontSize = size;
    layout();
}

void Label::layout() {
    m_quads.clear();
    switch (m_kind) {
        case Kind::TrueType: setContentSize(textMeasurer().measure(m_text, m_fontFile, m_fontSize)); break;
        case Kind::BitmapFont: layoutBitmapFont(); break;
        case Kind::CharMap: layoutCharMap(); break;
    }
}

// Lines run downwards from the top of the box; glyph rectangles are measured from the line top.
void Label::layoutBitmapFont() {
    const BitmapFont& f = *m_bmFont;
    std::vector<uint32_t> cps = decodeUtf8(m_text);
    // Empty text still counts as one line. With a line height of 20, "A\nB" is 40 high, and its
    // lines start at 40 and 20.
    size_t lines = 1 + static_cast<size_t>(std::count(cps.begin(), cps.end(), uint32_t('\n')));
    float height = f.lineHeight * static_cast<float>(lines);
    float pen = 0, widest = 0, top = height;
    uint32_t prev = 0;
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            widest = std::max(widest, pen);
            pen = 0;
            top -= f.lineHeight;
            // Kerning must not reach across a line break, so the next glyph starts without a real
            // predecessor.
            prev = 0;
            continue;
        }
        const BitmapGlyph* g = f.glyph(cp);
        // A character without a glyph leaves `prev` alone, so its neighbours are kerned as if they
        // were adjacent.
        if (!g) continue;
        pen += f.kern(prev, cp);
        prev = cp;
        // Glyphs without a picture area, such as a typical space, only move the pen. A negative
        // page turns into a huge size_t and fails the range test too.
        if (g->rect.size.width > 0 && g->rect.size.height > 0 && static_cast<size_t>(g->page) < m_pages.size()) {
            // Node y runs up while glyph offsets run down from the line top. With top 40, offset 3
            // and height 10, the quad's bottom edge is at 27.
            Rect dest{pen + g->offset.x, top - g->offset.y - g->rect.size.height, g->rect.size.width,
                      g->rect.size.height};
            m_quads.push_back({m_pages[static_cast<size_t>(g->page)], g->rect, dest});
        }
        pen += g->advance;
    }
    widest = std::max(widest, pen);
    setContentSize({widest, height});
}

void Label::layoutCharMap() {
    // Whole cells only: the division drops a partial column or row at the picture's edge.
    int columns = m_itemWidth > 0 ? static_cast<int>(m_charMap->size.width) / m_itemWidth : 0;
    int rows = m_itemHeight > 0 ? static_cast<int>(m_charMap->size.height) / m_itemHeight : 0;
    float x = 0;
    // Works on bytes, not decoded code points, so a multi-byte UTF-8 character is looked up as
    // several cells.
    for (unsigned char ch : m_text) {
        int index = static_cast<int>(ch) - m_startChar;
        if (index < 0) continue;
        if (columns > 0 && rows > 0) {
            if (index >= columns * rows) continue;
            // Cells are numbered row by row. With start character '/' (47) and 4 columns, '3' (51)
            // has index 4, which is column 0 of row 1.
            Rect source{static_cast<float>(index % columns * m_itemWidth),
                        static_cast<float>(index / columns * m_itemHeight), static_cast<float>(m_itemWidth),
                        static_cast<float>(m_itemHeight)};
            m_quads.push_back({m_charMap, source,
                               {x, 0, static_cast<float>(m_itemWidth), static_cast<float>(m_itemHeight)}});
        }
        // A missing picture still lays the text out, so sizes and positions stay right headless.
        x += static_cast<float>(m_itemWidth);
    }
    setContentSize({x, static_cast<float>(m_itemHeight)});
}

void Label::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    if (m_kind == Kind::TrueType) {
        if (m_text.empty()) return;
        TextDraw d;
        // The record points at the label's own strings instead of copying them, so they must stay
        // unchanged while the renderer reads it.
        d.text = &m_text;
        d.font = &m_fontFile;
        d.fontSize = m_fontSize;
        d.size = getContentSize();
        d.transform = toWorld;
        d.color = color;
        renderer.drawText(d);
        return;
    }
    for (const Quad& q : m_quads) {
        // Layout already reserved the space, so a missing picture leaves a gap and does not shift
        // its neighbours.
        if (!q.texture->found()) continue;
        SpriteDraw d;
        d.texture = &q.texture->path;
        d.source = q.source;
        d.size = q.dest.size;
        d.offset = q.dest.origin;
        d.transform = toWorld;
        d.color = color;
        renderer.drawSprite(d);
    }
}

}  // namespace engine
