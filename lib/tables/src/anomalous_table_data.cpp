// Built-in rows of the anomalous-dispersion table: f' and f'' at the K-alpha1 lines of Cr, Fe, Cu, Mo, Ag
// (the first five anode wavelengths), rows by atomic number, then californium and the zero scatterer.
// Rows marked "reference row" hold the values of the original table (International Tables for X-ray
// Crystallography Vol. IV, Table 2.3.1). The other rows come from other compilations, rounded to three
// decimals, and differ from Table 2.3.1 (within about 0.05 e away from absorption edges for Sasaki,
// up to about 1 e for the heavy elements of Henke and xraylib). Generated once; do not edit by hand.
#include "anomalous_table_data.hpp"

namespace TSML_Element_Tables::detail {

const std::array<Anomalous_Row, Anomalous_Rows> Anomalous_Data = {{
    {"h", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}, // reference row
    {"he", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}, // zero, as hydrogen in the original table
    {"li", {0.002f, 0.002f, 0.001f, 0.0f, 0.0f}, {0.001f, 0.001f, 0.0f, 0.0f, 0.0f}}, // reference row
    {"be", {0.008f, 0.006f, 0.003f, 0.0f, 0.0f}, {0.003f, 0.002f, 0.001f, 0.0f, 0.0f}}, // Sasaki (cctbx eltbx.sasaki)
    {"b", {0.018f, 0.013f, 0.008f, 0.001f, 0.0f}, {0.009f, 0.007f, 0.004f, 0.001f, 0.0f}}, // Sasaki (cctbx eltbx.sasaki)
    {"c", {0.035f, 0.026f, 0.017f, 0.002f, 0.0f}, {0.021f, 0.015f, 0.009f, 0.002f, 0.001f}}, // reference row
    {"n", {0.059f, 0.044f, 0.029f, 0.004f, 0.001f}, {0.042f, 0.029f, 0.018f, 0.003f, 0.002f}}, // Sasaki (cctbx eltbx.sasaki)
    {"o", {0.09f, 0.069f, 0.047f, 0.008f, 0.003f}, {0.073f, 0.052f, 0.032f, 0.006f, 0.004f}}, // reference row
    {"f", {0.129f, 0.1f, 0.069f, 0.014f, 0.006f}, {0.119f, 0.085f, 0.053f, 0.01f, 0.006f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ne", {0.175f, 0.138f, 0.097f, 0.022f, 0.011f}, {0.184f, 0.132f, 0.083f, 0.016f, 0.01f}}, // Sasaki (cctbx eltbx.sasaki)
    {"na", {0.224f, 0.18f, 0.13f, 0.031f, 0.016f}, {0.27f, 0.195f, 0.124f, 0.025f, 0.015f}}, // Sasaki (cctbx eltbx.sasaki)
    {"mg", {0.271f, 0.224f, 0.165f, 0.041f, 0.023f}, {0.381f, 0.277f, 0.177f, 0.036f, 0.022f}}, // Sasaki (cctbx eltbx.sasaki)
    {"al", {0.318f, 0.269f, 0.205f, 0.056f, 0.032f}, {0.521f, 0.381f, 0.246f, 0.051f, 0.031f}}, // Sasaki (cctbx eltbx.sasaki)
    {"si", {0.354f, 0.311f, 0.244f, 0.071f, 0.042f}, {0.692f, 0.508f, 0.33f, 0.07f, 0.043f}}, // Sasaki (cctbx eltbx.sasaki)
    {"p", {0.378f, 0.347f, 0.284f, 0.09f, 0.055f}, {0.899f, 0.663f, 0.434f, 0.094f, 0.058f}}, // Sasaki (cctbx eltbx.sasaki)
    {"s", {0.376f, 0.371f, 0.319f, 0.111f, 0.069f}, {1.141f, 0.846f, 0.557f, 0.123f, 0.076f}}, // Sasaki (cctbx eltbx.sasaki)
    {"cl", {0.334f, 0.376f, 0.347f, 0.132f, 0.083f}, {1.422f, 1.06f, 0.702f, 0.159f, 0.098f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ar", {0.242f, 0.352f, 0.365f, 0.155f, 0.1f}, {1.746f, 1.309f, 0.872f, 0.2f, 0.125f}}, // Sasaki (cctbx eltbx.sasaki)
    {"k", {0.07f, 0.285f, 0.366f, 0.18f, 0.119f}, {2.109f, 1.589f, 1.066f, 0.249f, 0.156f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ca", {-0.223f, 0.162f, 0.34f, 0.202f, 0.137f}, {2.514f, 1.904f, 1.286f, 0.306f, 0.193f}}, // Sasaki (cctbx eltbx.sasaki)
    {"sc", {-0.721f, -0.04f, 0.285f, 0.225f, 0.156f}, {2.965f, 2.256f, 1.533f, 0.372f, 0.235f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ti", {-1.671f, -0.363f, 0.189f, 0.248f, 0.176f}, {3.454f, 2.643f, 1.807f, 0.446f, 0.283f}}, // Sasaki (cctbx eltbx.sasaki)
    {"v", {-3.841f, -0.896f, 0.035f, 0.267f, 0.194f}, {0.459f, 3.07f, 2.11f, 0.53f, 0.338f}}, // reference row
    {"cr", {-2.167f, -1.962f, -0.201f, 0.284f, 0.212f}, {0.547f, 3.526f, 2.444f, 0.624f, 0.399f}}, // Sasaki (cctbx eltbx.sasaki)
    {"mn", {-1.638f, -3.612f, -0.571f, 0.296f, 0.23f}, {0.648f, 0.48f, 2.805f, 0.728f, 0.468f}}, // Sasaki (cctbx eltbx.sasaki)
    {"fe", {-1.339f, -2.095f, -1.179f, 0.301f, 0.244f}, {0.764f, 0.566f, 3.204f, 0.845f, 0.545f}}, // reference row
    {"co", {-1.123f, -1.623f, -2.417f, 0.3f, 0.256f}, {0.89f, 0.66f, 3.615f, 0.972f, 0.63f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ni", {-0.954f, -1.343f, -3.057f, 0.285f, 0.261f}, {1.033f, 0.767f, 0.509f, 1.113f, 0.723f}}, // Sasaki (cctbx eltbx.sasaki)
    {"cu", {-0.795f, -1.129f, -2.019f, 0.263f, 0.265f}, {1.196f, 0.888f, 0.589f, 1.266f, 0.826f}}, // reference row
    {"zn", {-0.68f, -0.977f, -1.613f, 0.22f, 0.261f}, {1.371f, 1.02f, 0.678f, 1.43f, 0.938f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ga", {-0.568f, -0.839f, -1.353f, 0.162f, 0.249f}, {1.568f, 1.167f, 0.776f, 1.609f, 1.059f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ge", {-0.46f, -0.715f, -1.163f, 0.08f, 0.227f}, {1.784f, 1.33f, 0.886f, 1.8f, 1.191f}}, // Sasaki (cctbx eltbx.sasaki)
    {"as", {-0.367f, -0.606f, -1.01f, -0.03f, 0.196f}, {2.02f, 1.507f, 1.005f, 2.006f, 1.332f}}, // Sasaki (cctbx eltbx.sasaki)
    {"se", {-0.278f, -0.504f, -0.88f, -0.179f, 0.151f}, {2.279f, 1.703f, 1.137f, 2.226f, 1.483f}}, // Sasaki (cctbx eltbx.sasaki)
    {"br", {-0.202f, -0.417f, -0.769f, -0.383f, 0.089f}, {2.558f, 1.915f, 1.281f, 2.46f, 1.645f}}, // Sasaki (cctbx eltbx.sasaki)
    {"kr", {-0.13f, -0.329f, -0.664f, -0.657f, 0.008f}, {2.867f, 2.148f, 1.439f, 2.708f, 1.82f}}, // Sasaki (cctbx eltbx.sasaki)
    {"rb", {-0.081f, -0.257f, -0.574f, -1.046f, -0.099f}, {3.196f, 2.397f, 1.608f, 2.968f, 2.003f}}, // Sasaki (cctbx eltbx.sasaki)
    {"sr", {-0.009f, -0.162f, -0.466f, -1.646f, -0.23f}, {3.604f, 2.707f, 1.82f, 3.25f, 2.203f}}, // Sasaki (cctbx eltbx.sasaki)
    {"y", {0.006f, -0.106f, -0.387f, -2.928f, -0.41f}, {3.997f, 3.006f, 2.025f, 3.567f, 2.41f}}, // Sasaki (cctbx eltbx.sasaki)
    {"zr", {0.009f, -0.061f, -0.314f, -3.102f, -0.644f}, {4.418f, 3.327f, 2.244f, 0.558f, 2.628f}}, // Sasaki (cctbx eltbx.sasaki)
    {"nb", {-0.009f, -0.028f, -0.247f, -2.207f, -0.959f}, {4.872f, 3.674f, 2.482f, 0.62f, 2.858f}}, // Sasaki (cctbx eltbx.sasaki)
    {"mo", {-0.064f, -0.013f, -0.192f, -1.827f, -1.416f}, {5.349f, 4.04f, 2.734f, 0.686f, 3.098f}}, // Sasaki (cctbx eltbx.sasaki)
    {"tc", {-0.154f, -0.019f, -0.146f, -1.589f, -2.186f}, {5.857f, 4.431f, 3.004f, 0.757f, 3.351f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ru", {-0.275f, -0.039f, -0.105f, -1.418f, -5.577f}, {6.402f, 4.852f, 3.295f, 0.834f, 3.651f}}, // Sasaki (cctbx eltbx.sasaki)
    {"rh", {-0.439f, -0.083f, -0.077f, -1.285f, -2.701f}, {6.975f, 5.297f, 3.604f, 0.917f, 0.596f}}, // Sasaki (cctbx eltbx.sasaki)
    {"pd", {-0.647f, -0.152f, -0.057f, -1.175f, -2.134f}, {7.585f, 5.77f, 3.933f, 1.006f, 0.654f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ag", {-0.928f, -0.265f, -0.057f, -1.082f, -1.835f}, {8.225f, 6.267f, 4.281f, 1.1f, 0.716f}}, // Sasaki (cctbx eltbx.sasaki)
    {"cd", {-1.304f, -0.42f, -0.079f, -1.002f, -1.637f}, {8.907f, 6.797f, 4.653f, 1.201f, 0.783f}}, // Sasaki (cctbx eltbx.sasaki)
    {"in", {-1.797f, -0.629f, -0.126f, -0.934f, -1.492f}, {9.621f, 7.353f, 5.044f, 1.309f, 0.854f}}, // Sasaki (cctbx eltbx.sasaki)
    {"sn", {-2.41f, -0.89f, -0.194f, -0.872f, -1.376f}, {10.37f, 7.94f, 5.458f, 1.424f, 0.929f}}, // Sasaki (cctbx eltbx.sasaki)
    {"sb", {-3.207f, -1.217f, -0.289f, -0.818f, -1.283f}, {11.151f, 8.555f, 5.893f, 1.545f, 1.01f}}, // Sasaki (cctbx eltbx.sasaki)
    {"te", {-4.278f, -1.635f, -0.419f, -0.773f, -1.21f}, {11.966f, 9.201f, 6.351f, 1.674f, 1.096f}}, // Sasaki (cctbx eltbx.sasaki)
    {"i", {-5.827f, -2.154f, -0.58f, -0.728f, -1.144f}, {12.823f, 9.88f, 6.834f, 1.81f, 1.187f}}, // Sasaki (cctbx eltbx.sasaki)
    {"xe", {-8.536f, -2.824f, -0.783f, -0.687f, -1.083f}, {11.901f, 10.601f, 7.347f, 1.956f, 1.284f}}, // Sasaki (cctbx eltbx.sasaki)
    {"cs", {-10.732f, -3.665f, -1.022f, -0.646f, -1.029f}, {12.938f, 11.373f, 7.903f, 2.117f, 1.392f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ba", {-11.323f, -4.832f, -1.333f, -0.615f, -0.984f}, {10.091f, 12.146f, 8.46f, 2.279f, 1.5f}}, // Sasaki (cctbx eltbx.sasaki)
    {"la", {-13.092f, -6.671f, -1.716f, -0.59f, -0.944f}, {3.558f, 12.935f, 9.035f, 2.449f, 1.614f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ce", {-9.635f, -8.45f, -2.167f, -0.564f, -0.905f}, {3.838f, 11.982f, 9.654f, 2.63f, 1.735f}}, // Sasaki (cctbx eltbx.sasaki)
    {"pr", {-8.303f, -11.33f, -2.733f, -0.547f, -0.871f}, {4.125f, 9.299f, 10.283f, 2.817f, 1.862f}}, // Sasaki (cctbx eltbx.sasaki)
    {"nd", {-7.487f, -10.87f, -3.438f, -0.537f, -0.844f}, {4.421f, 9.986f, 10.932f, 3.014f, 1.994f}}, // Sasaki (cctbx eltbx.sasaki)
    {"pm", {-6.889f, -13.616f, -4.361f, -0.531f, -0.819f}, {4.735f, 3.625f, 11.612f, 3.221f, 2.134f}}, // Sasaki (cctbx eltbx.sasaki)
    {"sm", {-6.427f, -9.713f, -5.678f, -0.533f, -0.8f}, {5.066f, 3.881f, 12.31f, 3.437f, 2.28f}}, // Sasaki (cctbx eltbx.sasaki)
    {"eu", {-6.046f, -8.369f, -9.307f, -0.541f, -0.783f}, {5.408f, 4.147f, 11.272f, 3.664f, 2.434f}}, // Sasaki (cctbx eltbx.sasaki)
    {"gd", {-5.779f, -7.565f, -9.242f, -0.564f, -0.774f}, {5.773f, 4.427f, 11.946f, 3.904f, 2.595f}}, // reference row
    {"tb", {-5.513f, -6.974f, -9.65f, -0.585f, -0.766f}, {6.155f, 4.724f, 9.233f, 4.15f, 2.764f}}, // Sasaki (cctbx eltbx.sasaki)
    {"dy", {-5.254f, -6.491f, -10.226f, -0.62f, -0.762f}, {6.539f, 5.022f, 9.854f, 4.406f, 2.939f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ho", {-5.043f, -6.111f, -15.387f, -0.667f, -0.765f}, {6.946f, 5.339f, 3.704f, 4.674f, 3.122f}}, // Sasaki (cctbx eltbx.sasaki)
    {"er", {-4.88f, -5.808f, -9.9f, -0.724f, -0.773f}, {7.374f, 5.671f, 3.937f, 4.953f, 3.314f}}, // Sasaki (cctbx eltbx.sasaki)
    {"tm", {-4.754f, -5.567f, -8.522f, -0.796f, -0.79f}, {7.819f, 6.017f, 4.181f, 5.243f, 3.514f}}, // Sasaki (cctbx eltbx.sasaki)
    {"yb", {-4.652f, -5.366f, -7.711f, -0.887f, -0.814f}, {8.276f, 6.373f, 4.431f, 5.543f, 3.721f}}, // Sasaki (cctbx eltbx.sasaki)
    {"lu", {-4.578f, -5.194f, -7.136f, -0.992f, -0.846f}, {8.743f, 6.738f, 4.692f, 5.852f, 3.936f}}, // Sasaki (cctbx eltbx.sasaki)
    {"hf", {-4.585f, -5.09f, -6.715f, -1.119f, -0.889f}, {9.261f, 7.141f, 4.976f, 6.179f, 4.163f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ta", {-4.533f, -4.948f, -6.35f, -1.26f, -0.938f}, {9.795f, 7.556f, 5.27f, 6.516f, 4.398f}}, // Sasaki (cctbx eltbx.sasaki)
    {"w", {-4.49f, -4.823f, -6.048f, -1.421f, -0.994f}, {10.348f, 7.987f, 5.575f, 6.865f, 4.641f}}, // Sasaki (cctbx eltbx.sasaki)
    {"re", {-4.483f, -4.73f, -5.804f, -1.61f, -1.062f}, {10.913f, 8.43f, 5.89f, 7.225f, 4.893f}}, // Sasaki (cctbx eltbx.sasaki)
    {"os", {-4.516f, -4.656f, -5.595f, -1.826f, -1.141f}, {11.503f, 8.893f, 6.218f, 7.597f, 5.154f}}, // Sasaki (cctbx eltbx.sasaki)
    {"ir", {-4.544f, -4.587f, -5.406f, -2.074f, -1.231f}, {12.122f, 9.379f, 6.563f, 7.984f, 5.425f}}, // Sasaki (cctbx eltbx.sasaki)
    {"pt", {-4.599f, -4.545f, -5.249f, -2.364f, -1.336f}, {12.766f, 9.885f, 6.923f, 8.383f, 5.707f}}, // Sasaki (cctbx eltbx.sasaki)
    {"au", {-4.673f, -4.507f, -5.096f, -2.685f, -1.439f}, {13.43f, 10.408f, 7.294f, 8.793f, 5.996f}}, // Sasaki (cctbx eltbx.sasaki)
    {"hg", {-4.804f, -4.528f, -4.989f, -3.083f, -1.577f}, {14.119f, 10.951f, 7.683f, 9.218f, 6.298f}}, // Sasaki (cctbx eltbx.sasaki)
    {"tl", {-4.946f, -4.536f, -4.881f, -3.552f, -1.731f}, {14.836f, 11.516f, 8.086f, 9.657f, 6.608f}}, // Sasaki (cctbx eltbx.sasaki)
    {"pb", {-5.155f, -4.599f, -4.818f, -4.129f, -1.909f}, {15.571f, 12.095f, 8.502f, 10.106f, 6.928f}}, // Sasaki (cctbx eltbx.sasaki)
    {"bi", {-5.41f, -4.69f, -4.778f, -4.863f, -2.114f}, {16.318f, 12.686f, 8.927f, 10.567f, 7.256f}}, // Sasaki (cctbx eltbx.sasaki)
    {"po", {-4.731f, -3.797f, -3.754f, -5.045f, -1.417f}, {17.742f, 13.789f, 9.702f, 11.128f, 7.83f}}, // Henke et al. 1993 (cctbx eltbx.henke)
    {"at", {-5.088f, -3.854f, -3.643f, -9.649f, -1.588f}, {19.084f, 14.83f, 10.401f, 10.415f, 8.305f}}, // Henke et al. 1993 (cctbx eltbx.henke)
    {"rn", {-5.159f, -3.74f, -3.364f, -8.094f, -1.828f}, {20.096f, 15.631f, 11.009f, 10.478f, 8.358f}}, // Henke et al. 1993 (cctbx eltbx.henke)
    {"fr", {-5.519f, -3.787f, -3.216f, -6.771f, -2.103f}, {20.997f, 16.325f, 11.492f, 7.655f, 8.568f}}, // Henke et al. 1993 (cctbx eltbx.henke)
    {"ra", {-6.167f, -4.099f, -3.328f, -6.371f, -2.473f}, {21.913f, 17.049f, 12.004f, 8.158f, 9.107f}}, // Henke et al. 1993 (cctbx eltbx.henke)
    {"ac", {-6.886f, -4.387f, -3.346f, -6.427f, -3.001f}, {22.522f, 17.608f, 12.387f, 8.494f, 9.41f}}, // Henke et al. 1993 (cctbx eltbx.henke)
    {"th", {-7.784f, -4.68f, -3.361f, -6.613f, -3.382f}, {23.94f, 18.695f, 13.17f, 8.78f, 9.742f}}, // Henke et al. 1993 (cctbx eltbx.henke)
    {"pa", {-9.336f, -5.313f, -3.693f, -8.172f, -4.482f}, {25.422f, 19.951f, 14.049f, 10.11f, 10.939f}}, // Henke et al. 1993 (cctbx eltbx.henke)
    {"u", {-10.93f, -7.126f, -5.359f, -10.673f, -6.735f}, {23.121f, 18.879f, 13.409f, 9.654f, 10.637f}}, // reference row
    {"np", {-11.386f, -6.754f, -4.507f, -11.446f, -7.39f}, {24.035f, 19.968f, 14.219f, 5.391f, 9.772f}}, // xraylib Fi, -Fii
    {"pu", {-11.581f, -7.227f, -4.675f, -8.772f, -7.882f}, {23.966f, 20.708f, 14.809f, 4.458f, 7.602f}}, // xraylib Fi, -Fii
    {"am", {-11.891f, -7.989f, -4.887f, -7.777f, -6.546f}, {24.943f, 21.526f, 15.387f, 4.637f, 7.386f}}, // xraylib Fi, -Fii
    {"cm", {-12.742f, -8.981f, -5.069f, -7.158f, -6.24f}, {26.033f, 22.089f, 16.0f, 4.843f, 7.69f}}, // xraylib Fi, -Fii
    {"bk", {-14.827f, -10.539f, -6.498f, -7.99f, -7.485f}, {26.801f, 21.942f, 16.317f, 4.908f, 7.931f}}, // reference row
    {"cf", {-15.255f, -10.615f, -5.677f, -6.381f, -6.407f}, {28.203f, 22.774f, 17.235f, 5.263f, 8.353f}}, // xraylib Fi, -Fii
    {"ze", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}, // reference row; zero scatterer
}};

// X-ray tube anodes: K-alpha1, K-alpha2 and K-beta wavelengths of the original table; rows 1-5 name the
// five columns of the anomalous-dispersion table.
const std::array<Anode_Row, Xray_Anode_Rows> Xray_Anode_Data = {{
    {"CR", {2.28988f, 2.29428f}, 2.0848f},
    {"FE", {1.93631f, 1.94043f}, 1.7565f},
    {"CU", {1.54059f, 1.54431f}, 1.3922f},
    {"MO", {0.70932f, 0.7136f}, 0.63225f},
    {"AG", {0.55942f, 0.5638f}, 0.49708f},
    {"CO", {1.78919f, 1.79321f}, 1.62083f},
    {"NI", {1.65805f, 1.66199f}, 1.50017f},
}};

} // namespace TSML_Element_Tables::detail
