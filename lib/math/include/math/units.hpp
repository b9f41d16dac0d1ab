// The unit registry: integer unit numbers naming open text files, as the library's readers and writers
// address them. Units 0, 5 and 6 are preconnected to standard error, input and output for the whole run.
// Status values follow Fortran's IOSTAT: 0 success, -1 end of file, > 0 an error. The registry is the
// process's and safe to call from several threads; the order of records that threads write on one unit
// is theirs to keep.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <string>
#include <string_view>

namespace Tessera {

enum class Unit_Action {
    Read, // an existing file, positioned at its start; a named pipe, device or socket is refused at once
    // A result file written anew: the records go to a private temporary beside it, which replaces the old
    // file (renamed over it) only when the unit is closed with every byte written, or the process exits
    // normally; till then the old file is there whole, and after a failed write it stays. Within an open
    // result set (output_file.hpp) the replacement waits for the set's commit. A device takes the bytes
    // where it is.
    Write,
    // A listing written as the run goes (a log): emptied at its open; after a stop it may be cut.
    Stream,
    Append, // an existing file extended, or a new one; a regular file through a temporary: whole, or as it was
};

// A named pipe, a socket or a folder is never opened for writing (a pipe without a reader would hold
// the program).
// Connect unit (>= 0) to the file at path. A unit already connected, one of the preconnected units
// 0, 5, 6, or a file that cannot be opened give a status > 0 and leave the registry unchanged.
int open_unit(int unit, std::string_view path, Unit_Action action);
// Disconnect (and close) the file of unit; closing a preconnected unit only flushes it.
// A unit that is not connected is not an error. 1 when a write, the last flush or the close of a file
// written through the unit failed (its content is cut short), else 0.
int close_unit(int unit);
bool unit_connected(int unit);
// Every unit still connected to a file written anew (Write) closed, so that it goes in place with the
// others; 1 when one of them failed, else 0.
int close_units_written_anew();

// The next record without its line end: LF, CR LF (CR CR LF too) or, in a file that can seek, a lone CR
// (a carriage return at the end of the file is dropped). 0, -1 at the end of the file (record left empty), or 1 when
// the file cannot be read.
int read_record(int unit, std::string& record);
// One record followed by a line end. 0, or 1 when the unit is not connected for writing or the write fails.
int write_record(int unit, std::string_view record);
// Records joined with their line ends, as write_record would write them one by one.
int write_records(int unit, std::string_view records);

void flush_unit(int unit);
// Every connected unit; called before the program stops.
void flush_all_units();

// The name of the first file whose opening for writing, write, flush or close failed since the last
// clear_write_failures (connected units are flushed first), or an empty text; why, when given, gets the
// system's reason ("No space left on device") or an empty text. The standard streams are not watched.
std::string first_write_failure(std::string* why = nullptr);
void clear_write_failures();
// The system's reason recorded for the failed write of the file at path ("No space left on device"), or
// an empty text.
std::string write_failure_reason(std::string_view path);

} // namespace Tessera
