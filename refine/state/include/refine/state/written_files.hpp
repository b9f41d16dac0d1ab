// The check that a run's listings and result files were written whole (a full disk cuts them short
// without a word from the writers that go on writing).
#pragma once

#include <string>

#include "refine/state/messages.hpp"

namespace refine {

// Stops the run (Fatal_Stop) with " => Error writing file: NAME (why)", naming the first file whose
// write, flush or close failed since the run began and the system's reason; the run's results are then
// not put in place (the old ones stay whole, see Keep_Failed_Run_Listing). Nothing when every file was
// written whole.
void Stop_On_Write_Failure(const Message_Interface& m);

// A run's result files are put in place together (Tessera::begin_results): from here on, a complete
// result file waits beside its old one until Put_Run_Results_In_Place. job: the control file's path
// without its extension, where the set's journal goes.
void Begin_Run_Results(const std::string& job);
// A run that failed (a stop, cycles ended abnormally): its results dropped, every old one left as it
// was; only its listing kept, at listing when no file has that name, else beside it as
// "<code>.failed.out". The name it was kept under (in listing's folder), or empty when there was none
// or it could not be kept (lost then names the file it could not go to, and why).
std::string Keep_Failed_Run_Listing(const std::string& listing, std::string* lost = nullptr);
// Where Keep_Failed_Run_Listing would keep it now.
std::string Failed_Run_Listing_Name(const std::string& listing);
// The run's results in place, the old ones replaced; after a failed write none of them (the old ones
// stay). False with the file that could not be put in place and why.
bool Put_Run_Results_In_Place(std::string& failed, std::string& why);
// As above; a file that could not be put in place stops the run with its name and why.
void Put_Run_Results_In_Place(const Message_Interface& m);

} // namespace refine
