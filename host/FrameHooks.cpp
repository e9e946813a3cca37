/*
 * Drains the host's callbacks before checking the store, so that whatever they leave unsaved gets
 * its retry in the same frame.
 */
#include "host/FrameHooks.h"

#include "engine/core/Store.h"
#include "engine/scene/Director.h"
#include "host/HostQueue.h"

namespace host {

void runFrameWork() {
    drain();
    engine::Store& store = engine::Store::current();
    if (store.anythingUnsaved()) (void)store.retryUnsaved();
}

void attachToDirector() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    engine::Director::instance().addFrameHook(runFrameWork);
}

}  // namespace host
