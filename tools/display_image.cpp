#include "tools/display_image.h"

#include <cstddef>

#include "screen/output_compose.h"

void RenderDisplayImage(int width, int height, std::vector<uint32_t>* out) {
    OutputLayout layout;
    LayOutOutputWhole(width, height, &layout);
    out->assign(static_cast<size_t>(width) * height, 0);
    ScreenRect drawn[4];
    ComposeOutput(&layout, true, out->data(), width, drawn, 4);
}
