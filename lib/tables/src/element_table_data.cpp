// Built-in rows of the element table, in row order: the natural elements by atomic number,
// then boron-11, the zero scatterer and deuterium. Generated once; do not edit by hand.
// Row sources (comment of each row): "reference row" = values of the original table;
//   w:pse = atomic weight from cctbx eltbx.tiny_pse; w:list = mass number or standard weight of the original;
//   covalent radius from python3-periodictable (Cordero et al. 2008); van der Waals radius, molar volume,
//   oxidation states (ICSD, else common) and Shannon ionic radii (VI, high spin) from python3-pymatgen
//   periodic_table.json; b,a:sears = scattering length (real part, fm / 10) and absorption from cctbx
//   eltbx.neutron (Sears 1992); i:pt = incoherent cross-section from python3-periodictable;
//   n:El-A = values of that isotope. Blank cells of the original are 0.
#include "element_table_data.hpp"

namespace TSML_Element_Tables::detail {

const std::array<Element_Row, Element_Rows> Element_Data = {{
    {"H", "Hydrogen", 1, 1.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0}, {2.08f, 0.0f, 0.0f, 0.0f, 0.0f}, -0.3739f, 80.26f, 0.3326f}, // reference row
    {"HE", "Helium", 2, 4.003f, 0.28f, 1.4f, 21.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.326f, 0.0f, 0.00747f}, // w:pse b,a:sears i:pt
    {"LI", "Lithium", 3, 6.941f, 1.28f, 1.82f, 13.02f, {1, 0, 0, 0, 0}, {0.76f, 0.0f, 0.0f, 0.0f, 0.0f}, -0.19f, 0.92f, 70.5f}, // w:pse b,a:sears i:pt
    {"BE", "Beryllium", 4, 9.012f, 0.96f, 1.53f, 4.85f, {2, 0, 0, 0, 0}, {0.45f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.779f, 0.0018f, 0.0076f}, // w:pse b,a:sears i:pt
    {"B", "Boron", 5, 10.81f, 0.82f, 1.93f, 4.6f, {3, 0, 0, 0, 0}, {0.2f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.53f, 1.7f, 767.0f}, // as the boron-11 reference row; b:sears
    {"C", "Carbon", 6, 12.011f, 0.77f, 1.7f, 5.3f, {2, -4, 4, 0, 0}, {0.0f, 2.6f, 0.15f, 0.0f, 0.0f}, 0.6646f, 0.001f, 0.0035f}, // reference row; carbon radii placed at C4- and C4+
    {"N", "Nitrogen", 7, 14.007f, 0.71f, 1.55f, 13.54f, {1, 3, 5, -1, -3}, {0.0f, 0.16f, 0.13f, 0.0f, 1.46f}, 0.936f, 0.5f, 1.9f}, // w:pse b,a:sears i:pt
    {"O", "Oxygen", 8, 15.9994f, 0.73f, 1.5f, 14.0f, {-2, 6, 0, 0, 0}, {1.4f, 0.09f, 0.0f, 0.0f, 0.0f}, 0.5803f, 0.0f, 0.00019f}, // reference row
    {"F", "Fluorine", 9, 18.998f, 0.57f, 1.47f, 11.2f, {-1, 0, 0, 0, 0}, {1.33f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.5654f, 0.0008f, 0.0096f}, // w:pse b,a:sears i:pt
    {"NE", "Neon", 10, 20.179f, 0.71f, 1.5f, 16.8f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.4566f, 0.008f, 0.0039f}, // reference row
    {"NA", "Sodium", 11, 22.99f, 1.66f, 2.27f, 23.78f, {1, 0, 0, 0, 0}, {1.02f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.363f, 1.62f, 0.53f}, // w:pse b,a:sears i:pt
    {"MG", "Magnesium", 12, 24.305f, 1.41f, 1.73f, 14.0f, {2, 0, 0, 0, 0}, {0.72f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.5375f, 0.08f, 0.063f}, // w:pse b,a:sears i:pt
    {"AL", "Aluminum", 13, 26.982f, 1.21f, 1.84f, 10.0f, {3, 0, 0, 0, 0}, {0.535f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.3449f, 0.0082f, 0.231f}, // w:pse b,a:sears i:pt
    {"SI", "Silicon", 14, 28.086f, 1.11f, 2.1f, 12.06f, {-4, 4, 0, 0, 0}, {0.0f, 0.4f, 0.0f, 0.0f, 0.0f}, 0.41491f, 0.004f, 0.171f}, // w:pse b,a:sears i:pt
    {"P", "Phosphorus", 15, 30.974f, 1.07f, 1.8f, 17.02f, {3, 4, 5, -2, -3}, {0.44f, 0.0f, 0.38f, 0.0f, 0.0f}, 0.513f, 0.005f, 0.172f}, // w:pse b,a:sears i:pt
    {"S", "Sulfur", 16, 32.066f, 1.05f, 1.8f, 15.53f, {-1, 2, 4, -2, 6}, {0.0f, 0.0f, 0.37f, 1.84f, 0.29f}, 0.2847f, 0.007f, 0.53f}, // w:pse b,a:sears i:pt
    {"CL", "Chlorine", 17, 35.452f, 1.02f, 1.75f, 17.39f, {-1, 0, 0, 0, 0}, {1.81f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.9577f, 5.3f, 33.5f}, // w:pse b,a:sears i:pt
    {"AR", "Argon", 18, 39.948f, 1.06f, 1.88f, 22.56f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.1909f, 0.225f, 0.675f}, // w:pse b,a:sears i:pt
    {"K", "Potassium", 19, 39.098f, 2.03f, 2.75f, 45.94f, {1, 0, 0, 0, 0}, {1.38f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.367f, 0.27f, 2.1f}, // w:pse b,a:sears i:pt
    {"CA", "Calcium", 20, 40.078f, 1.76f, 2.31f, 26.2f, {2, 0, 0, 0, 0}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.47f, 0.05f, 0.43f}, // w:pse b,a:sears i:pt
    {"SC", "Scandium", 21, 44.956f, 1.7f, 2.15f, 15.0f, {2, 3, 0, 0, 0}, {0.0f, 0.745f, 0.0f, 0.0f, 0.0f}, 1.229f, 4.5f, 27.5f}, // w:pse b,a:sears i:pt
    {"TI", "Titanium", 22, 47.867f, 1.6f, 2.11f, 10.64f, {2, 3, 4, 0, 0}, {0.86f, 0.67f, 0.605f, 0.0f, 0.0f}, -0.3438f, 2.87f, 6.09f}, // w:list b,a:sears i:pt
    {"V", "Vanadium", 23, 50.9414f, 1.32f, 2.43f, 8.3f, {2, 3, 4, 5, 0}, {0.0f, 0.74f, 0.0f, 0.59f, 0.0f}, -0.0382f, 5.08f, 5.08f}, // reference row
    {"CR", "Chromium", 24, 51.996f, 1.18f, 2.45f, 7.2f, {2, 3, 6, 0, 0}, {0.0f, 0.69f, 0.52f, 0.0f, 0.0f}, 0.3635f, 1.837f, 3.05f}, // reference row
    {"MN", "Manganese", 25, 54.938f, 1.39f, 2.05f, 7.35f, {2, 3, 4, 7, 0}, {0.83f, 0.645f, 0.53f, 0.46f, 0.0f}, -0.373f, 0.4f, 13.3f}, // w:pse b,a:sears i:pt
    {"FE", "Iron", 26, 55.847f, 1.17f, 2.44f, 7.1f, {2, 3, 0, 0, 0}, {0.76f, 0.64f, 0.0f, 0.0f, 0.0f}, 0.945f, 0.4f, 2.56f}, // reference row
    {"CO", "Cobalt", 27, 58.933f, 1.26f, 2.0f, 6.67f, {1, 2, 3, 4, 0}, {0.0f, 0.745f, 0.61f, 0.53f, 0.0f}, 0.249f, 4.8f, 37.18f}, // w:pse b,a:sears i:pt
    {"NI", "Nickel", 28, 58.7f, 1.24f, 1.97f, 6.59f, {1, 2, 3, 4, 0}, {0.0f, 0.69f, 0.6f, 0.48f, 0.0f}, 1.03f, 5.2f, 4.49f}, // w:list b,a:sears i:pt
    {"CU", "Copper", 29, 63.546f, 1.32f, 1.96f, 7.11f, {1, 2, 3, 0, 0}, {0.77f, 0.73f, 0.54f, 0.0f, 0.0f}, 0.7718f, 0.55f, 3.78f}, // w:pse b,a:sears i:pt
    {"ZN", "Zinc", 30, 65.392f, 1.22f, 2.01f, 9.16f, {2, 0, 0, 0, 0}, {0.74f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.568f, 0.077f, 1.11f}, // w:pse b,a:sears i:pt
    {"GA", "Gallium", 31, 69.723f, 1.22f, 1.87f, 11.8f, {2, 3, 0, 0, 0}, {0.0f, 0.62f, 0.0f, 0.0f, 0.0f}, 0.7288f, 0.16f, 2.75f}, // w:pse b,a:sears i:pt
    {"GE", "Germanium", 32, 72.59f, 1.22f, 2.27f, 13.6f, {2, 4, 0, 0, 0}, {0.93f, 0.53f, 0.0f, 0.0f, 0.0f}, 0.8185f, 0.17f, 2.2f}, // reference row
    {"AS", "Arsenic", 33, 74.922f, 1.19f, 1.85f, 12.95f, {2, 3, 5, -2, -3}, {0.0f, 0.58f, 0.46f, 0.0f, 0.0f}, 0.658f, 0.06f, 4.5f}, // w:pse b,a:sears i:pt
    {"SE", "Selenium", 34, 78.963f, 1.2f, 1.9f, 16.42f, {-1, 4, -2, 6, 0}, {0.0f, 0.5f, 1.98f, 0.42f, 0.0f}, 0.797f, 0.32f, 11.7f}, // w:pse b,a:sears i:pt
    {"BR", "Bromine", 35, 79.904f, 1.2f, 1.85f, 19.78f, {5, -1, 0, 0, 0}, {0.0f, 1.96f, 0.0f, 0.0f, 0.0f}, 0.6795f, 0.1f, 6.9f}, // w:pse b,a:sears i:pt
    {"KR", "Krypton", 36, 83.801f, 1.16f, 2.02f, 27.99f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.781f, 0.01f, 25.0f}, // w:pse b,a:sears i:pt
    {"RB", "Rubidium", 37, 85.468f, 2.2f, 3.03f, 55.76f, {1, 0, 0, 0, 0}, {1.52f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.709f, 0.5f, 0.38f}, // w:pse b,a:sears i:pt
    {"SR", "Strontium", 38, 87.621f, 1.95f, 2.49f, 33.94f, {2, 0, 0, 0, 0}, {1.18f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.702f, 0.06f, 1.28f}, // w:pse b,a:sears i:pt
    {"Y", "Yttrium", 39, 88.906f, 1.9f, 2.32f, 19.88f, {3, 0, 0, 0, 0}, {0.9f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.775f, 0.15f, 1.28f}, // w:pse b,a:sears i:pt
    {"ZR", "Zirconium", 40, 91.224f, 1.75f, 2.23f, 14.02f, {2, 3, 4, 0, 0}, {0.0f, 0.0f, 0.72f, 0.0f, 0.0f}, 0.716f, 0.02f, 0.185f}, // w:pse b,a:sears i:pt
    {"NB", "Niobium", 41, 92.906f, 1.64f, 2.18f, 10.83f, {2, 3, 4, 5, 0}, {0.0f, 0.72f, 0.68f, 0.64f, 0.0f}, 0.7054f, 0.0024f, 1.15f}, // w:pse b,a:sears i:pt
    {"MO", "Molybdenum", 42, 95.941f, 1.54f, 2.17f, 9.38f, {2, 3, 4, 5, 6}, {0.0f, 0.69f, 0.65f, 0.61f, 0.59f}, 0.6715f, 0.04f, 2.48f}, // w:pse b,a:sears i:pt
    {"TC", "Technetium", 43, 97.0f, 1.47f, 2.16f, 0.0f, {4, 7, 0, 0, 0}, {0.645f, 0.56f, 0.0f, 0.0f, 0.0f}, 0.68f, 0.5f, 20.0f}, // w:list n:Tc-99 b,a:sears
    {"RU", "Ruthenium", 44, 101.072f, 1.46f, 2.13f, 8.17f, {2, 3, 4, 5, 6}, {0.0f, 0.68f, 0.62f, 0.565f, 0.0f}, 0.703f, 0.4f, 2.56f}, // w:pse b,a:sears i:pt
    {"RH", "Rhodium", 45, 102.905f, 1.42f, 2.1f, 8.28f, {3, 4, 0, 0, 0}, {0.665f, 0.6f, 0.0f, 0.0f, 0.0f}, 0.588f, 0.3f, 144.8f}, // w:pse b,a:sears i:pt
    {"PD", "Palladium", 46, 106.421f, 1.39f, 2.1f, 8.56f, {2, 4, 0, 0, 0}, {0.86f, 0.615f, 0.0f, 0.0f, 0.0f}, 0.591f, 0.093f, 6.9f}, // w:pse b,a:sears i:pt
    {"AG", "Silver", 47, 107.868f, 1.45f, 2.11f, 10.27f, {1, 2, 3, 0, 0}, {1.15f, 0.94f, 0.75f, 0.0f, 0.0f}, 0.5922f, 0.58f, 63.3f}, // w:pse b,a:sears i:pt
    {"CD", "Cadmium", 48, 112.411f, 1.44f, 2.18f, 13.0f, {2, 0, 0, 0, 0}, {0.95f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.487f, 3.46f, 2520.0f}, // w:pse b,a:sears i:pt
    {"IN", "Indium", 49, 114.821f, 1.42f, 1.93f, 15.76f, {1, 2, 3, 0, 0}, {0.0f, 0.0f, 0.8f, 0.0f, 0.0f}, 0.4065f, 0.54f, 193.8f}, // w:pse b,a:sears i:pt
    {"SN", "Tin", 50, 118.71f, 1.39f, 2.17f, 16.29f, {2, 3, 4, 0, 0}, {0.0f, 0.0f, 0.69f, 0.0f, 0.0f}, 0.6225f, 0.022f, 0.626f}, // w:pse b,a:sears i:pt
    {"SB", "Antimony", 51, 121.753f, 1.39f, 2.06f, 18.19f, {-2, 3, 5, -1, -3}, {0.0f, 0.76f, 0.6f, 0.0f, 0.0f}, 0.557f, 0.0f, 4.91f}, // w:pse b,a:sears i:pt
    {"TE", "Tellurium", 52, 127.603f, 1.38f, 2.06f, 20.46f, {-2, 4, -1, 6, 0}, {2.21f, 0.97f, 0.0f, 0.56f, 0.0f}, 0.58f, 0.09f, 4.7f}, // w:pse b,a:sears i:pt
    {"I", "Iodine", 53, 126.904f, 1.39f, 1.98f, 25.72f, {5, -1, 0, 0, 0}, {0.95f, 2.2f, 0.0f, 0.0f, 0.0f}, 0.528f, 0.31f, 6.15f}, // w:pse b,a:sears i:pt
    {"XE", "Xenon", 54, 131.292f, 1.4f, 2.16f, 35.92f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.492f, 0.0f, 23.9f}, // w:pse b,a:sears i:pt
    {"CS", "Cesium", 55, 132.905f, 2.44f, 3.43f, 70.94f, {1, 0, 0, 0, 0}, {1.67f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.542f, 0.21f, 29.0f}, // w:pse b,a:sears i:pt
    {"BA", "Barium", 56, 137.327f, 2.15f, 2.68f, 38.16f, {2, 0, 0, 0, 0}, {1.35f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.507f, 0.15f, 1.1f}, // w:pse b,a:sears i:pt
    {"LA", "Lanthanum", 57, 138.906f, 2.07f, 2.43f, 22.39f, {2, 3, 0, 0, 0}, {0.0f, 1.032f, 0.0f, 0.0f, 0.0f}, 0.824f, 1.13f, 8.97f}, // w:pse b,a:sears i:pt
    {"CE", "Cerium", 58, 140.115f, 2.04f, 2.42f, 20.69f, {3, 4, 0, 0, 0}, {1.01f, 0.87f, 0.0f, 0.0f, 0.0f}, 0.484f, 0.0f, 0.63f}, // w:pse b,a:sears i:pt
    {"PR", "Praseodymium", 59, 140.908f, 2.03f, 2.4f, 20.8f, {3, 4, 0, 0, 0}, {0.99f, 0.85f, 0.0f, 0.0f, 0.0f}, 0.458f, 0.015f, 11.5f}, // w:pse b,a:sears i:pt
    {"ND", "Neodymium", 60, 144.243f, 2.01f, 2.39f, 20.59f, {2, 3, 0, 0, 0}, {1.29f, 0.983f, 0.0f, 0.0f, 0.0f}, 0.769f, 9.2f, 50.5f}, // w:pse b,a:sears i:pt
    {"PM", "Promethium", 61, 145.0f, 1.99f, 2.38f, 0.0f, {3, 0, 0, 0, 0}, {0.97f, 0.0f, 0.0f, 0.0f, 0.0f}, 1.26f, 1.3f, 168.4f}, // w:list n:Pm-147 b,a:sears
    {"SM", "Samarium", 62, 150.4f, 1.62f, 2.9f, 19.9f, {2, 3, 0, 0, 0}, {0.0f, 1.04f, 0.0f, 0.0f, 0.0f}, 0.08f, 39.0f, 5922.0f}, // reference row; b:sears (the original 0.8 is ten times Sears 1992)
    {"EU", "Europium", 63, 151.965f, 1.98f, 2.35f, 28.97f, {2, 3, 0, 0, 0}, {1.17f, 0.947f, 0.0f, 0.0f, 0.0f}, 0.722f, 2.5f, 4530.0f}, // w:pse b,a:sears i:pt
    {"GD", "Gadolinium", 64, 157.25f, 1.61f, 2.89f, 19.9f, {3, 0, 0, 0, 0}, {1.02f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.65f, 0.0f, 49700.0f}, // reference row
    {"TB", "Terbium", 65, 158.925f, 1.94f, 2.33f, 19.3f, {3, 4, 0, 0, 0}, {0.923f, 0.76f, 0.0f, 0.0f, 0.0f}, 0.738f, 0.004f, 23.4f}, // w:pse b,a:sears i:pt
    {"DY", "Dysprosium", 66, 162.503f, 1.92f, 2.31f, 19.01f, {3, 0, 0, 0, 0}, {0.912f, 0.0f, 0.0f, 0.0f, 0.0f}, 1.69f, 54.4f, 994.0f}, // w:pse b,a:sears i:pt
    {"HO", "Holmium", 67, 164.93f, 1.92f, 2.3f, 18.74f, {3, 0, 0, 0, 0}, {0.901f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.801f, 0.36f, 64.7f}, // w:pse b,a:sears i:pt
    {"ER", "Erbium", 68, 167.263f, 1.89f, 2.29f, 18.46f, {3, 0, 0, 0, 0}, {0.89f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.779f, 1.1f, 159.0f}, // w:pse b,a:sears i:pt
    {"TM", "Thulium", 69, 168.934f, 1.9f, 2.27f, 19.1f, {3, 0, 0, 0, 0}, {0.88f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.707f, 0.1f, 100.0f}, // w:pse b,a:sears i:pt
    {"YB", "Ytterbium", 70, 173.043f, 0.0f, 2.26f, 24.84f, {2, 3, 0, 0, 0}, {1.02f, 0.868f, 0.0f, 0.0f, 0.0f}, 1.243f, 4.0f, 34.8f}, // w:pse b,a:sears i:pt
    {"LU", "Lutetium", 71, 174.967f, 1.87f, 2.24f, 17.78f, {3, 0, 0, 0, 0}, {0.861f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.721f, 0.7f, 74.0f}, // w:pse b,a:sears i:pt
    {"HF", "Hafnium", 72, 178.49f, 1.44f, 2.67f, 13.6f, {4, 0, 0, 0, 0}, {0.81f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.777f, 2.6f, 74.0f}, // reference row
    {"TA", "Tantalum", 73, 180.948f, 1.7f, 2.22f, 10.85f, {3, 4, 5, 0, 0}, {0.72f, 0.68f, 0.64f, 0.0f, 0.0f}, 0.691f, 0.01f, 20.6f}, // w:pse b,a:sears i:pt
    {"W", "Tungsten", 74, 183.853f, 1.62f, 2.18f, 9.47f, {2, 3, 4, 5, 6}, {0.0f, 0.0f, 0.66f, 0.62f, 0.6f}, 0.486f, 1.63f, 18.3f}, // w:pse b,a:sears i:pt
    {"RE", "Rhenium", 75, 186.207f, 1.51f, 2.16f, 8.86f, {3, 4, 5, 6, 7}, {0.0f, 0.63f, 0.58f, 0.55f, 0.53f}, 0.92f, 0.9f, 89.7f}, // w:pse b,a:sears i:pt
    {"OS", "Osmium", 76, 190.21f, 1.44f, 2.16f, 8.42f, {4, 0, 0, 0, 0}, {0.63f, 0.0f, 0.0f, 0.0f, 0.0f}, 1.07f, 0.3f, 16.0f}, // w:pse b,a:sears i:pt
    {"IR", "Iridium", 77, 192.223f, 1.41f, 2.13f, 8.52f, {3, 4, 5, 0, 0}, {0.68f, 0.625f, 0.57f, 0.0f, 0.0f}, 1.06f, 0.0f, 425.0f}, // w:pse b,a:sears i:pt
    {"PT", "Platinum", 78, 195.083f, 1.36f, 2.13f, 9.09f, {2, 4, 0, 0, 0}, {0.8f, 0.625f, 0.0f, 0.0f, 0.0f}, 0.96f, 0.13f, 10.3f}, // w:pse b,a:sears i:pt
    {"AU", "Gold", 79, 196.967f, 1.36f, 2.14f, 10.21f, {3, 0, 0, 0, 0}, {0.85f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.763f, 0.43f, 98.65f}, // w:pse b,a:sears i:pt
    {"HG", "Mercury", 80, 200.593f, 1.32f, 2.23f, 14.09f, {1, 2, 0, 0, 0}, {1.19f, 1.02f, 0.0f, 0.0f, 0.0f}, 1.2692f, 6.6f, 372.3f}, // w:pse b,a:sears i:pt
    {"TL", "Thallium", 81, 204.383f, 1.45f, 1.96f, 17.22f, {1, 3, 0, 0, 0}, {1.5f, 0.885f, 0.0f, 0.0f, 0.0f}, 0.8776f, 0.21f, 3.43f}, // w:pse b,a:sears i:pt
    {"PB", "Lead", 82, 207.21f, 1.46f, 2.02f, 18.26f, {2, 4, 0, 0, 0}, {1.19f, 0.775f, 0.0f, 0.0f, 0.0f}, 0.9405f, 0.003f, 0.171f}, // w:pse b,a:sears i:pt
    {"BI", "Bismuth", 83, 208.98f, 1.48f, 2.07f, 21.31f, {1, 2, 3, 5, 0}, {0.0f, 0.0f, 1.03f, 0.76f, 0.0f}, 0.8532f, 0.0084f, 0.0338f}, // w:pse b,a:sears i:pt
    {"PO", "Polonium", 84, 209.0f, 1.4f, 1.97f, 22.97f, {-2, 2, 4, 0, 0}, {0.0f, 0.0f, 0.94f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"AT", "Astatine", 85, 210.0f, 0.0f, 2.02f, 0.0f, {-1, 1, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"RN", "Radon", 86, 222.0f, 0.0f, 2.2f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"FR", "Francium", 87, 223.0f, 0.0f, 3.48f, 0.0f, {1, 0, 0, 0, 0}, {1.8f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"RA", "Radium", 88, 226.0254f, 0.0f, 2.83f, 41.09f, {2, 0, 0, 0, 0}, {1.48f, 0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 12.8f}, // w:list n:Ra-226 b,a,i:pt
    {"AC", "Actinium", 89, 227.0f, 0.0f, 2.47f, 0.0f, {3, 0, 0, 0, 0}, {1.12f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"TH", "Thorium", 90, 232.038f, 2.06f, 2.45f, 19.8f, {4, 0, 0, 0, 0}, {0.94f, 0.0f, 0.0f, 0.0f, 0.0f}, 1.031f, 0.0f, 7.37f}, // w:pse b,a:sears i:pt
    {"PA", "Protactinium", 91, 231.03596f, 0.0f, 2.1f, 15.18f, {5, 0, 0, 0, 0}, {0.78f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.91f, 0.1f, 200.6f}, // w:list n:Pa-231 b,a,i:pt
    {"U", "Uranium", 92, 238.029f, 1.42f, 2.68f, 12.5f, {3, 4, 5, 6, 0}, {1.11f, 0.97f, 0.0f, 0.0f, 0.0f}, 0.8417f, 0.005f, 7.57f}, // reference row
    {"NP", "Neptunium", 93, 237.0482f, 0.0f, 2.39f, 11.59f, {5, 0, 0, 0, 0}, {0.75f, 0.0f, 0.0f, 0.0f, 0.0f}, 1.055f, 0.5f, 175.9f}, // w:list n:Np-237 b,a,i:pt
    {"PU", "Plutonium", 94, 244.0f, 0.0f, 2.43f, 0.0f, {4, 0, 0, 0, 0}, {0.86f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list Pu-238: no source available; left 0
    {"AM", "Americium", 95, 243.0f, 0.0f, 2.44f, 17.63f, {3, 0, 0, 0, 0}, {0.975f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.83f, 0.3f, 75.3f}, // w:list n:Am-243 b,a,i:pt
    {"CM", "Curium", 96, 247.0f, 0.0f, 2.45f, 0.0f, {3, 0, 0, 0, 0}, {0.97f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.95f, 0.0f, 16.2f}, // w:list n:Cm-244 b,a,i:pt
    {"BK", "Berkelium", 97, 247.0f, 0.0f, 2.44f, 0.0f, {3, 0, 0, 0, 0}, {0.96f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"CF", "Californium", 98, 251.0f, 0.0f, 2.45f, 0.0f, {3, 0, 0, 0, 0}, {0.95f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"ES", "Einsteinium", 99, 254.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"FM", "Fermium", 100, 257.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"MD", "Mendelevium", 101, 258.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"NO", "Nobelium", 102, 255.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"LR", "Lawrencium", 103, 260.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // w:list no neutron values
    {"KU", "", 104, 261.0f, 0.0f, 0.0f, 0.0f, {4, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // reference row
    {"HA", "", 105, 262.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // reference row
    {"BS", "Boron-11", 5, 10.81f, 0.82f, 1.93f, 4.6f, {3, 0, 0, 0, 0}, {0.2f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.665f, 1.7f, 767.0f}, // reference row
    {"ZE", "Zero-scatter", 1, 0.0f, 0.82f, 1.93f, 4.6f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f}, // reference row
    {"D", "Deuterium", 1, 2.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0}, {2.08f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.6671f, 0.0f, 0.0f}, // reference row
}};

} // namespace TSML_Element_Tables::detail
