// The fixed-pipeline state of a frame, set every frame so that other GL work in between cannot leave
// the viewer with a stale state.
#include "gl_frame.hpp"

#include <GL/gl.h>

#include "gk/gl.hpp"

namespace prismel {

void GL_Frame::begin_frame(const viewer::Frame_Setup& s) {
    if(!gk::gl::begin_frame()) return;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gk::gl::text_font(102, 0.1);
    glClearColor(s.clear[0], s.clear[1], s.clear[2], s.clear[3]);
    glMaterialfv(GL_FRONT, GL_SPECULAR, s.specular.data());
    glMateriali(GL_FRONT, GL_SHININESS, s.shininess);
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A degenerate volume (no box yet) would make the projection singular.
    if(s.ortho[1] > s.ortho[0]) glOrtho(s.ortho[0], s.ortho[1], s.ortho[2], s.ortho[3], s.ortho[4], s.ortho[5]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLightfv(GL_LIGHT0, GL_AMBIENT, s.ambient.data());
    glLightfv(GL_LIGHT0, GL_DIFFUSE, s.diffuse.data());
    glLightfv(GL_LIGHT0, GL_POSITION, s.light_position.data());
}

void GL_Frame::end_frame() {
    if(gk::gl::frame_ready()) gk::gl::swap();
}

} // namespace prismel
