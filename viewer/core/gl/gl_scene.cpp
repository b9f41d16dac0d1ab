// The OpenGL back end of the viewer's scene: one call of the fixed pipeline per operation.
#include "viewer/gl_scene.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

#include "gk/gl.hpp"

namespace viewer {

int GL_Scene::gen_lists(int count) {
    // 0 is never a valid list id in OpenGL, so it can stand for "no list".
    if (count <= 0) return 0;
    if (count == 1) return static_cast<int>(gk::gl::new_list());
    return gk::gl::frame_ready() ? static_cast<int>(glGenLists(count)) : static_cast<int>(gk::gl::new_list());
}
// GL_COMPILE only records: nothing is drawn until call_list. Lists cannot be nested, so end_list
// must come before the next new_list.
void GL_Scene::new_list(int id) { glNewList(static_cast<GLuint>(id), GL_COMPILE); }
void GL_Scene::end_list() { glEndList(); }
void GL_Scene::call_list(int id) { glCallList(static_cast<GLuint>(id)); }
void GL_Scene::delete_lists(int id, int count) { glDeleteLists(static_cast<GLuint>(id), count); }
void GL_Scene::push_matrix() { glPushMatrix(); }
void GL_Scene::pop_matrix() { glPopMatrix(); }
void GL_Scene::translate(float x, float y, float z) { glTranslatef(x, y, z); }
void GL_Scene::rotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void GL_Scene::scale(float x, float y, float z) { glScalef(x, y, z); }
// OpenGL reads the 16 floats column by column and multiplies from the right, so this matrix acts
// on the vertices before the transformations set earlier.
void GL_Scene::mult_matrix(const Matrix4& m) { glMultMatrixf(m.data()); }
void GL_Scene::material(const Colour& c) { glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c.data()); }
void GL_Scene::colour(const Colour& c) { glColor4fv(c.data()); }
void GL_Scene::lighting(bool on) { on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING); }
// Saves lighting, enable switches, current colour and line width, but not the matrix, which needs
// push_matrix. Each call needs its pop_attrib.
void GL_Scene::push_attrib() { glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT); }
void GL_Scene::pop_attrib() { glPopAttrib(); }
// Widths are in pixels of the screen: on a scaled one the frame has more of them.
void GL_Scene::line_width(float w) { glLineWidth(w * static_cast<float>(gk::gl::pixel_ratio())); }

// Until end(), OpenGL accepts little more than vertices, normals, colours and materials; a line
// width or matrix change in between is an error.
void GL_Scene::begin(Primitive p) {
    switch (p) {
    case Primitive::Lines: glBegin(GL_LINES); break;
    case Primitive::Line_Strip: glBegin(GL_LINE_STRIP); break;
    case Primitive::Triangles: glBegin(GL_TRIANGLES); break;
    case Primitive::Triangle_Fan: glBegin(GL_TRIANGLE_FAN); break;
    }
}
void GL_Scene::end() { glEnd(); }
void GL_Scene::normal(const Vec3& n) { glNormal3fv(n.data()); }
void GL_Scene::vertex(const Vec3& v) { glVertex3fv(v.data()); }

// One quadric is made at first use and shared by all shapes. If that fails, the shape is not drawn
// and the next one tries again.
GLUquadric* GL_Scene::quadric(bool inside) {
    if (quadric_ == nullptr) {
        quadric_ = gk::gl::new_quadric();
        if (quadric_ == nullptr) return nullptr;
        gluQuadricNormals(quadric_, GLU_SMOOTH);
        gluQuadricDrawStyle(quadric_, GLU_FILL);
    }
    // Set at every call, since a disk drawn before may have left the normals pointing inside.
    gluQuadricOrientation(quadric_, inside ? GLU_INSIDE : GLU_OUTSIDE);
    return quadric_;
}

void GL_Scene::sphere(double radius, int slices, int stacks) {
    if (GLUquadric* q = quadric(false)) gluSphere(q, radius, slices, stacks);
}
// The cylinder runs along z from 0 to height and is open at both ends.
void GL_Scene::cylinder(double base, double top, double height, int slices, int stacks) {
    if (GLUquadric* q = quadric(false)) gluCylinder(q, base, top, height, slices, stacks);
}
// The disk lies in the plane z = 0; inside turns its normals from +z to -z.
void GL_Scene::disk(double inner, double outer, int slices, int loops, bool inside) {
    if (GLUquadric* q = quadric(inside)) gluDisk(q, inner, outer, slices, loops);
}
void GL_Scene::text(const std::string& s) { gk::gl::text_3d(s); }

} // namespace viewer
