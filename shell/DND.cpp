/*
 * Awake claims the shared instance when it is empty or its holder is being destroyed; otherwise it
 * destroys its own object and returns before DontDestroyOnLoad.
 */
#include "shell/DND.h"

#include "engine/runtime.h"

void DND::Awake() {
    DND* live = instance.get();
    if (!live || live->IsDestroying()) {
        instance = this;
    } else {
        runtime().Destroy(gameObject());
        return;
    }
    runtime().DontDestroyOnLoad(gameObject());
}
