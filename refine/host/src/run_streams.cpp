// The named streams of the run: each call goes to the registry unit of its stream.
#include "refine/host/run_streams.hpp"

namespace refine {

bool Run_Stream::is_open() const {
    return Tessera::unit_connected(unit_);
}
int Run_Stream::open(std::string_view path, Tessera::Unit_Action action) const {
    return Tessera::open_unit(unit_, path, action);
}
int Run_Stream::write(std::string_view record) const {
    return Tessera::write_record(unit_, record);
}
void Run_Stream::flush() const {
    Tessera::flush_unit(unit_);
}
int Run_Stream::close() const {
    return Tessera::close_unit(unit_);
}

} // namespace refine
