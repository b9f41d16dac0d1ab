// Schoenflies symbol and the ML, KO, BC and ZA setting transformations of the 230 space-group types, one
// 91-column record each (columns 1-6, 7-23, 24-41, 42-73, 74-91). Schoenflies symbols from cctbx
// (Debian python3-cctbx, sgtbx.space_group_symbols) in the C5_2h notation.
#include "table_data.hpp"

namespace TSML_Group_Tables::detail {

const std::array<std::string_view, 230> Transform_Data{{
    "C1_1  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 1
    "C1_i  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 2
    "C1_2  z,x,y            -z,x,-y           -x,z,y                           z,x,y            ", // 3
    "C2_2  z,x,y            -z,x,-y           -x,z,y                           z,x,y            ", // 4
    "C3_2  z,x,y            -z,x,-y            z,-x+y,-x-y                    -x,z,y            ", // 5
    "C1_s  z,x,y            -z,x,-y           -x,z,y                           z,x,y            ", // 6
    "C2_s  z,x,y            -z,x,-y            z,-x,-y                         z,x,y            ", // 7
    "C3_s  z,x,y            -z,x,-y            z,-x+y,-x-y                    -x,z,y            ", // 8
    "C4_s  z,x,y            -z,x,-y            z,-x+y,-x-y                    -x,z,y            ", // 9
    "C1_2h z,x,y            -z,x,-y           -x,z,y                           z,x,y            ", // 10
    "C2_2h z,x,y            -z,x,-y+1/4       -x,z,y+1/4                       z,x,y            ", // 11
    "C3_2h z,x,y            -z,x,-y            z,-x+y,-x-y                    -x,z,y            ", // 12
    "C4_2h z,x,y            -z+1/4,x,-y        z-1/4,-x,-y                    -x,z,y            ", // 13
    "C5_2h z,x,y            -z+1/4,x,-y+1/4    z-1/4,-x,-y+1/4                -x,z,y            ", // 14
    "C6_2h z,x,y            -z+1/4,x,-y        z-1/4,-x+y,-x-y                -x,z,y            ", // 15
    "D1_2  x,y,z             x,y,z            -y,x,z                           x,y,z            ", // 16
    "D2_2  x,y,z             x,y,z            -y,x,z+1/4                       x,y,z            ", // 17
    "D3_2  x,y,z             x,y,z            -y,x,z                           x,y,z            ", // 18
    "D4_2  x,y,z             x,y,z            -x,-y,z                          x,y,z            ", // 19
    "D5_2  x,y,z             x,y,z+1/4         x-y,x+y,z                       x,y,z            ", // 20
    "D6_2  x,y,z             x,y,z             x-y,x+y,z                       x,y,z            ", // 21
    "D7_2  x,y,z             x,y,z             x+y+z,-x-y+z,x-y-z              x,y,z            ", // 22
    "D8_2  x,y,z             x,y,z             x+z,-y+z,x-y                    x,y,z            ", // 23
    "D9_2  x,y,z             x,y,z            -y+z,-x+z,-x-y                   x,y,z            ", // 24
    "C1_2v x,y,z             x,y,z            -y,x,z                           x,y,z            ", // 25
    "C2_2v x,y,z             y,x,z            -y,x,z                           x,y,z            ", // 26
    "C3_2v x,y,z             x,y,z            -y,x,z                           x,y,z            ", // 27
    "C4_2v x,y,z             x+1/4,y,z        -x-1/4,-y,z                      x,y,z            ", // 28
    "C5_2v x,y,z             x+1/4,y,z        -x-1/4,-y,z                      x,y,z            ", // 29
    "C6_2v x,y,z             y+1/4,x,z        -y-1/4,x,z                       x,y,z            ", // 30
    "C7_2v x,y,z             x,y,z            -x,-y,z                          x,y,z            ", // 31
    "C8_2v x,y,z             x+1/4,y+1/4,z    -y-1/4,x+1/4,z                   x,y,z            ", // 32
    "C9_2v x,y,z             x+1/4,y+1/4,z    -x-1/4,-y+1/4,z                  x,y,z            ", // 33
    "C10_2vx,y,z             x+1/4,y+1/4,z    -y-1/4,x+1/4,z                   x,y,z            ", // 34
    "C11_2vx,y,z             x,y,z             x-y,x+y,z                       x,y,z            ", // 35
    "C12_2vx,y,z             x,y,z            -x-y,x-y,z                       x,y,z            ", // 36
    "C13_2vx,y,z             x,y,z             x-y,x+y,z                       x,y,z            ", // 37
    "C14_2v-z,y,x            -z,y,x           -y+z,-y-z,x                     -y,-z,x           ", // 38
    "C15_2v-z,y,x            -z,y,x           -y+z,-y-z,x                     -y,-z,x           ", // 39
    "C16_2v-z,y,x            -z,y,x           -y+z,-y-z,x                     -y,-z,x           ", // 40
    "C17_2v-z,y,x            -z,y,x           -y+z,-y-z,x                     -y,-z,x           ", // 41
    "C18_2vx,y,z             x,y,z             x+y+z,-x-y+z,x-y-z              x,y,z            ", // 42
    "C19_2vx,y,z             x-1/8,y-1/8,z     x+y+z+1/2,-x-y+z-1/2,x-y-z-1/4  x,y,z            ", // 43
    "C20_2vx,y,z             x,y,z             x+z,-y+z,x-y                    x,y,z            ", // 44
    "C21_2vx,y,z             x,y,z             x+z,-y+z,x-y                    x,y,z            ", // 45
    "C22_2vx,y,z             x,y,z            -y+z,-x+z,-x-y                   x,y,z            ", // 46
    "D1_2h x,y,z             x,y,z            -y,x,z                           x,y,z            ", // 47
    "D2_2h x-1/4,y-1/4,z-1/4 x-1/4,y-1/4,z-1/4-y+1/4,x-1/4,z-1/4               x-1/4,y-1/4,z-1/4", // 48
    "D3_2h x,y,z             x,y,z+1/4        -y,x,z+1/4                       x,y,z            ", // 49
    "D4_2h x-1/4,y-1/4,z     x-1/4,y-1/4,z    -y+1/4,x-1/4,z                   x-1/4,y-1/4,z    ", // 50
    "D5_2h x,y,z             y,z,x            -y,z,-x                          x,y,z            ", // 51
    "D6_2h x,y,z             z+1/4,x+1/4,y     z-1/4,x+1/4,y                   x,y,z            ", // 52
    "D7_2h x,y,z             x-1/4,y,z        -x-1/4,-y,z                      x,y,z            ", // 53
    "D8_2h x,y,z             y,z+1/4,x        -y,z+1/4,-x                      x,y,z            ", // 54
    "D9_2h x,y,z             x,y,z            -y,x,z                           x,y,z            ", // 55
    "D10_2hx,y,z             x+1/4,y+1/4,z+1/4-y-1/4,x+1/4,z+1/4               x,y,z            ", // 56
    "D11_2hx,y,z             -z,-y-1/4,-x     -z,y+1/4,x                       x,y,z            ", // 57
    "D12_2hx,y,z             x,y,z-1/4        -y,x,z+1/4                       x,y,z            ", // 58
    "D13_2hx-1/4,y-1/4,z     x-1/4,y-1/4,z    -y+1/4,x-1/4,z                   x-1/4,y-1/4,z+1/4", // 59
    "D14_2hx,y,z             z+1/4,x,y+1/4     z-1/4,x,y+1/4                   x,y,z            ", // 60
    "D15_2hx,y,z             x,y,z            -x,-y,z                          x,y,z            ", // 61
    "D16_2hx,y,z             y+1/4,x+1/4,z    -y-1/4,x+1/4,z                   x,y,z            ", // 62
    "D17_2hx,y,z             y,x,z             x-y,x+y,z                       x,y,z            ", // 63
    "D18_2hx,y,z             y,x+1/4,z         x-y+1/4,x+y+1/4,z               x,y,z            ", // 64
    "D19_2hx,y,z             x,y,z             x-y,x+y,z                       x,y,z            ", // 65
    "D20_2hx,y,z             x,y,z+1/4         x-y,x+y,z+1/4                   x,y,z            ", // 66
    "D21_2hx,y,z             x+1/4,y,z         x-y+1/4,x+y+1/4,z               x,y,z            ", // 67
    "D22_2hx,y-1/4,z-1/4     x,y-1/4,z-1/4     x-y+1/4,x+y-1/4,z-1/4           x,y-1/4,z-1/4    ", // 68
    "D23_2hx,y,z             x,y,z             x+y+z,-x-y+z,x-y-z              x,y,z            ", // 69
    "D24_2hx-7/8,y-7/8,z-7/8 x-7/8,y-7/8,z-7/8 x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8 x-7/8,y-7/8,z-7/8", // 70
    "D25_2hx,y,z             x,y,z             x+z,-y+z,x-y                    x,y,z            ", // 71
    "D26_2hx,y,z             x,y,z-1/4         x+z+1/4,-y+z+1/4,x-y            x,y,z            ", // 72
    "D27_2hx,y,z             x,y,z             x+z+1/2,-y+z,x-y                x,y,z            ", // 73
    "D28_2hx,y,z             x,y,z+1/4         x+z+1/4,-y+z-1/4,x-y            x,y,z            ", // 74
    "C1_4  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 75
    "C2_4  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 76
    "C3_4  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 77
    "C4_4  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 78
    "C5_4  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 79
    "C6_4  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 80
    "S1_4  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 81
    "S2_4  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 82
    "C1_4h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 83
    "C2_4h x,y,z             x,y,z+1/4         x,y,z+1/4                       x,y,z            ", // 84
    "C3_4h x-3/4,y-1/4,z     x-3/4,y-1/4,z     x-3/4,y-1/4,z                   x-3/4,y-1/4,z    ", // 85
    "C4_4h x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4               x-3/4,y-3/4,z-3/4", // 86
    "C5_4h x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 87
    "C6_4h x,y-3/4,z-7/8     x,y-3/4,z-7/8     y+z-13/8,x+z-7/8,x+y-3/4        x,y-3/4,z-7/8    ", // 88
    "D1_4  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 89
    "D2_4  x,y,z             x,y-1/2,z         x+1/2,y,z                       x,y,z            ", // 90
    "D3_4  x,y,z             x,y,z+1/4         x,y,z+1/4                       x,y,z            ", // 91
    "D4_4  x,y,z             x,y-1/2,z+1/8     x+1/2,y,z+1/8                   x,y,z            ", // 92
    "D5_4  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 93
    "D6_4  x,y,z             x,y+1/2,z+1/4     x+1/2,y,z+1/4                   x,y,z            ", // 94
    "D7_4  x,y,z             x,y,z+1/4         x,y,z+1/4                       x,y,z            ", // 95
    "D8_4  x,y,z             x,y-1/2,z-1/8     x+1/2,y,z+3/8                   x,y,z            ", // 96
    "D9_4  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 97
    "D10_4 x,y,z             x,y,z             y+z+1/8,x+z+1/8,x+y             x,y,z            ", // 98
    "C1_4v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 99
    "C2_4v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 100
    "C3_4v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 101
    "C4_4v x,y,z             x,y-1/2,z         x+1/2,y,z                       x,y,z            ", // 102
    "C5_4v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 103
    "C6_4v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 104
    "C7_4v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 105
    "C8_4v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 106
    "C9_4v x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 107
    "C10_4vx,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 108
    "C11_4vx,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 109
    "C12_4vx,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 110
    "D1_2d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 111
    "D2_2d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 112
    "D3_2d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 113
    "D4_2d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 114
    "D5_2d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 115
    "D6_2d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 116
    "D7_2d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 117
    "D8_2d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 118
    "D9_2d x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 119
    "D10_2dx,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 120
    "D11_2dx,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 121
    "D12_2dx,y,z             x+1/2,y,z+1/4     x+z,-y+z,x-y                    x,y,z            ", // 122
    "D1_4h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 123
    "D2_4h x,y,z             x,y,z-1/4         x,y,z+1/4                       x,y,z            ", // 124
    "D3_4h x-3/4,y-3/4,z     x-3/4,y-3/4,z     x-1/4,y-3/4,z                   x-3/4,y-3/4,z    ", // 125
    "D4_4h x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4 x-1/4,y-3/4,z-3/4               x-3/4,y-3/4,z-3/4", // 126
    "D5_4h x,y,z             x,y,z             x+1/2,y,z                       x,y,z            ", // 127
    "D6_4h x,y,z             x,y,z+1/4         x+1/2,y,z+1/4                   x,y,z            ", // 128
    "D7_4h x-3/4,y-1/4,z     x-3/4,y+1/4,z     x-1/4,y-1/4,z                   x-3/4,y-1/4,z    ", // 129
    "D8_4h x-3/4,y-1/4,z     x-3/4,y+1/4,z+1/4 x-1/4,y-1/4,z+1/4               x,y,z            ", // 130
    "D9_4h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 131
    "D10_4hx,y,z             x,y,z-1/4         x,y,z+1/4                       x,y,z            ", // 132
    "D11_4hx-3/4,y-1/4,z-3/4 x-3/4,y+1/4,z-1/2 x-3/4,y-1/4,z-1/2               x,y,z            ", // 133
    "D12_4hx-3/4,y-1/4,z-3/4 x-3/4,y+1/4,z-3/4 x-3/4,y-1/4,z-3/4               x-3/4,y-1/4,z-3/4", // 134
    "D13_4hx,y,z             x,y,z             x+1/2,y,z                       x,y,z            ", // 135
    "D14_4hx,y,z             x,y+1/2,z+1/4     x,y,z+1/4                       x+1/2,y,z        ", // 136
    "D15_4hx-3/4,y-1/4,z-3/4 x-3/4,y+1/4,z-1/2 x-1/4,y-1/4,z-1/2               x,y,z            ", // 137
    "D16_4hx-3/4,y-1/4,z-3/4 x-3/4,y+1/4,z-3/4 x-1/4,y-1/4,z-3/4               x,y,z            ", // 138
    "D17_4hx,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 139
    "D18_4hx,y,z             x,y,z+1/4         y+z+1/4,x+z+3/4,x+y+1/2         x,y,z            ", // 140
    "D19_4hx,y-1/4,z-7/8     x,y-1/4,z-7/8     y+z-3/4,x+z-3/4,x+y             x,y-1/4,z-7/8    ", // 141
    "D20_4hx,y-1/4,z-7/8     x,y-1/4,z-9/8     y+z,x+z-1/2,x+y+1/2             x,y,z            ", // 142
    "C1_3  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 143
    "C2_3  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 144
    "C3_3  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 145
    "C4_3  y,-x+y,z         -2x+y,-x-y,z       x+z,-x+y+z,-y+z                 y,-x+y,3z        ", // 146
    "C1_3i x,y,z             x,y,z             x,y,z                           x,y,z            ", // 147
    "C2_3i y,-x+y,z         -2x+y,-x-y,z       x+z,-x+y+z,-y+z                 y,-x+y,3z        ", // 148
    "D1_3  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 149
    "D2_3  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 150
    "D3_3  x,y,z-1/6         x,y,z+1/6         x,y,z+1/6                       x,y,z+1/6        ", // 151
    "D4_3  x,y,z             x,y,z+1/3         x,y,z                           x,y,z            ", // 152
    "D5_3  x,y,z-5/6         x,y,z+1/3         x,y,z-1/6                       x,y,z-1/6        ", // 153
    "D6_3  x,y,z-1/6         x,y,z+1/6         x,y,z+1/2                       x,y,z+1/2        ", // 154
    "D7_3  y,-x+y,z         -2x+y,-x-y,z       x+z,-x+y+z,-y+z                 y,-x+y,3z        ", // 155
    "C1_3v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 156
    "C2_3v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 157
    "C3_3v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 158
    "C4_3v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 159
    "C5_3v y,-x+y,z         -2x+y,-x-y,z       x+z,-x+y+z,-y+z                 y,-x+y,3z        ", // 160
    "C6_3v y,-x+y,z         -2x+y,-x-y,z       x+z,-x+y+z,-y+z                 y,-x+y,3z        ", // 161
    "D1_3d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 162
    "D2_3d x,y,z             x,y,z+1/4         x,y,z                           x,y,z            ", // 163
    "D3_3d x,y,z             x,y,z             x,y,z                           x,y,z            ", // 164
    "D4_3d x,y,z             x,y,z+1/4         x,y,z                           x,y,z            ", // 165
    "D5_3d y,-x+y,z         -2x+y,-x-y,z       x+z,-x+y+z,-y+z                 y,-x+y,3z        ", // 166
    "D6_3d y,-x+y,z         -2x+y,-x-y,z       x+z,-x+y+z,-y+z                 y,-x+y,3z        ", // 167
    "C1_6  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 168
    "C2_6  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 169
    "C3_6  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 170
    "C4_6  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 171
    "C5_6  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 172
    "C6_6  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 173
    "C1_3h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 174
    "C1_6h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 175
    "C2_6h x,y,z             x,y,z             x,y,z+1/4                       x,y,z            ", // 176
    "D1_6  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 177
    "D2_6  x,y,z             x,y,z+1/6         x,y,z+1/4                       x,y,z            ", // 178
    "D3_6  x,y,z             x,y,z+1/3         x,y,z+1/4                       x,y,z            ", // 179
    "D4_6  x,y,z             x,y,z+1/3         x,y,z                           x,y,z            ", // 180
    "D5_6  x,y,z             x,y,z-1/3         x,y,z                           x,y,z            ", // 181
    "D6_6  x,y,z             x,y,z             x,y,z+1/4                       x,y,z            ", // 182
    "C1_6v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 183
    "C2_6v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 184
    "C3_6v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 185
    "C4_6v x,y,z             x,y,z             x,y,z                           x,y,z            ", // 186
    "D1_3h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 187
    "D2_3h x,y,z             x,y,z             x,y,z+1/4                       x,y,z            ", // 188
    "D3_3h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 189
    "D4_3h x,y,z             x,y,z             x,y,z+1/4                       x,y,z            ", // 190
    "D1_6h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 191
    "D2_6h x,y,z             x,y,z-1/4         x,y,z                           x,y,z            ", // 192
    "D3_6h x,y,z             x,y,z-1/4         x,y,z                           x,y,z            ", // 193
    "D4_6h x,y,z             x,y,z             x,y,z                           x,y,z            ", // 194
    "T1    x,y,z             x,y,z             x,y,z                           x,y,z            ", // 195
    "T2    x,y,z             x,y,z            -x+y+z,x-y+z,x+y-z               x,y,z            ", // 196
    "T3    x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 197
    "T4    x,y,z             x,y,z             x,y,z                           x,y,z            ", // 198
    "T5    x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 199
    "T1_h  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 200
    "T2_h  x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4               x-3/4,y-3/4,z-3/4", // 201
    "T3_h  x,y,z             x,y,z            -x+y+z,x-y+z,x+y-z               x,y,z            ", // 202
    "T4_h  x-7/8,y-7/8,z-7/8 x-7/8,y-7/8,z-7/8-x+y+z-7/8,x-y+z-7/8,x+y-z-7/8   x-7/8,y-7/8,z-7/8", // 203
    "T5_h  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 204
    "T6_h  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 205
    "T7_h  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 206
    "O1    x,y,z             x,y,z             x,y,z                           x,y,z            ", // 207
    "O2    x,y,z             x,y,z             x,y,z                           x,y,z            ", // 208
    "O3    x,y,z             x,y,z            -x+y+z,x-y+z,x+y-z               x,y,z            ", // 209
    "O4    x,y,z             x,y,z            -x+y+z,x-y+z,x+y-z               x,y,z            ", // 210
    "O5    x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 211
    "O6    x,y,z             x,y,z             x,y,z                           x,y,z            ", // 212
    "O7    x,y,z             x,y,z             x,y,z                           x,y,z            ", // 213
    "O8    x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 214
    "T1_d  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 215
    "T2_d  x,y,z             x,y,z            -x+y+z,x-y+z,x+y-z               x,y,z            ", // 216
    "T3_d  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 217
    "T4_d  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 218
    "T5_d  x,y,z             x,y,z            -x+y+z,x-y+z,x+y-z               x,y,z            ", // 219
    "T6_d  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 220
    "O1_h  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 221
    "O2_h  x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4               x-3/4,y-3/4,z-3/4", // 222
    "O3_h  x,y,z             x,y,z             x,y,z                           x,y,z            ", // 223
    "O4_h  x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4 x-3/4,y-3/4,z-3/4               x-3/4,y-3/4,z-3/4", // 224
    "O5_h  x,y,z             x,y,z            -x+y+z,x-y+z,x+y-z               x,y,z            ", // 225
    "O6_h  x,y,z             x-1/4,y-1/4,z-1/4-x+y+z+1/4,x-y+z+1/4,x+y-z+1/4   x,y,z            ", // 226
    "O7_h  x,y,z             x+1/8,y+1/8,z+1/8-x+y+z+1/8,x-y+z+1/8,x+y-z+1/8   x+1/8,y+1/8,z+1/8", // 227
    "O8_h  x,y,z             x+3/8,y+3/8,z+3/8-x+y+z+3/8,x-y+z+3/8,x+y-z+3/8   x+3/8,y+3/8,z+3/8", // 228
    "O9_h  x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 229
    "O10_h x,y,z             x,y,z             y+z,x+z,x+y                     x,y,z            ", // 230
}};

} // namespace TSML_Group_Tables::detail
