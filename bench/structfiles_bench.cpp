// Structure-file reading speed: a CIF of 1,000 atom sites and a CIF of 20,000 lines (the same sites,
// their anisotropic loop and a long bond loop), both written to the temporary folder on first use, the
// real files of the reader's tests and a file listing the 192 operators of F d -3 m.
//
// Target: no slower than gemmi 0.5.7 (Debian python3-gemmi) reading the same files into its small
// structure, timed in the same run by tools/cif_bench/gemmi_cif_times.py (cif.read +
// make_small_structure_from_block, best of 5 rounds of 20 reads).
// Figures (Release, g++ 12, medians of 5 repetitions on the shared 15-core machine, load about 30),
// the reader before the CIF document layer, the reader through it, and gemmi, in ms:
//                           before    after    gemmi
//   1,000 sites             0.95      0.90     1.04-1.18
//   20,000 lines            1.88      2.58     7.5-7.9
//   thpp.cif                          0.04     0.05
//   cu3182sup1.cif                    0.17     0.28
//   hashizume_two_blocks.cif          0.14     0.23
//   fd3m_192_operators.cif            0.21     0.08   (Set_SpaceGroup and Site_Multiplicity take 3/5)
// With the listed operators checked by Holds_Operators (best of three rounds, same run, load about 20):
//                           ours     gemmi
//   1,000 sites             1.75     2.00
//   20,000 lines            4.37     12.87
//   thpp.cif                0.070    0.088
//   cu3182sup1.cif          0.285    0.492
//   hashizume_two_blocks    0.250    0.406
//   fd3m_192_operators.cif  0.233    0.128   (Set_SpaceGroup's Wyckoff positions of 192 operators: 3/10)
// With the group build's Wyckoff keys and texts written without strings, the listed operators read in
// one pass and kept as views of the document (best of 10 repetitions, medians of five rounds beside
// gemmi, load about 30):
//                           before   after    gemmi
//   1,000 sites             1.33     1.25     1.50
//   20,000 lines            3.47     3.45     9.27
//   thpp.cif                0.072    0.058    0.072
//   cu3182sup1.cif          0.252    0.260    0.392
//   hashizume_two_blocks    0.208    0.188    0.329
//   fd3m_192_operators.cif  0.197    0.127    0.105   (F d -3 m built into a fresh record: 56 of the 127 us)
// The 20,000-line file's bond loop is now tokenized with the rest (the old reader passed over rows of
// loops it did not read).
// With the operator texts and Wyckoff positions kept per operator list, the listed operators looked up
// in a hash table of the group's keys and the file read straight from its descriptor (medians of five
// repetitions, gemmi in the same minute, load about 12):
//                           before   after    gemmi
//   1,000 sites             1.33     1.32     1.54
//   20,000 lines            3.52     3.48     9.79
//   thpp.cif                0.053    0.055    0.066
//   cu3182sup1.cif          0.242    0.248    0.347
//   hashizume_two_blocks    0.193    0.184    0.295
//   fd3m_192_operators.cif  0.130    0.094    0.097
// Without that store (every build writes its own texts: state shared by every caller, of use only when
// one group is built again and again), medians of three rounds of five repetitions beside gemmi, load
// 4 to 21:
//                           store    ours     gemmi
//   1,000 sites             1.31     1.28     1.52
//   20,000 lines            3.57     3.46     9.43
//   thpp.cif                0.052    0.054    0.071
//   cu3182sup1.cif          0.241    0.233    0.404
//   hashizume_two_blocks    0.184    0.181    0.332
//   fd3m_192_operators.cif  0.091    0.114    0.106   (F d -3 m built afresh on every read)
// The same code on a quiet machine (load about 1), medians of three repetitions, gemmi in the same minute:
//                           ours     gemmi
//   1,000 sites             0.76     1.04
//   20,000 lines            2.30     6.69
//   thpp.cif                0.035    0.049
//   cu3182sup1.cif          0.154    0.268
//   hashizume_two_blocks    0.117    0.228
//   fd3m_192_operators.cif  0.072    0.083   (under load the allocations of the group build weigh more)
//
// BM_Cif_Real_Files_Versus_Gemmi reads the real files of the suite (the reader's tests, the examples and
// programs' CIFs, and bench/data's files listing every operator of a large group, made by
// tools/cif_bench/make_listed_operator_cifs.py) beside gemmi in one run: for each file the best of five
// rounds of 20 cold reads (a fresh record each, nothing kept between reads) by both, gemmi timed in one
// python3 process around gemmi.cif.read + make_small_structure_from_block, less the cost of the same
// loop calling an empty function (stated as "python loop" in the table). It prints the table of ratios.
// Medians of five runs (Release, shared 15-core machine, load about 18; the loop's cost 0.04 us), in us,
// before and after the listed-operator path (table rotations looked up, the closure's passes stopped
// once complete, pairs of rotations met in one pass, a lacking symbol's group left unfinished):
//                                       before   after   gemmi   before/g  after/g
//   thpp.cif                             51.4     52.3    77.2     0.67     0.68
//   cu3182sup1.cif                      216.6    233.1   390.0     0.56     0.60
//   hashizume_two_blocks.cif            176.4    175.4   337.0     0.52     0.52
//   fd3m_192_operators.cif              106.9    103.7   114.8     0.93     0.90
//   PbSO4-Wyckoff.cif                    34.1     33.7    43.5     0.78     0.77
//   rutile.cif                           36.1     34.6    38.3     0.94     0.90
//   NaCl-halite.cif                      71.4     69.5    45.8     1.56     1.52
//   Al2O3-corundum.cif                   31.8     32.1    39.0     0.81     0.82
//   fixture_structure.cif                89.8     89.1   131.1     0.69     0.68
//   quartz.cif                           27.0     26.8    41.0     0.66     0.65
//   mono.cif                             46.4     45.5    75.9     0.61     0.60
//   diamond_fd3m_origin1.cif (192 ops)  412.4    257.4   101.2     4.08     2.54
//   lta_zeolite_fm3c.cif (192 ops)      113.1    112.0   107.5     1.05     1.04
//   garnet_ia3d_operators_only (96)     234.9    171.8    67.5     3.48     2.55
//   anatase_i41amd_origin1.cif (32)     103.7     83.9    47.5     2.18     1.76
//   whole set                          1749.2   1547.1  1666.0     1.05     0.93
// What is left of a listed group's read (diamond, perf): the closure modulo the cell 13 %, the Hall
// symbol's rebuild that confirms the tabulated setting 12 %, the group's operator keys 8 %, reading
// the operator texts twice 8 %, the Wyckoff texts 8 %, the file's system calls 9 %; for a named group
// of 192 operators (NaCl) the Wyckoff texts (1,248 strings per record) and the operator texts.
// With each Wyckoff row's operator texts and positions worked out once for the operators of the first
// build that reaches it (copied by later builds of the same operators), each settings row's operator
// keys kept once for the setting search, the listed operators read once, and the twelfths and 24ths
// reduced without library calls (medians of three runs on one core, taskset -c 8, load about 20):
//                                       before   after   gemmi   before/g  after/g
//   thpp.cif                             53.5     50.3    71.1     0.75     0.71
//   cu3182sup1.cif                      240.8    238.2   360.1     0.67     0.67
//   hashizume_two_blocks.cif            198.8    194.3   310.2     0.64     0.63
//   fd3m_192_operators.cif              106.0     78.7   109.0     0.97     0.73
//   PbSO4-Wyckoff.cif                    34.0     29.3    40.9     0.83     0.71
//   rutile.cif                           33.0     24.5    35.2     0.98     0.70
//   NaCl-halite.cif                      70.4     40.0    41.6     1.69     0.97
//   Al2O3-corundum.cif                   31.4     23.6    34.9     0.90     0.67
//   fixture_structure.cif               102.3     97.5   120.2     0.86     0.80
//   quartz.cif                           25.5     23.4    36.5     0.70     0.64
//   mono.cif                             51.8     47.9    68.8     0.75     0.68
//   diamond_fd3m_origin1.cif (192 ops)  256.3    169.6    94.2     2.73     1.77
//   lta_zeolite_fm3c.cif (192 ops)      111.0     81.6   101.3     1.10     0.81
//   garnet_ia3d_operators_only (96)     165.1     99.4    64.8     2.57     1.52
//   anatase_i41amd_origin1.cif (32)      80.2     56.8    44.3     1.81     1.27
//   whole set                          1561.6   1250.5  1542.2     1.02     0.81
// What is left of a listed group's read that no symbol of the file names (diamond, perf): the closure
// of the listed operators 27 % (its products modulo the cell 17 %), the setting search 12 %, the
// generator check of the texts 4 %, reading the texts 5 %, the file's system calls 10 %; for NaCl the
// record's construction and release 14 % (its 1,300 strings) and the copies of the 192 operator texts
// 12 % (a heap string each).
// That store kept the texts of whichever build reached a row first, so what a read cost depended on
// what was read before. Each row now keeps those of its own group, built once from its symbol; a
// build whose operators come in another order (the files listing cctbx's order: diamond, garnet,
// anatase) writes its own. Medians of three runs on one core (taskset -c 12, load 10 to 25), before
// the tables and now, gemmi in the same runs:
//                                       before    now    gemmi   before/g   now/g
//   thpp.cif                             55.0     54.9    80.0     0.69     0.69
//   cu3182sup1.cif                      255.1    245.9   379.6     0.67     0.65
//   hashizume_two_blocks.cif            211.1    202.7   330.2     0.64     0.61
//   fd3m_192_operators.cif              110.7     84.6   112.7     0.98     0.75
//   PbSO4-Wyckoff.cif                    35.3     31.9    42.4     0.83     0.75
//   rutile.cif                           34.9     26.1    35.7     0.98     0.73
//   NaCl-halite.cif                      72.9     42.7    46.5     1.57     0.92
//   Al2O3-corundum.cif                   31.7     25.3    35.8     0.88     0.71
//   fixture_structure.cif               113.2    106.7   125.3     0.90     0.85
//   quartz.cif                           28.0     24.8    37.5     0.75     0.66
//   mono.cif                             51.0     52.0    72.3     0.71     0.72
//   diamond_fd3m_origin1.cif (192 ops)  263.5    208.7    98.0     2.69     2.13
//   lta_zeolite_fm3c.cif (192 ops)      113.4     90.6   105.4     1.08     0.86
//   garnet_ia3d_operators_only (96)     174.0    136.2    65.8     2.64     2.07
//   anatase_i41amd_origin1.cif (32)      83.2     74.5    47.2     1.76     1.58
//   whole set                          1724.4   1418.1  1659.6     1.04     0.85
// The first read of a file in a fresh process also loads the tables and builds the rows it needs
// (one process per read, medians of three, us; gemmi's first read after its import): thpp 4300
// (before 8000, gemmi 300), NaCl 1150 (670, 275), rutile 950 (690, 300), diamond 3480 (1870, 250),
// garnet 3260 (1610, 263), anatase 3230 (1540, 211); all 15 files 27,900 (24,300, 4,850).
// A listed group is now closed as cosets of its lattice translations: one representative per rotation,
// products only of the generators with those representatives, each further listed operator one lookup
// (the element-wise closure runs only for a list that is no group within the bounds, for its refusal);
// a group in another order than its row's takes the row's text of each operator with the same numbers;
// the setting search keeps its keys packed; the texts go to the build as views; the file is cut into
// lines from a buffer on the stack. The results are those of before for every file and list tried (the
// repository's and the reference CIFs, every tabulated setting as cctbx lists it, shuffled, reversed,
// halved and spoilt). Medians of three runs on one core (taskset -c 8, load 6 to 10), before and after
// in turn, gemmi in the same runs:
//                                       before    now    gemmi   before/g   now/g
//   thpp.cif                             50.6     44.1    71.1     0.71     0.62
//   cu3182sup1.cif                      235.1    197.9   356.0     0.66     0.56
//   hashizume_two_blocks.cif            191.8    158.8   305.1     0.63     0.52
//   fd3m_192_operators.cif               77.7     73.4   106.8     0.73     0.69
//   PbSO4-Wyckoff.cif                    28.9     27.4    40.0     0.72     0.68
//   rutile.cif                           24.0     23.7    34.0     0.71     0.70
//   NaCl-halite.cif                      40.1     39.3    41.5     0.97     0.95
//   Al2O3-corundum.cif                   23.6     23.1    34.2     0.69     0.68
//   fixture_structure.cif                95.8     76.3   118.5     0.81     0.64
//   quartz.cif                           22.9     22.4    36.1     0.63     0.62
//   mono.cif                             47.5     39.9    69.0     0.69     0.58
//   diamond_fd3m_origin1.cif (192 ops)  195.5    146.6    92.7     2.11     1.58
//   lta_zeolite_fm3c.cif (192 ops)       81.0     75.6    99.0     0.82     0.76
//   garnet_ia3d_operators_only (96)     121.3     97.3    63.5     1.91     1.53
//   anatase_i41amd_origin1.cif (32)      66.6     56.5    44.1     1.51     1.28
//   whole set                          1302.8   1100.1  1513.6     0.86     0.73
// What is left of diamond's read (perf): the closure 17 % (its cosets 7 %), the Wyckoff positions of an
// order not the row's 13 % (their texts written one by one: a position's text depends on which member
// of its lattice coset an operator meets first), the setting search 8 %, the symbol's own group built
// and found lacking 7 %, reading the listed texts 6 % and checking them as generators 5 %, copying the
// operator texts 6 % (a heap string each), the lines' strings 6 % and the file's system calls 5 %.
// A group listed in another order than its row's now copies each Wyckoff position's text from the row's
// text of the operator with the same numbers (each row's texts under each of its operators, lattice
// copies included, worked out once, when first asked; the position's numbers only when a comparison
// by number needs them); a tabulated symbol is checked against its settings row's group, built once
// up to its operators with their keys: one found lacking is not built, one found holding is built
// without checking the list again. Results byte for byte those of before (group records, atoms and
// errors of the repository's and reference CIFs and 530 files of every cctbx setting as listed,
// shuffled and reversed; 2,637 operator lists, halved and spoilt too; 32,700 symbol-and-list checks).
// Medians of five runs on one core (taskset -c 8, load 10 to 14), before and after in turn, gemmi in
// the same runs (a first set of runs an hour earlier gave 0.73 and 0.72 for the whole set):
//                                       before    now    gemmi   before/g   now/g
//   thpp.cif                             47.6     46.2    76.9     0.62     0.60
//   cu3182sup1.cif                      207.8    204.2   377.4     0.55     0.54
//   hashizume_two_blocks.cif            165.6    162.9   329.9     0.50     0.49
//   fd3m_192_operators.cif               78.1     72.2   114.5     0.68     0.63
//   PbSO4-Wyckoff.cif                    30.0     27.8    43.0     0.70     0.65
//   rutile.cif                           26.5     25.1    35.9     0.74     0.70
//   NaCl-halite.cif                      43.7     41.5    43.6     1.00     0.95
//   Al2O3-corundum.cif                   25.3     24.6    36.1     0.70     0.68
//   fixture_structure.cif                86.0     80.5   126.0     0.68     0.64
//   quartz.cif                           25.5     24.1    38.9     0.66     0.62
//   mono.cif                             45.1     42.7    73.2     0.62     0.58
//   diamond_fd3m_origin1.cif (192 ops)  158.1    140.4   100.0     1.58     1.40
//   lta_zeolite_fm3c.cif (192 ops)       84.5     76.3   106.0     0.80     0.72
//   garnet_ia3d_operators_only (96)     107.4     95.8    68.0     1.58     1.41
//   anatase_i41amd_origin1.cif (32)      60.2     54.5    47.2     1.28     1.15
//   whole set                          1210.2   1128.3  1627.2     0.74     0.69
// Diamond's build from its listed operators alone is about 82 of its 136 us (one core, quiet minute):
// the closure and its cosets about 20 % of the read, the Wyckoff positions' keys 6 %, reading the
// texts and checking them as generators 9 %, the record's heap strings (a text per operator and per
// position, each allocated) about 12 %.
// A listed operator in the plain form is read with its generator check in one pass, and a list read so
// is not checked again by the build; a CIF is read at once into one text (on the stack up to 32 KB)
// and tokenized from views of its lines, not a string per line; a group in another order than its
// row's takes each Wyckoff position's key from the row's, as it takes the texts; rotation codes,
// kinds and reference axes, the twelfths test and the folds into the cell without calls or chains;
// the setting search's keys take each translation's 24ths once. Results byte for byte those of
// before (group records, atoms and errors of the repository's and reference CIFs, 530 files of cctbx
// settings as listed, shuffled and reversed, 18 files of odd operator texts; 2,654 operator lists,
// spoilt ones and texts the one-pass reading leaves to the general one included; 32,704
// symbol-and-list checks). One run before and one after on one core (taskset -c 8, load 5 to 9), us:
//                                      before   gemmi  ratio     now    gemmi  ratio
//   thpp.cif                              44.8    74.3   0.60     41.0    69.6   0.59
//   cu3182sup1.cif                       195.4   362.8   0.54    156.6   353.4   0.44
//   hashizume_two_blocks.cif             157.2   309.2   0.51    120.0   304.1   0.39
//   fd3m_192_operators.cif                71.4   107.7   0.66     56.4   107.5   0.52
//   PbSO4-Wyckoff.cif                     28.1    39.1   0.72     25.1    41.2   0.61
//   rutile.cif                            24.7    34.3   0.72     22.7    34.3   0.66
//   NaCl-halite.cif                       41.0    41.6   0.99     38.8    43.0   0.90
//   Al2O3-corundum.cif                    23.8    34.8   0.68     23.0    34.8   0.66
//   fixture_structure.cif                 79.8   119.4   0.67     59.0   118.6   0.50
//   quartz.cif                            23.8    36.5   0.65     22.1    37.6   0.59
//   mono.cif                              42.5    69.4   0.61     33.1    69.2   0.48
//   diamond_fd3m_origin1.cif (192 ops)   138.3    93.4   1.48     97.6    91.2   1.07
//   lta_zeolite_fm3c.cif (192 ops)        76.9    99.7   0.77     61.0    99.4   0.61
//   garnet_ia3d_operators_only (96)       96.3    63.3   1.52     69.4    63.3   1.10
//   anatase_i41amd_origin1.cif (32)       54.7    43.8   1.25     44.3    44.3   1.00
//   whole set                           1098.7  1529.2   0.72    870.4  1511.6   0.58
// What is left of diamond's read (perf): the closure of the listed operators and its cosets 15 %, the
// record's texts (a heap string per operator and per position, some 460 allocations a read, and
// malloc's consolidation of those the last record freed) about 15 %, the setting search 8 %, the
// copies of the row's operator texts 5 %, reading the 192 texts 5 %, the Wyckoff positions 4 %.
// NaCl (a named group of 192 operators, no list; 370 allocations) is mostly those allocations.
// With the record's fixed-length texts (operator texts, Hall symbol, setting and centring texts...)
// held in the record instead of a heap string each, one run before and one after on one core
// (taskset -c 8, the rest of the machine building and testing), us:
//                                      before   gemmi  ratio     now    gemmi  ratio
//   thpp.cif                              40.4    68.7   0.59     37.1    71.1   0.52
//   cu3182sup1.cif                       157.7   353.3   0.45    147.2   360.9   0.41
//   hashizume_two_blocks.cif             118.0   301.0   0.39    123.9   382.0   0.32
//   fd3m_192_operators.cif                56.1   103.9   0.54     50.7   110.4   0.46
//   PbSO4-Wyckoff.cif                     25.0    39.3   0.64     24.5    41.8   0.59
//   rutile.cif                            22.6    33.6   0.67     23.0    34.7   0.66
//   NaCl-halite.cif                       38.8    40.3   0.96     32.6    44.5   0.73
//   Al2O3-corundum.cif                    22.3    33.4   0.67     21.2    36.1   0.59
//   fixture_structure.cif                 57.8   117.2   0.49     62.1   123.6   0.50
//   quartz.cif                            21.0    35.3   0.60     21.2    38.4   0.55
//   mono.cif                              30.6    68.3   0.45     32.0    70.0   0.46
//   diamond_fd3m_origin1.cif (192 ops)    95.3    92.2   1.03     92.6    99.9   0.93
//   lta_zeolite_fm3c.cif (192 ops)        60.1    96.5   0.62     54.7   100.9   0.54
//   garnet_ia3d_operators_only (96)       67.7    61.6   1.10     64.2    65.3   0.98
//   anatase_i41amd_origin1.cif (32)       43.6    42.9   1.02     40.8    46.3   0.88
//   whole set                            857.1  1487.4   0.58    827.9  1626.1   0.51
// (gemmi's own figures moved 9 % with the load between the runs: compare the two columns of ours.)
// The listed operators' closure, step by step: a new generator that doubles the group (the inversion,
// a mirror, a twofold axis: every generator times it falls among its new cosets) is checked by its
// products with the generators alone, not each new coset by each generator; a group with the
// inversion whose table holds its proper half needs no closure of the table's rotations; what each
// entry's rotation is after the pairs is kept by its code. Rotation codes are read by 16-bit lanes and
// worked out once per lookup; whole twelfths, 24ths and 48ths, and the stabiliser's whole numbers, are
// taken without rounding calls; the row texts' operators are looked up by rotation code and
// translation; a quoted CIF value's closing quote is looked for quote by quote; the Wyckoff work lists
// are kept per thread; the CIF reader releases the record once. Records and errors byte for byte those
// of before (the readers' and the programs' tests; 24,480 closures of every tabulated setting's
// operators, shuffled, cut to a few and spoilt, and 2,448 builds from their texts, whole records,
// compared with the code of before). Instructions per read (callgrind): diamond 803,000 to 653,000,
// garnet 560,000 to 460,000, anatase 285,000 to 246,000. The machine's timings jumped by up to 1.8x from
// one run to the next (load 1 to 7): best of ten runs on one core (taskset -c 14), before and after in
// turn, gemmi the best of its twenty in the same runs (the medians of the ten give ratios within 0.04
// of these, but for Al2O3 now, 0.68, with bursts in half the runs), us:
//                                       before    now    gemmi   before/g   now/g
//   thpp.cif                             37.7     36.0    72.8     0.52     0.49
//   cu3182sup1.cif                      149.8    149.9   369.8     0.41     0.41
//   hashizume_two_blocks.cif            115.7    115.4   317.9     0.36     0.36
//   fd3m_192_operators.cif               48.8     45.9   107.4     0.45     0.43
//   PbSO4-Wyckoff.cif                    24.1     23.5    40.1     0.60     0.59
//   rutile.cif                           21.8     21.2    34.0     0.64     0.62
//   NaCl-halite.cif                      31.5     30.2    41.4     0.76     0.73
//   Al2O3-corundum.cif                   20.8     19.9    33.2     0.63     0.60
//   fixture_structure.cif                58.2     57.1   120.3     0.48     0.47
//   quartz.cif                           20.6     20.2    36.1     0.57     0.56
//   mono.cif                             30.2     30.9    69.5     0.43     0.44
//   diamond_fd3m_origin1.cif (192 ops)   88.6     74.8    95.8     0.92     0.78
//   lta_zeolite_fm3c.cif (192 ops)       52.1     50.8   100.8     0.52     0.50
//   garnet_ia3d_operators_only (96)      63.8     54.1    62.7     1.02     0.86
//   anatase_i41amd_origin1.cif (32)      40.0     36.0    44.5     0.90     0.81
//   whole set (sum of the bests)        803.7    765.9  1546.3     0.52     0.50
// What is left of garnet's read (instructions): the closure 19 % (its cosets 8 %: the products of the
// generators that do not double the group, and a lookup per listed operator), the Wyckoff positions
// 17 % (mostly their 150 texts, a heap string each), the setting search 10 %, the document 8 %, reading
// the 96 texts 8 %, the allocations of the record and its texts about 12 %, Site_Multiplicity 4 %.
// A build now leaves a group's Wyckoff positions to the first caller that reads them (the reader never
// does: for a group listed in another order than its row's they were a third of the read, and the
// record's 1,300 texts made a fresh record cost some 3 us); a tabulated symbol that holds the listed
// operators takes its row's record, built once, instead of interpreting its Hall symbol again (COD's
// 9013104.cif, F d -3 m :1 with its 192 operators: the interpreter was a third of the read). The
// operator-only P m -3 m and P 6/m m m files are new (made by the same script). Records, errors and
// atoms byte for byte those of before. Per file the best of 5 rounds of 10 cold reads, medians of
// seven runs on one core (taskset -c 9, load about 2.5), before and now in turn, gemmi in the same
// runs (the speed case's harness, python3-gemmi 0.5.7), us:
//                                       before    now    gemmi   before/g   now/g
//   thpp.cif                             35.3     28.2    67.6     0.52     0.42
//   cu3182sup1.cif                      141.8    132.3   350.5     0.41     0.38
//   hashizume_two_blocks.cif            113.5    101.8   281.9     0.40     0.36
//   fd3m_192_operators.cif               44.2     29.8   103.4     0.43     0.29
//   PbSO4-Wyckoff.cif                    23.0     15.5    38.4     0.60     0.40
//   rutile.cif                           20.7     14.5    32.8     0.63     0.44
//   NaCl-halite.cif                      29.2     20.1    39.2     0.74     0.51
//   Al2O3-corundum.cif                   19.7     14.6    32.7     0.60     0.44
//   fixture_structure.cif                56.7     45.6   105.6     0.54     0.43
//   quartz.cif                           19.8     15.5    34.9     0.56     0.44
//   mono.cif                             29.6     25.3    67.0     0.44     0.38
//   diamond_fd3m_origin1.cif (192 ops)   70.9     57.9    91.7     0.77     0.64
//   lta_zeolite_fm3c.cif (192 ops)       47.8     32.7    95.7     0.50     0.34
//   garnet_ia3d_operators_only (96)      51.6     38.3    60.3     0.86     0.64
//   anatase_i41amd_origin1.cif (32)      34.8     26.2    42.5     0.83     0.62
//   perovskite_pm3m_operators_only (48)  46.1     28.9    36.0     1.29     0.81
//   mgb2_p6mmm_operators_only (24)       35.6     21.4    31.1     1.16     0.69
//   whole set (sums of the medians)     820.3    648.6  1511.3     0.54     0.43
// In the same runs, the files of an earlier speed case (four CIFs it no longer reads, and every operator
// of 14 large groups with and without a symbol): 9013104.cif 1.10 -> 0.56; operator-only P m -3 m 1.24 -> 0.78,
// P n -3 n 0.99 -> 0.69, P 6/m m m 1.09 -> 0.67, I m -3 m 0.96 -> 0.67, P 4/n b m 0.98 -> 0.66,
// F m -3 c 0.86 -> 0.68, I a -3 d 0.82 -> 0.61, F d -3 m 0.71-0.72 -> 0.57-0.58; the rest 0.29-0.55.
// What is left of perovskite's read (perf): the closure of the 48 listed operators 20 %, identifying
// the group (Hall_From_Generators) 12 %, opening and reading the file 15-20 %, the tokenizer 9 %.
// Files on rhombohedral axes listing only their operators (R -3 m :R, R -3 c :R): the derived Hall
// symbol names no row (primed axes), and the setting search compared every row's point group as a
// text (trim and symbol per row, a fifth of the read). It now looks up the rows of the group's
// centring and Laue class in an index made once. The speed case's harness (lb cif, peers2.py gemmi;
// one core in turn, best of 30 rounds of 10, load 30 to 70), us: R -3 m :R 27.4-28.5 -> 15.5-15.7,
// R -3 c :R 27.7-28.3 -> 15.7-16.0, gemmi 26.8-40.7 and 27.7-46.0; every operator-only file of the
// 14 groups, with and without a symbol, 0.53 of gemmi's time on average, the slowest 0.78. This
// benchmark's new R files (tools/cif_bench/make_listed_operator_cifs.py), one core, load about 40:
//   calcite_r3c_rhombohedral_operators_only.cif     14.6-14.9   gemmi 28.2-29.0   0.52
//   bi2te3_r3m_rhombohedral_operators_only.cif      14.6-15.0   gemmi 27.7-28.1   0.53
//   whole set                                        578-658    gemmi 1443-1491   0.40-0.44
// The last round's checks had put back what earlier rounds took out: each value of a site row built its
// message text ("x of C12") before it was read, through a second field check, and a file naming its
// group by H-M and Hall symbols interpreted the Hall symbol twice per read (a third of the 1,000-site
// read's instructions, two thirds of origin_fd3m_hall.cif's). Now a site value's message is made only
// for a refusal and a plain decimal goes to the number scan at once; a Hall symbol as the table spells
// it, and every tabulated symbol built without required operators, takes its settings row's record,
// built once, and the Hall symbol's record is built once per read; Same_Operator_Set stops at the first
// operator one group lacks; tokens are ended eight characters at a time; the line scan and the site
// rows are read in flattened functions (a loop value stored, a site value read without a call but to
// the number scan: a tenth of the 1,000-site read); the NUL check is one memchr over the file's text.
// Records, atoms and errors of 607 CIFs (the repository's, the operator lists of every setting of 17
// large groups and of 14 groups with and without a symbol, the written files) and of 3,191 symbols
// built in every mode, alone and holding operators, byte for byte those of before.
// BM_Cif_Real_Files_Versus_Gemmi now runs 5 rounds of gemmi then ours (medians of the rounds, the range
// of the ratios over them), gemmi reading each file once before its timing and the written files in a
// python process of their own (it reads the 1,000 sites in 0.8 ms alone, 1.0 ms after the small files).
// Medians of three runs before and three now, in turn, one core (taskset -c 9, load 10 to 20), us:
//                                       before      now    gemmi  before/g  now/g   now's range
//   thpp                                  29.7     22.0     49.0     0.60   0.45    0.42-0.58
//   cu3182sup1                           122.7     89.2    261.4     0.48   0.34    0.32-0.38
//   hashizume_two_blocks                  81.4     66.1    221.2     0.37   0.30    0.28-0.31
//   fd3m_192_operators                    22.9     21.6     76.3     0.29   0.28    0.26-0.30
//   PbSO4-Wyckoff                         11.8     10.5     26.7     0.44   0.39    0.37-0.41
//   rutile                                10.3      8.0     23.1     0.45   0.35    0.34-0.37
//   NaCl-halite                           14.6     10.2     28.0     0.52   0.36    0.34-0.39
//   Al2O3-corundum                        10.5      8.2     22.9     0.46   0.36    0.34-0.37
//   fixture_structure                     33.4     28.7     81.9     0.41   0.36    0.33-0.36
//   quartz                                11.4      8.8     24.1     0.48   0.37    0.35-0.38
//   mono                                  19.3     17.3     49.3     0.39   0.35    0.32-0.36
//   diamond_fd3m_origin1 (192 ops)        39.5     39.1     67.0     0.59   0.59    0.55-0.60
//   lta_zeolite_fm3c (192 ops)            25.4     25.0     68.9     0.37   0.36    0.34-0.37
//   garnet_ia3d_operators_only (96)       27.5     26.5     44.1     0.60   0.60    0.57-0.65
//   anatase_i41amd_origin1 (32)           17.3     17.0     29.7     0.58   0.56    0.55-0.63
//   perovskite_pm3m_operators_only (48)   20.9     20.1     26.0     0.80   0.77    0.74-0.82
//   mgb2_p6mmm_operators_only (24)        15.0     14.3     22.3     0.67   0.64    0.60-0.70
//   calcite_r3c (rhombohedral, ops only)  13.5     12.8     21.8     0.63   0.59    0.57-0.64
//   bi2te3_r3m (rhombohedral, ops only)   13.5     12.6     21.0     0.65   0.61    0.58-0.65
//   1,000 sites (written)                905.2    486.2    834.6     1.10   0.58    0.56-0.61
//   20,000 lines (written)              1845.1   1378.6   7224.7     0.26   0.19    0.18-0.20
//   the real files as a set                                          0.46   0.40    0.38-0.40
// The speed case's harness (libbench and peers.py, 3 rounds in turn on one core, load about 11; the
// operator lists of 14 groups with and without a symbol and of every setting of 17 groups), before and
// now, medians: the 1,000 sites 1.29 -> 0.72 (0.67-0.77; gemmi 0.66 ms there, 0.64 on an idle machine);
// F m -3 c listed alone 0.66 -> 0.63, I a -3 d 0.59 -> 0.57; the slowest list 0.77 -> 0.74 (P m -3 m,
// operators only); the repository's origin_fd3m_hall.cif 2.15 -> 0.60, origin_pn3m_hall.cif
// 1.78 -> 0.46, origin_ccca_hall.cif 0.86 -> 0.62 (a Hall symbol spelled otherwise than the table's is
// still interpreted once per read). What is left of the 1,000 sites (callgrind, 8.2 M instructions a
// read, 15.1 M before): the plain-decimal scan of the number fields about half (some 370 instructions
// per value with its uncertainty, in the math module), the document a fifth, Site_Multiplicity 6 %.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "python_peer.hpp"
#include "structfiles/structure_files.hpp"

