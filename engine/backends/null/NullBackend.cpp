/*
 * Counts draw calls instead of drawing, and feeds queued events to the director and its input
 * dispatcher as a real window would.
 */
#include "engine/backends/null/NullBackend.h"

#include "engine/scene/Director.h"

namespace engine {

void NullRenderer::beginFrame() {
    ++m_counts.frames;
    // Cleared at the start of a frame, so the recorded sprites stay readable after it ends.
    m_sprites.clear();
}

void NullRenderer::drawSprite(const SpriteDraw& draw) {
    ++m_counts.sprites;
    if (m_recording) m_sprites.push_back(draw);
}

void NullRenderer::drawRect(const RectDraw&) { ++m_counts.rects; }
void NullRenderer::drawText(const TextDraw&) { ++m_counts.texts; }

void NullPlatform::pollEvents(Director& director) {
    EventDispatcher& input = director.getEventDispatcher();
    while (!m_queue.empty()) {
        // The event is copied and removed before it is dispatched, so a handler may push more;
        // those are delivered in this same loop. Quit does not end the loop either.
        Event e = m_queue.front();
        m_queue.pop_front();
        switch (e.kind) {
            case Event::Kind::TouchBegan: input.touchBegan(e.point); break;
            case Event::Kind::TouchMoved: input.touchMoved(e.point); break;
            case Event::Kind::TouchEnded: input.touchEnded(e.point); break;
            case Event::Kind::TouchCancelled: input.touchCancelled(); break;
            case Event::Kind::KeyPressed: input.keyPressed(e.key); break;
            case Event::Kind::KeyReleased: input.keyReleased(e.key); break;
            case Event::Kind::Background: director.enterBackground(); break;
            case Event::Kind::Foreground: director.enterForeground(); break;
            case Event::Kind::Quit: director.end(); break;
        }
    }
}

}  // namespace engine
