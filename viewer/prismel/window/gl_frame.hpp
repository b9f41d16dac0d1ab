// The frame on OpenGL: the set-up of Draw_Scene applied to the GUI layer's selected target, and the swap.
#pragma once

#include "viewer/view_state.hpp"

namespace prismel {

class GL_Frame final : public viewer::Frame_Device {
public:
    void begin_frame(const viewer::Frame_Setup& setup) override;
    void end_frame() override;
};

} // namespace prismel
