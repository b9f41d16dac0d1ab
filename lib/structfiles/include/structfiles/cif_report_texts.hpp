// Fixed texts of the structure-report form that more than one writer puts in its file: the powder
// specimen items and the instrument items of a powder measurement, line by line.
#pragma once

namespace TSML_Structure_Files {

// Holds two tables of ready-made CIF lines, in file order, that a writer copies out one entry per
// line. The entries carry no newline, so the writer has to end each line itself, and an entry of
// one blank makes a spacer line. Order and first column matter: "; ?" opens a text field and the
// next ";" closes it, so indenting, dropping or swapping either would make the following items
// part of the value.
inline constexpr const char* Cif_Specimen_Items[] = {
    "# The next three fields give the specimen dimensions in mm.  The equatorial",
    "# plane contains the incident and diffracted beam.",
    " ",
    "_pd_spec_size_axial               ?       # perpendicular to ",
    "                                          # equatorial plane",
    "_pd_spec_size_equat               ?       # parallel to ",
    "                                          # scattering vector",
    "                                          # in transmission",
    "_pd_spec_size_thick               ?       # parallel to ",
    "                                          # scattering vector",
    "                                          # in reflection",
    " ",
    "# The next five fields are character fields that describe the specimen.",
    " ",
    "_pd_spec_mounting                         # This field should be",
    "                                          # used to give details of the ",
    "                                          # container.",
    "; ?",
    ";",
    "_pd_spec_mount_mode               ?       # options are 'reflection'",
    "                                          # or 'transmission'",
    "_pd_spec_shape                    ?       # options are 'cylinder' ",
    "                                          # 'flat_sheet' or 'irregular'",
    "_pd_char_particle_morphology      ?",
    "_pd_char_colour                   ?       # use ICDD colour descriptions",
    " ",
    "# The following three fields describe the preparation of the specimen.",
    "# The cooling rate is in K/min.  The pressure at which the sample was ",
    "# prepared is in kPa.  The temperature of preparation is in K.        ",
    " ",
    "_pd_prep_cool_rate                ?",
    "_pd_prep_pressure                 ?",
    "_pd_prep_temperature              ?",
};

// Both items take a text field, so each name is followed by its own "; ?" and ";" pair; the
// comment lines between the second name and its field are skipped by CIF readers. The "?" here
// stands inside a text field, so Cif_Value::undetermined, which accepts bare values only, gives
// false for it.
inline constexpr const char* Cif_Instrument_Items[] = {
    " ",
    "# The following item is used to identify the equipment used to record ",
    "# the powder pattern when the diffractogram was measured at a laboratory ",
    "# other than the authors' home institution, e.g. when neutron or synchrotron",
    "# radiation is used.",
    " ",
    "_pd_instr_location",
    "; ?",
    ";",
    "_pd_calibration_special_details           # description of the method used",
    "                                          # to calibrate the instrument",
    "; ?",
    ";",
};

} // namespace TSML_Structure_Files
