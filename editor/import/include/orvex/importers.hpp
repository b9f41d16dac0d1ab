// The structure importers: a SHELX instruction or result file, a CIF or a plain-text structure file
// becomes a fresh one-phase, one-pattern job. The library's structure readers decode the files; an
// import builds a new engine state and the job is replaced only when the import succeeded.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "orvex/job_files.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

// A fresh model or the message of the error box (the file, and the line where one is at fault).
struct Import_Result {
    bool ok = false;
    std::string message;
    std::unique_ptr<refine::Engine_State> st;
};

// The fresh model every import starts from: one phase, one pattern, classic layout, Aut on, Pcr 1,
// no data file, phase 1 contributing to pattern 1, title "COMM ".
std::unique_ptr<refine::Engine_State> Make_Fresh_Import_State();

// <job>.ins, else <job>.res.
Import_Result Import_Shelx_File(const std::string& job);
// <job>.cif.
Import_Result Import_Cif_File(const std::string& job);
// The named plain-text file (keywords title, cell, spgr, atom as the first word of a line).
Import_Result Import_Text_File(const std::string& path);

// The same on lines held in memory; file names the file in the messages.
Import_Result Import_Shelx_Lines(std::span<const std::string> lines, const std::string& file);
Import_Result Import_Cif_Lines(std::span<const std::string> lines, const std::string& file);
Import_Result Import_Text_Lines(std::span<const std::string> lines, const std::string& file);

// The import becomes the job (the caller asked Save / Discard / Cancel when the old one changed):
// the job name is the imported file's path without extension, the model is a new, unsaved one.
void Adopt_Import(Editor_Session& s, Import_Result&& r, const std::string& job);

} // namespace orvex
