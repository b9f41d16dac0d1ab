// f' and f'' at any X-ray energy, for the wavelengths the anomalous-dispersion table does not hold: from
// xraylib (Kissel's tables of anomalous scattering factors). And which wavelengths the table holds: the
// K-alpha1 lines of its five anodes.
// Error state: none; a value xraylib cannot give comes back with Ok false. xraylib is loaded at the
// first call; a library that does not load throws std::runtime_error naming it.
#pragma once

namespace TSML_Element_Tables {

// Photon energy (keV) times wavelength (angstrom), CODATA 2018.
inline constexpr double Hc_Kev_Angstrom = 12.398419843320026;

struct Anomalous_Pair {
    float Fp = 0.0f;  // f', electrons
    float Fpp = 0.0f; // f'', electrons (positive: f = f0 + f' + i f'')
    bool Ok = false;  // false (and both 0) where xraylib holds no value: Z outside its table, energy out of range
};

// f' and f'' of the element of atomic number z at the photon energy kev (keV), from xraylib.
Anomalous_Pair Anomalous_At_Energy(int z, double kev);

// f' and f'' of element z (row z of the built-in anomalous-dispersion table) at the wavelength
// (angstrom): the table's column at an anode K-alpha1 line (Anode_Line_Column), xraylib at the energy
// for any other wavelength.
Anomalous_Pair Anomalous_At_Wavelength(int z, double wavelength);

// The K or L absorption edge of element z nearest to the energy kev (keV): its shell ("K", "L1", "L2",
// "L3") and energy; Ok false when xraylib holds no edge of z.
struct Absorption_Edge {
    const char* Shell = "";
    double Kev = 0.0;
    bool Ok = false;
};
Absorption_Edge Nearest_Edge(int z, double kev);

// The column 1..5 of the anomalous-dispersion table whose anode K-alpha1 line (Xray_Anode_Table) lies
// within 0.5 % of the wavelength (angstrom): the K-alpha1 and the K-alpha mean of a tube both fall there.
// 0 for any other wavelength.
int Anode_Line_Column(double wavelength);

} // namespace TSML_Element_Tables
