#include "tools/display_image.h"

#include <cstddef>

#include "screen/display_scaler.h"
#include "screen/panel.h"

void RenderDisplayImage(int width, int height, std::vector<uint32_t>* out) {
    DisplayLayout layout;
    PanelLayout panel;
    LayOutOutput(width, height, &panel, &layout);
    out->assign(static_cast<size_t>(width) * height, 0);
    DrawDisplay(layout, WholeScreen(), out->data(), width, nullptr);
    DrawPanel(&panel, true, out->data(), width, nullptr, 0);
}