using namespace TSML_Structure_Files;

namespace {

std::string write_cif(int sites, int total_lines) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("structfiles_bench_" + std::to_string(sites) + "_" + std::to_string(total_lines) + ".cif"))
                           .string();
    std::ofstream out(path);
    int lines = 0;
    auto put = [&](const std::string& s) {
        out << s << '\n';
        ++lines;
    };
    put("data_bench");
    put("_cell_length_a 20.1234(5)");
    put("_cell_length_b 21.5(1)");
    put("_cell_length_c 22.25");
    put("_cell_angle_alpha 90");
    put("_cell_angle_beta 101.5(2)");
    put("_cell_angle_gamma 90");
    put("_symmetry_space_group_name_H-M 'P 1 21/c 1'");
    put("loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y+1/2, -z+1/2'\n'-x, -y, -z'\n'x, -y-1/2, z-1/2'");
    lines += 5;
    put("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n_atom_site_occupancy");
    lines += 8;
    char buf[256];
    for (int i = 0; i < sites; ++i) {
        std::snprintf(buf, sizeof buf, "C%d C %.5f(3) %.5f(4) %.5f(2) 0.0%03d(2) Uani 1", i + 1, (i * 0.0137) - int(i * 0.0137),
                      (i * 0.0291) - int(i * 0.0291), (i * 0.0413) - int(i * 0.0413), 100 + i % 800);
        put(buf);
    }
    put("loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
        "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23");
    lines += 7;
    for (int i = 0; i < sites; ++i) {
        std::snprintf(buf, sizeof buf, "C%d 0.0210(5) 0.0220(5) 0.0230(6) 0.0010(4) 0.0020(4) 0.0030(4)", i + 1);
        put(buf);
    }
    if (lines < total_lines) {
        put("loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n_geom_bond_distance\n"
            "_geom_bond_site_symmetry_2\n_geom_bond_publ_flag");
        lines += 5;
        for (int i = 0; lines < total_lines; ++i) {
            std::snprintf(buf, sizeof buf, "C%d C%d 1.5%02d(3) . ?", i % sites + 1, (i + 7) % sites + 1, i % 100);
            put(buf);
        }
    }
    return path;
}

