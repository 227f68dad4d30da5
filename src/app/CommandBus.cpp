/*
 * Hands every caller the same bus.
 */
#include "app/CommandBus.h"

CommandBus& CommandBus::instance() {
    // Built on the first call, destroyed at exit.
    static CommandBus bus;
    return bus;
}
