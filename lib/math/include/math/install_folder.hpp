// The install folder, whose Docs subfolder holds the data files the library reads once installed (the
// magnetic group data base): one rule for every reader, the one the README gives and the generator of
// those files (tools/magnetic_db/make_magnetic_data.py) writes by.
// Error state: nothing here touches an error state.
#pragma once

#include <string>
#include <string_view>

namespace TSML_Host_System {

// $CORVALIN (blanks trimmed) when it is set and not blank, else $HOME/.zevra; empty when neither gives
// a folder. A CORVALIN that is set is taken as it stands, whether or not its files are there.
std::string Install_Folder();

// <install folder>/Docs/<name> (no separator added after a folder that ends in "/" or "\"); empty
// when there is no install folder.
std::string Installed_File(std::string_view name);

} // namespace TSML_Host_System