void read_cif(benchmark::State& state, const std::string& path) {
    File_Lines_Type lines;
    Read_File_Lines(path, lines);
    for (auto _ : state) {
        Cell_Type cell;
        SpaceGroup_Type group;
        Atom_List_Type atoms;
        Read_Structure_File(path, cell, group, atoms, "cif");
        if (Err_Structfile.Err_Flag || atoms.N_Atoms < 1) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(atoms.Atoms.data());
    }
    state.counters["lines"] = lines.Line_Count;
}

void BM_Cif_1000_Sites(benchmark::State& state) {
    static const std::string path = write_cif(1000, 0);
    read_cif(state, path);
}
BENCHMARK(BM_Cif_1000_Sites)->Unit(benchmark::kMillisecond);

void BM_Cif_20000_Lines(benchmark::State& state) {
    static const std::string path = write_cif(1000, 20000);
    read_cif(state, path);
}
BENCHMARK(BM_Cif_20000_Lines)->Unit(benchmark::kMillisecond);

// The real files of the reader's tests and a file that lists the 192 operators of F d -3 m.
void BM_Cif_Test_File(benchmark::State& state, const char* name) {
    read_cif(state, std::string(TESSERA_SOURCE_DIR) + "/lib/structfiles/tests/data/" + name);
}
BENCHMARK_CAPTURE(BM_Cif_Test_File, thpp, "thpp.cif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cif_Test_File, cu3182sup1, "cu3182sup1.cif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cif_Test_File, hashizume_two_blocks, "hashizume_two_blocks.cif")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cif_Test_File, fd3m_192_operators, "fd3m_192_operators.cif")
    ->Unit(benchmark::kMillisecond);

