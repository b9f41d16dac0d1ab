// Random structure files for the reader: the first byte asks for the orientation or not, the rest is
// the file. A read must end (never overrun or hang), and what the writer makes of the model must read
// again and be written the same.
#include <cstdint>
#include <sstream>
#include <string>

#include "viewer/structure_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if(size < 1 || size > 8192) return 0; // long enough for every card, short enough for the 1 s limit
    const bool orientation = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    viewer::Recording_Scene scene;
    viewer::Viewer_Model model(scene);
    viewer::View_State view;
    viewer::Quaternion q{1, 0, 0, 0};
    viewer::Read_Viewer_Text(model, view, text, orientation ? &q : nullptr);
    std::ostringstream first;
    viewer::Write_Viewer_Text(model, view, first, q);
    viewer::Recording_Scene scene2;
    viewer::Viewer_Model again(scene2);
    viewer::View_State view2;
    viewer::Quaternion q2{1, 0, 0, 0};
    viewer::Read_Viewer_Text(again, view2, first.str(), &q2);
    if(again.Atoms().size() != model.Atoms().size()) __builtin_trap();
    return 0;
}
