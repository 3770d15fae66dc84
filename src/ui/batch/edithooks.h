#pragma once
// How a batch dialog that changes the open library lets the window record the change, so that
// it can be undone: it names the images a run will replace before the run starts, and how many
// stand in their place once it has changed the library.

#include <cstdint>
#include <functional>

namespace velka::ui {

struct TEditHooks {
    // Before a run that replaces the Count images from First (0 for a run that only adds
    // images there); false keeps the run from starting.
    std::function<bool(int32_t First, int32_t Count)> BeforeRun;
    // After a run that changed the library: Length images from First stand where the recorded
    // ones stood. Not called for a run that changed nothing.
    std::function<void(int32_t First, int32_t Length)> AfterRun;
};

}  // namespace velka::ui