// The real files, relative to the source folder.
const std::vector<std::string>& real_files() {
    static const std::vector<std::string> files{
        "lib/structfiles/tests/data/thpp.cif",
        "lib/structfiles/tests/data/cu3182sup1.cif",
        "lib/structfiles/tests/data/hashizume_two_blocks.cif",
        "lib/structfiles/tests/data/fd3m_192_operators.cif",
        "examples/pbso4/PbSO4-Wyckoff.cif",
        "examples/quorrel/rutile.cif",
        "refine/setup/tests/data/cell_content/NaCl-halite.cif",
        "refine/setup/tests/data/cell_content/Al2O3-corundum.cif",
        "refine/output/tests/data/fixture_structure.cif",
        "tools/halvex/tests/data/quartz.cif",
        "tools/absencer/tests/data/mono.cif",
        "bench/data/diamond_fd3m_origin1.cif",
        "bench/data/lta_zeolite_fm3c.cif",
        "bench/data/garnet_ia3d_operators_only.cif",
        "bench/data/anatase_i41amd_origin1.cif",
        "bench/data/perovskite_pm3m_operators_only.cif",
        "bench/data/mgb2_p6mmm_operators_only.cif",
        "bench/data/calcite_r3c_rhombohedral_operators_only.cif",
        "bench/data/bi2te3_r3m_rhombohedral_operators_only.cif",
    };
    return files;
}

constexpr const char* Gemmi_Script = R"(
import sys, time
import gemmi
def read(path):
    doc = gemmi.cif.read(path)
    if len(doc) == 1:
        return gemmi.make_small_structure_from_block(doc.sole_block())
    for block in doc:
        if block.find_value('_cell_length_a') is not None:
            return gemmi.make_small_structure_from_block(block)
def best(f, n=20, rounds=5):
    f()
    b = 1e30
    for _ in range(rounds):
        t0 = time.perf_counter()
        for _ in range(n): f()
        b = min(b, (time.perf_counter() - t0) / n)
    return b
loop = best(lambda: None)
print(loop)
for path in sys.argv[1:]:
    print(best(lambda: read(path)) - loop)
)";

// The rounds beside gemmi: TESSERA_BENCH_CIF_ROUNDS, 5 by default.
int versus_rounds() {
    const char* text = std::getenv("TESSERA_BENCH_CIF_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 5;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_Cif_Real_Files_Versus_Gemmi(benchmark::State& state) {
    const std::string root = TESSERA_SOURCE_DIR;
    std::vector<std::string> paths, names;
    for (const std::string& f : real_files()) {
        paths.push_back(root + "/" + f);
        names.push_back(f);
    }
    const std::size_t real_count = paths.size();
    // The written files too: the 1,000 sites and the 20,000 lines.
    paths.push_back(write_cif(1000, 0));
    names.push_back("1,000 sites (written)");
    paths.push_back(write_cif(1000, 20000));
    names.push_back("20,000 lines (written)");
    const std::size_t files = paths.size();
    // Rounds of gemmi then ours, in turn, so that both see the same load; per file and round the best of
    // 5 x 20 cold reads by each, the figures the medians over the rounds.
    const int rounds = versus_rounds();
    std::vector<std::vector<double>> ours_t(files), peer_t(files), ratio(files);
    std::vector<double> set_ratio, loop_t;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            // gemmi reads a large file faster in a process of its own than after the small ones (by up to
            // 0.4x on the 1,000 sites): the written files are given a process each.
            const std::vector<std::string> real_paths(paths.begin(), paths.begin() + std::ptrdiff_t(real_count));
            std::vector<double> peer =
                tessera_bench::Run_Python_Script("tessera_structfiles_gemmi.py", Gemmi_Script, real_paths);
            for (std::size_t f = real_count; f < files && peer.size() == f + 1; ++f) {
                const std::vector<double> own =
                    tessera_bench::Run_Python_Script("tessera_structfiles_gemmi.py", Gemmi_Script, {paths[f]});
                if (own.size() == 2) peer.push_back(own[1]);
            }
            if (peer.size() != files + 1) {
                state.SkipWithError("no python3-gemmi under /usr/bin/python3");
                return;
            }
            loop_t.push_back(peer[0]);
            double sum_ours = 0, sum_peer = 0;
            for (std::size_t f = 0; f < files; ++f) {
                double best = 1e30;
                for (int round = 0; round < 5; ++round) {
                    const auto t0 = std::chrono::steady_clock::now();
                    for (int i = 0; i < 20; ++i) {
                        Cell_Type cell;
                        SpaceGroup_Type group;
                        Atom_List_Type atoms;
                        Read_Structure_File(paths[f], cell, group, atoms, "cif");
                        if (Err_Structfile.Err_Flag || atoms.N_Atoms < 1) {
                            state.SkipWithError(("read failed: " + names[f]).c_str());
                            return;
                        }
                        benchmark::DoNotOptimize(atoms.Atoms.data());
                    }
                    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20);
                }
                const double g = peer[f + 1];
                ours_t[f].push_back(best);
                peer_t[f].push_back(g);
                ratio[f].push_back(best / g);
                if (f < real_count) {
                    sum_ours += best;
                    sum_peer += g;
                }
            }
            set_ratio.push_back(sum_ours / sum_peer);
        }
    }
    double worst = 0;
    std::printf("\n%-55s %9s %9s %7s %11s\n", "file (medians of the rounds)", "ours us", "gemmi us", "ratio",
                "ratio range");
    for (std::size_t f = 0; f < files; ++f) {
        const double r = median(ratio[f]);
        const auto [lo, hi] = std::minmax_element(ratio[f].begin(), ratio[f].end());
        std::printf("%-55s %9.1f %9.1f %7.2f %5.2f-%.2f\n", names[f].c_str(), median(ours_t[f]) * 1e6,
                    median(peer_t[f]) * 1e6, r, *lo, *hi);
        worst = std::max(worst, r);
    }
    const auto [lo, hi] = std::minmax_element(set_ratio.begin(), set_ratio.end());
    std::printf("%-55s %27.2f %5.2f-%.2f\n", "the real files as a set (sums)", median(set_ratio), *lo, *hi);
    std::printf("(%d rounds; python loop calling an empty function, taken off gemmi's figures: %.2f us a call)\n\n",
                rounds, median(loop_t) * 1e6);
    state.counters["ratio_set"] = median(set_ratio);
    state.counters["ratio_worst"] = worst;
}
BENCHMARK(BM_Cif_Real_Files_Versus_Gemmi)->Iterations(1)->Unit(benchmark::kMillisecond);

// One file named by TESSERA_BENCH_CIF, read again and again: for profiling a single file (perf record).
// Registered only when the variable is set.
const bool File_Of_Environment = [] {
    const char* path = std::getenv("TESSERA_BENCH_CIF");
    if (!path || !*path) return false;
    benchmark::RegisterBenchmark("BM_Cif_File_Of_Environment",
                                 [file = std::string(path)](benchmark::State& state) { read_cif(state, file); })
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
