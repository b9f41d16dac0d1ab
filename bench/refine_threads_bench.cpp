// The refinement cycle of whole crvk runs on 1, 2, 4, 8 threads and all cores (CRVK_THREADS), on fixed
// copies of their jobs: the large P -1 job (54,001 points, 4,665 reflections with K-alpha2, 63
// parameters; written by bench/data/big_p1/make_big.py and simulated at the start), and PbSO4 with the
// peer's 32-parameter model (bench/data/pbso4) with and without the axial-divergence asymmetry; beside
// it the GSAS-II peer on the same model with asymmetry, when it is built (GSAS2_DIR, else /tmp/gsas2).
// A figure is the time of a cycle, (t(n2) - t(n1)) / (n2 - n1) from runs of n1 and n2 cycles, the best of
// a few repeats (the machine may be shared); counters give the speed-up against one thread of the same
// job and the peer's time against crvk's, all measured in this run. Targets: the big job 6x faster on 8
// threads than on 1 and 0.65 x the core count on all cores; PbSO4 never slower on more threads
// (over_fewer_threads at most 1); with asymmetry at most 1.2x the cycle without; a one-cycle run at most
// two cycles (one_cycle_run_in_cycles); the peer at least 20x slower per cycle than one thread; the
// shipped examples/pbso4 with S_L = D_L = 0.03 and with the unequal pairs 0.02/0.03, 0.025/0.035,
// 0.03/0.015 at most 1.3x the same job without asymmetry (BM_Axial_Example); the three-phase job's cycle
// at least 100x shorter than GSAS-II's (BM_Three_Phase_GSASII by wall time; bench/gsas2_ratio.py times
// it and PbSO4 by CPU time beside the peer, best of three of the peer's sittings); the TOF job with
// the Lorentzian at most 1.3x its Gaussian-only twin (BM_Tof_Lorentzian_Twin); the cycle of 200 atoms in
// P 1 (812 parameters) on one thread and several reported (BM_P1_200_Atoms).
//
// Measured on 8 cores of the 15 of the development machine (taskset 0-7, so no all-cores row; the other
// cores busy with other work), one run each: before, the pool's threads woken through one lock, the
// axial peaks made by the reflection step and the exponential at every node; after, each thread woken
// on a word of its own and no more threads than shorten the rounds of chunks, the reflection codes
// decoded once, the axial peaks made by the chunks that read them, the Gaussian part of far nodes
// left out, a large pattern ending in smaller chunks, the agreement's point terms on the threads.
//   job (s per cycle)     1 thread  2        4        8        speed-up at 2, 4, 8
//   PbSO4 sym   before    0.0174    0.0102   0.00643  0.00675  1.70  2.70  2.57
//               after     0.0174    0.00969  0.00595  0.00517  1.80  2.93  3.37
//   PbSO4 FCJ   before    0.0231    0.0128   0.00868  0.00680  1.80  2.66  3.39
//               after     0.0203    0.0116   0.00678  0.00553  1.76  2.99  3.67
//   P -1 big    before    1.635     0.860    0.413    0.216    1.90  3.96  7.57
//               after     1.541     0.781    0.388    0.195    1.97  3.97  7.89
//   FCJ over sym on one thread: 1.33 before, 1.16 after (1.18 in a second run). The serial part of a
//   big-job cycle on 8 threads, about 4.3 ms of 195 (pass 1 1.0, the partial sums added 0.5, the
//   cycle's set-up 1.4, the agreement 0.6, the solution 0.1, the listing 0.7; the reflection step runs
//   beside the chunks), is 0.3 % of the one-thread cycle: Amdahl gives 14x on 15 cores. GSAS-II took
//   1.14 to 1.66 s a cycle on the same machine: 55x and more one thread of crvk with the asymmetry.
//   Between runs of this busy machine a figure moves by 5 to 10 % (the PbSO4 cycles by up to 1 ms; a
//   third run, at load 6: PbSO4 18.1, 9.99, 7.14, 6.49 ms, FCJ 1.13x).
//
// Then the crystal reflection step on the threads too (blocks of reflections taken before the
// chunks, a chunk started once the reflections it reads are done), where it had run on the calling
// thread beside the chunks and bounded the PbSO4 loop at 8 threads. Measured on cores 0-7 while the
// machine ran at load 20 to 50 (other work on these cores too), two runs each, before / after:
//   job (s per cycle)     1 thread        2               4                 8
//   PbSO4 sym             0.0152/0.0176   0.0200/0.0141   0.00800/0.00878   0.0113/0.00893
//                         0.0199/0.0185   0.0124/0.0174   0.00961/0.0114    0.0105/0.0134
//   PbSO4 FCJ             0.0250/0.0241   0.0235/0.0151   0.0170/0.0103     0.0138/0.00949
//                         0.0234/0.0233   0.0143/0.0240   0.0133/0.0130     0.00833/0.0116
//   P -1 big              1.630/1.602     0.773/0.843     0.528/0.457       0.374/0.354
//                         1.638/1.641     1.030/0.766     0.478/0.504       0.387/0.367
//   At that load a figure moves by 30 % and more between runs, so these rows show no gain nor loss
//   beyond the noise. Timed inside the loop (PbSO4 sym, 8 threads, 15 cycles, 10 runs each way): the
//   last reflection done 0.44 ms after the loop's start (median 0.64) instead of 1.7 ms (median 3.2);
//   the loop itself took 2.4 to 7 ms either way, about twice what its 13 ms of work gives on 8 free
//   cores. The crystal step's reflections cost the same CPU wherever they run (user time per run
//   0.17 s against 0.19 s). Results are bit-identical to the serial step on every thread count.
//
// Then the reflection blocks finished without a lock (a thread that met it slept some 10 us, longer
// than a block), the phase walk's shapes copied by each thread, and the Chebyshev background (1.2 ms
// a PbSO4 cycle on the calling thread) on the threads, a thread now paying from 2000 units of work.
// Timed inside the run (PbSO4 FCJ, 11 threads): the reflection blocks ended 0.51 ms after the loop's
// start instead of 0.80, the walk's set-up took 26 us instead of 110 to 500. Whole runs of the old and
// the new crvk taken in turn (15-core machine, quiet), ms per cycle, before / after:
//   PbSO4 sym    1 thread  19.29 / 19.01    8 threads  6.05 / 5.49    15 threads  6.00 / 4.09
//   PbSO4 FCJ    1 thread  22.78 / 22.72    8 threads  5.86 / 5.38    15 threads  6.17 / 5.09
// (in an earlier, noisier round FCJ on 8 and 15 gave 6.69 / 7.16 and 6.73 / 6.81). The benchmark's
// repeats now go round the thread counts; three whole runs after, all 15 cores (ms, s for the big job):
//   PbSO4 sym    18.6  10.2   5.87  4.53  3.98      18.6  12.1  6.18  4.36  3.98      18.6  9.81  6.50  4.90  3.90
//   PbSO4 FCJ    21.0  12.4   7.22  5.65  4.96      21.0  12.1  6.98  5.61  4.64      20.8  11.2  7.05  5.09  4.76
//   P -1 big     1.60  0.880  0.449 0.246 0.147     1.60  0.813 0.458 0.205 0.158     1.55  0.748 0.355 0.233 0.155
//   FCJ over sym on one thread 1.13, 1.13, 1.12; GSAS-II 79.8, 57.8, 62.6 times one thread of crvk.
// This machine's cores are virtual: BM_Machine_Cores gave 7.5 and 13.7 times one core's throughput on
// all 15 in two runs, so the big job's 10 to 11 times on 15 is near what the machine gives (on 8: 7.8).
//
// Then the start-up: the symmetry texts sized by what a phase reads (a block of 256 lines, not 7,680
// blank ones a phase filled and cleared at every start, 31 MB) and the stores from 64 KB on left to
// mapped zero pages, which the reset gives back instead of writing zeros over them. A tiny job
// (tests/intensities/xray_nacl.pcr): 60 to 19 MB resident, 13,100 to 3,000 page faults, 0.1 to 0.03 s.
// One-cycle run in cycles, one thread, the old and the new benchmark taken in turn at load 20 to 60:
//   PbSO4 sym   3.25, 2.79, 3.58 before    1.31, 1.33 after
//   PbSO4 FCJ   4.08, 3.22, 3.61 before    2.15, 2.13 after
// Most of what is left is the final output: the profile file, 6,000 records through the shared
// formatter, about 30 % of a one-cycle run. On 8 threads a two-cycle run took 111 ms before and
// 74 to 78 after (medians of 15). FCJ on 15 threads against 8, runs taken in turn at load 18 to 20
// (median ms a cycle): 14.29 / 14.29 and 12.71 / 12.56 after, 12.21 / 12.37 before: no slower.
//
// Then the final output: the final reflection pass takes each axial peak's values from its nodes at
// all its points at once (the cycle's kernel, values only), the formatter writes F fields without
// printf (parsed formats kept per thread, a store later left out), the profile file's records are
// written field by field, and the complex stores and the symmetry texts' first block are left to zero
// pages. One-cycle run in cycles,
// one thread on one core, the old and the new crvk in turn, medians of 9 to 15 (the shipped example
// as a user runs it, examples/pbso4 with its own settings and NCY 1 / 9; the copies with 2 / 12):
//   examples/pbso4   2.77, 2.77, 2.92 before   1.88, 1.80, 1.96 after   (t(1) 78 to 51 ms)
//   PbSO4 sym        1.53, 1.41 before         1.38, 1.27 after
//   PbSO4 FCJ        2.20, 2.07 before         1.50, 1.41 after
// This benchmark after, at load 8: sym 1.24, FCJ 1.39 on one thread (1.67 / 1.74 on 2, 3.9 / 4.2 on 8,
// where the serial start and end weigh more against a shorter cycle). Of a one-cycle run of the
// shipped example what is left beyond its cycle is mostly the engine state's first pages (about
// 2,200 page faults in making and resetting it, 900 more in the first cycle's work arrays) and the
// final output (profile file 5 %, final reflection pass 6 %).
//
// Then the axial peaks made cheaper without changing a bit: the point kernels leave out the zero
// nodes that pad a block, sum a node to a lane in one sum (no second set of sums to spill), read a
// block of points straight into a vector, and take the Lorentzian terms alone where every node is
// far from the points (the Gaussian terms are below half an ulp there, for eta in [1e-3, 10] within
// 1000 widths); a peak's table built with vector roots, stores and Chebyshev terms instead of
// scalars stored and loaded as vectors, and its condensed weights in vectors; the table search of
// the single-point forms (the final pass reads every point through them) tries the way found last.
// On 1,420 PbSO4-like peaks (136,000 points, S_L = D_L = 0.015), old / new ms: the tables 2.48 /
// 1.53, the profiles with derivatives 4.10 / 3.17, the values 2.08 / 1.85, the single-point form
// 15.7 / 11.9 (the plain pseudo-Voigt at the same points 1.55); profiles and derivatives the same
// bits at S_L = D_L = 0.001 to 0.1, and whole PbSO4 and P 1 runs the same files. The old and the new
// crvk in turn on one core (taskset, quiet spells of a shared machine), s a cycle best / median,
// FCJ over sym in brackets:
//   examples/pbso4 (1 and 9 cycles, 7 rounds)  sym 0.02178 / 0.02205 before, 0.02183 / 0.02206 after
//     S_L = D_L = 0.015    0.02926 / 0.03010 (1.34, 1.37) before    0.02580 / 0.02591 (1.18, 1.17) after
//   the copies here (2 and 12 cycles, 5 rounds)  FCJ over sym 1.14, 1.15 before, 1.02, 0.99 after;
//     this benchmark on one core after: fcj_over_sym 1.03 and 0.99 in two runs
//   a P 1 job (52,001 points, 3,180 reflections; 1 and 3 cycles, 3 rounds, CPU time)
//     sym 1.027 / 1.031 before, 1.050 / 1.072 after; FCJ 1.323 / 1.316 (1.29, 1.28) before,
//     1.252 / 1.279 (1.19, 1.19) after (wall time, noisier: 1.26 before, 1.16 after, best)
// What is left on the example is the tables of some 1,500 peaks a cycle (the point loop's and the
// agreement's, each at its own position) and the eight nodes a point of a narrow peak sums.
//
// Both together, one run each on the quiet 15-core machine (load 3 to 7): this benchmark gives
// fcj_over_sym 0.99, one_cycle_run_in_cycles 1.21 (sym) and 1.58 (FCJ) on one thread, and
// over_fewer_threads 0.89 (sym) and 0.86 (FCJ) on all 15 against 8; the shipped examples/pbso4 as a
// user runs it (NCY 1 and 9, one core, best of 15 in three rounds) 0.044 s for a one-cycle run and
// 0.0242 to 0.0247 s a cycle, 1.8 cycles; with S_L = D_L = 0.015 against none, 0.0259 / 0.0228 s a
// cycle (1.13), and the P 1 job 1.168 / 1.062 s (1.10).
//
// Then the fixed part of a one-cycle run of the shipped examples/pbso4 (NCY 1 against NCY 2, one
// thread, one core by taskset; CPU time of the process, the machine loaded at 45 to 60 by other agents
// and their builds, so every figure here is inflated and moves by 5 to 10 %). Timed inside the run
// (process CPU clock, medians of 5): the start before the engine state 2.3 to 4.4 ms (exec, loader,
// the binary's pages), the state made 2.0 to 2.5, its reset when the control file is read 2.2 to 3.0
// (blank text stores written again, the registry walk), the control file 0.9, the set-up 3.5 to 4.7,
// a cycle 20 to 38 (the shifts and the cycle's listing 3.4 to 5.7 of it), the final output 7.5 to
// 13 (the final reflection pass and the profile file about a third each), the end after the listings
// close about 3 (teardown of the pages; leaving out the destructors gains nothing). The set-up's
// initial Chebyshev background took 1.2 to 1.6 ms of it: 23 cosines a point where the shipped job
// refines 5 coefficients. The cosines of zero coefficients are now left out (the same bits: a zero
// term is only skipped when the sum is not zero). The old and the new crvk in turn, 30 rounds, ms:
//   before   t(1) 42.65 median, 40.79 best   t(2) 64.26 / 62.18   one-cycle run 1.97 / 1.91 cycles
//   after    t(1) 41.49 median, 40.06 best   t(2) 63.51 / 61.29   one-cycle run 1.88 / 1.89 cycles
// Every output file of pbso4, the TOF corundum example, the MnO magnetic fit and the three-phase job
// (two cycles) the same bytes as before at 1 and 4 threads. What is left is spread thin: the final
// output is the largest piece, about a third of the fixed part, itself split between the final
// reflection pass, the profile file's 6,000 records and the listings; no other piece is a sixth.
//
// Then the fixed part again (NCY 1 against NCY 2 of the shipped examples/pbso4, one thread, one core by
// taskset; the machine loaded at 7 to 35 by other agents' builds and tests; the old and the new crvk
// in turn, 30 rounds, ms): the engine state reset before its arrays are made (they come as the reset
// leaves them, so they are neither written again nor their pages given back), the Laue phase codes
// set for the run's patterns only (a 20,000 x 80 table of ones was written at every start), the unique
// reflections found in zero pages sized by the reflection limit (a 480 KB list was written for 771
// reflections), arrays from 16 KB on left to zero pages (calloc wrote zeros over the heap pages of the
// stores between 16 and 64 KB), a fill over texts writing only the elements that differ, the final
// listing's line format parsed once per pass, and the digits of F fields written two at a time. Page
// faults of a one-cycle run 3,969 before, 3,266 after.
//   CPU time, median / best   t(1) 35.16 / 34.52 before, 32.64 / 32.15 after
//                             t(2) 54.43 / 53.97 before, 52.01 / 51.41 after
//   one-cycle run in cycles   1.82 / 1.78 before, 1.69 / 1.67 after (wall time 1.84 / 1.82, 1.72 / 1.70)
// The case's own script (shared/cases/speed-round5/one-cycle-run: its files on the disk, the control
// file's rewrite synced) right after, wall min, wall median, CPU median: t(1) 36.7, 37.8, 35.8 before
// and 34.4, 35.5, 33.2 after; t(2) 55.8, 57.1, 55.1 before and 53.4, 54.9, 52.7 after; a one-cycle run
// 1.96 times one more cycle before and 1.83 after by wall medians (CPU 1.85 and 1.70), 1.38 times the
// mean cycle of a six-cycle run after. Every output file of pbso4 (shipped and one cycle), the TOF
// corundum example, the MnO simulation and fit and the PbSO4 series the same bytes as before at 1 and
// 4 threads. Of the 13 ms of CPU still fixed (timed inside the run at load 7): the start before main
// 2.0 (the loader and the binary's pages), the state's fixed stores 1.1 (some 670 pages, blank texts
// most of them), the control file 1.6 (290 pages of the dynamic arrays' blank texts among them), the
// set-up 2.4 (the data file's reader 1.0), the final reflection pass 2.5, the profile file 2.0, the end
// 0.7; inside the first cycle its work arrays take some 760 page faults more than a later cycle's.
//
// Then a job of three phases (the harness's three-phase job: corundum R -3 c, rutile P 42/m n m and a
// C 2/c silicate of 14 atoms, Cu K-alpha1/2, 52,801 points, 3,336 reflections, 90 parameters, S_L
// 0.008, D_L 0.006), where every peak's terms at a point went to all 90 parameters whatever its phase.
// Now a reflection's point terms go only to the parameters whose stored derivatives are not zero
// (planned once a cycle per reflection: the other phases' own parameters drop out; a zero term is only
// left out while the factors are finite), the runs in vector registers; the items a point reads of a
// reflection are copied together once; a chunk's axial profiles are made in parts of 64 points whose
// entries the points read while in the cache (they were read by point from about 1 MB a chunk stored
// by peak); the phase agreement's point terms are formed once a pattern. The same bytes in every file
// of pbso4, the TOF corundum example, the MnO simulation and fit and the three-phase job (simulation,
// two cycles of the fit) at 1, 4 and 7 threads. A one-cycle run of the job: 14.27 G instructions before,
// 11.94 G after (callgrind). Whole runs on one thread, one core by taskset, the machine loaded by other
// agents (load 20 to 32), s a cycle from runs of 1 and 2 cycles, best of 5 rounds in turn:
//   three-phase job      1.505 before   0.990 after      (without the asymmetry 1.436 / 1.205)
// crvk and GSAS-II in turn on one core (the harness's g2vs.py, crvk 1 and 3 cycles, GSAS-II 1 and 2,
// two rounds in one run): crvk 1.013 s a cycle, GSAS-II 19.48 and 20.72 s, best 20.72 s: 20.4 times
// (12.1 times before); the 25 asked for is not reached. What a cycle spends now (perf, one thread):
// the point step 24 %, the axial profiles 13 %, the planned terms 12 %, the TCH factors 11 % (seven
// divisions a peak and point, kept for the same bits), the phase agreement's walk with its own axial
// values at the shifted positions 19 %.
//
// The phase agreement's walk recomputes the profiles because it runs after the shifts: each peak at its
// position with the new zero and displacement terms, so the point loop's values (at the old position)
// are not its numbers; it already made values alone, no derivatives, and each reflection only over its
// own window. What it spent beyond the axial values was its own loop: the window's points pushed one by
// one onto vectors and each point's terms added through a callback to sums kept in memory. Now the
// points go into buffers sized for the window, straight from the pattern's columns, and the window is
// summed in one loop from locals, the same terms in the same order; the final reflection pass the same
// way. The same bytes in every file of pbso4 (shipped and one cycle), the TOF corundum example, the MnO
// simulation and fit and the three-phase job (simulation, two cycles of the fit with its profile file
// and reflection list) at 1 and 4 threads. The job as the harness's mkjob.py writes it by default
// (2theta 4-154, 60,001 points): the phase agreement 1.12 G instructions a cycle before, 0.39 G after
// besides its axial values; a one-cycle run 14.02 G before, 13.26 G after the walk (13.13 G with the
// final pass's), a two-cycle run 27.65 G / 25.83 G, so 13.63 G / 12.57 G a cycle (callgrind). Whole
// runs on one thread, one core by taskset, the machine loaded by other agents (load 15 to 55), s a
// cycle from runs of 1 and 2 cycles, medians of 9 rounds in turn: 1.276 before, 1.183 after (wall);
// CPU time 1.268 / 1.177. crvk and GSAS-II in turn on one core (g2vs.py, crvk 1 and 3 cycles, GSAS-II 1
// and 2, two rounds on the same 60,001 points): crvk 1.210 s a cycle, GSAS-II 25.25 and 31.58 s, from
// the best runs 25.75 s: 21.3 times; the 25 asked for is still not reached (the point step, the axial
// profiles and the TCH factors remain).
//
// Then the point step of a part of a chunk (64 points) taken peak by peak: each peak's items, stored
// derivatives and axial profiles are read once for all its points there (point by point, every point
// read some 150 peaks' derivatives again from the second-level cache), the window test made for all
// the points before the peak is looked at, and the TCH factors of the peak's points formed eight at a
// time in vector registers (the divisions of the points no longer wait on each other); each point
// still takes its peaks in their order, so the sums are the same; the parts' profiles go into the
// thread's buffer. The same bytes in every file of pbso4, the TOF corundum example, the magnetic
// examples (simulations and fits), the tutorial chain and the harness's three-phase job (with and
// without the asymmetry), neutron P 1 jobs (with and without) and silicon at 1 and 6 threads. The
// three-phase job as the harness's README gives it (mkjob.py tri thmin=8 thmax=140 sl=0.008 dl=0.006,
// 52,801 points), a one-cycle run: 10.37 G instructions before, 7.45 G after (callgrind). crvk and
// GSAS-II in turn on one core of an idle machine (g2vs.py, crvk 1 and 3 cycles, GSAS-II 1 and 2, two
// rounds each): before, crvk 0.907 s a cycle, GSAS-II 18.87 s from the best runs: 20.8 times; after,
// crvk 0.622 s a cycle, GSAS-II 18.82 s: 30.2 times. examples/pbso4 (12 cycles, one thread, best of 5
// whole runs): 0.243 s before, 0.194 s after. A one-cycle run of it beside one more cycle (the case's
// run.sh, idle core, 30 rounds, min wall): t(1) 38.0 ms, t(2) 51.6 ms before (2.8 times one more
// cycle); 35.6 ms and 47.0 ms after (3.1 times): the cycle is cheaper, the 22-24 ms fixed stay (CPU
// timed inside the run: 3.4 ms before the first static initialiser, 2.3 ms to the control file, 2.0
// ms reading it, 2.9 ms of set-up, 5.9 ms of final output, 1 ms of teardown), so the 2 asked for is
// not reached on an idle machine. With the C++ runtime linked into crvk (the loader's start 3.9 M
// cycles before, 0.29 M after) and the parts' derivative rows in the thread's buffer: t(1) 33.0 ms,
// t(2) 44.2 ms (2.9 times one more cycle); the three-phase job 0.615 s a cycle.
//
// Then the first cycle's page faults (each costs some 2.7 us on this machine, 2 us when the pages are
// mapped in one call): a chunk's partial normal equations kept three batches of points of their own
// (32 chunks, 1.5 MB for 40 parameters), now one batch a thread serves the chunks it runs in turn; a
// cycle's atom moves were sized for every atom the limits allow (830 x 65 slots written), now grown
// as atoms move; the large stores whose elements are all written at once (the blank texts, 3 MB of
// them) mapped in one call instead of page by page. Page faults of a one-cycle run of pbso4 2,790
// before, 2,360 after. The same bytes in every file of the examples (simulations and fits), the
// tutorial chain and the harness's three-phase, P 1 and silicon jobs at 1 and 6 threads. The case's
// run.sh, idle core, 30 rounds, min wall, two rounds in turn: t(1) 33.5 and 35.0 ms before, 31.3 and
// 32.9 ms after; t(2) 44.6 and 46.8 ms before, 42.5 and 43.7 ms after: 2.8 and 3.0 times one more
// cycle, against the 2 asked for. Of the 20 ms still fixed: the blank texts of the stores sized by the
// limits (some 790 pages), the loader's relocations (some 170 pages), the final output (5 ms), the
// set-up and the control file (5 ms). The three-phase job beside GSAS-II after it (g2vs.py as above, two
// rounds): crvk 0.628 s a cycle, GSAS-II 19.27 s: 30.7 times. The TOF corundum example (examples/tof)
// cut to one cycle against two, min wall of 20 rounds: 31.5 and 40.2 ms before (3.65 times one more
// cycle), 29.6 and 38.2 ms after (3.47 times).
//
// Then more of a run's fixed part (another machine of the same kind; the case's run.sh, idle core, 30
// rounds, min wall, before and after in one sitting): the last run's state left to the process's end
// instead of taken down array by array; the unique reflections as a list of their own, not through a
// scratch array of the limit's size filled twice; a peak's sums of the final pass in a loop of their own;
// the profile file's lines written as they are made; xraylib loaded at its first call (0.4 ms of every
// run before); the reflections' trailing texts (1.2 MB) and the intensity-file names (656 KB) made only
// by the runs that give them; the symmetry texts from 16 lines a phase (64). Files byte-identical to the
// binary before at 1 and 6 threads (the examples as their READMEs run them, the tutorial chain, the
// series). In four sittings t(1) 30.3 to 32.0 ms before, 26.6 to 27.3 ms after; t(2) 40.9 to 43.3 and
// 37.2 to 38.2 ms: 2.6 to 3.2 times one more cycle before, 2.4 to 2.55 times after, against the 2 asked
// for; t(6) 99.9 and 95.0 ms, so t(1) is 2.0 times the mean cycle. The same run without its output files
// (Pcr, Ioc, Prf and Ls2 0): 26.3 and 22.2 ms. The TOF corundum example, one cycle against two, 20
// rounds: 27.5 and 35.5 ms before (3.46 times), 24.0 and 32.0 ms after (3.02 times). Of what is still
// fixed: the final pass over the reflections (the observed intensities, some 2.5 ms, half of it the axial
// profiles again), the profile file (1.5 ms), the blank texts still sized by the limits (the mode names,
// the restraint labels: 1 MB), the data file's fields (1 ms), the output files cut and the control file
// written safely (the previous run's files dropped, 1.5 ms, the same when removed first; the fsync 1 ms),
// the loader and the process (2 ms).
//
// Then the fixed part once more (the same machine, another day: its speed moved by a tenth between
// sittings, so before and after always in turn). The final output's result files (profile, reflection,
// Fourier and simulation files) written over in place and cut at their close, so that the old file's pages
// and blocks are used again (-1.3 ms; on this disk, mounted with discard, cutting a file waits for the
// discard of its blocks); the profile file's fields appended to their line and its lines written a block at
// a time; F fields of short mantissas rounded in 64 bits; a prepared format of numeric fields read without
// the format walk (the data file); the restraint labels, the mode names, the phase commands, the
// instruction lines and the profile-intensity file names (some 850 KB of blank texts) made by their first
// write (-1.6 and -0.3 ms); crvk's relative relocations packed and the bond-valence rows without pointers
// (106 KB fewer pages copied at the start). The fsync of the control file's safe rewrite moved to a thread
// of its own while the rest of the output is made gave nothing (left out). Files byte-identical to the
// binary before (the examples as their READMEs run them, the tutorial chain, the series: 353 files at 1 and
// 6 threads). NCY 1 against NCY 2 of examples/pbso4 in turn with the binary before (60 rounds, one core,
// one thread), two sittings:
//   before  t(1) 28.40 / 26.86 ms  t(2) 40.43 / 36.84 ms  2.36 / 2.69 times one more cycle (min wall)
//   after   t(1) 25.92 / 24.24 ms  t(2) 37.30 / 35.34 ms  2.28 / 2.18 times (medians 2.58 / 2.57 before,
//           2.28 / 2.18 after); without output files 23.80 / 22.16 ms before, 22.89 / 21.00 ms after.
// So a one-cycle run is 2.2 to 2.3 times one more cycle, against the 2 asked for. The TOF corundum example,
// one cycle against two, 20 rounds: 25.00 and 32.77 ms before (3.22 times), 22.95 and 30.82 ms after (2.92
// times). Phases of the one-cycle run after (min of 40 rounds): 2.4 ms to main (1.4 of them the harness's
// Python and taskset), 0.7 to the run, 1.7 reading the control file, 2.1 set-up, 12.3 the cycle, 2.2 the
// final pass, 1.2 the profile file, 0.8 the control file's rewrite, 0.6 exit. What is left is spread thin:
// the page faults of the stores sized by the limits (some 1,290 a run), 113 mappings and 54 page releases
// of those stores, the final pass's profiles, the reset, the space group, the loader's remaining 315 KB of
// relocated tables.
//
// Then the page faults themselves (a first touch costs 2.5 to 4 us on this virtual machine, a large page
// of 2 MB some 145 us, and the exit takes down each touched page again, 0.5 us): crvk grows its heap
// once from a 2 MB boundary and advises that part for large pages, and the C library keeps what is freed
// for reuse (its largest mapping threshold from the start): 1,240 page faults of a one-cycle run become
// 640, and the cycles' own work arrays sit on large pages too. The settings and Wyckoff rows held as
// fixed-width texts (174 KB fewer pages for the loader to copy); the data file's whole fields read
// without making their text (0.54 to 0.15 ms); the start background's cosine series walking only its
// nonzero terms; F fields laid out in place (the pattern writers' own road folded into it); the space
// group's first lookup without copies of the tables' symbols. Files byte-identical to the binary before
// (the examples as their READMEs run them, the tutorial chain, the series, at 1 and 6 threads). NCY 1
// against NCY 2 of examples/pbso4 in turn with the binary before (60 rounds, one core, one thread), two
// sittings:
//   before  t(1) 26.13 / 27.95 ms  t(2) 37.63 / 40.20 ms  2.27 / 2.28 times one more cycle
//   after   t(1) 23.29 / 25.06 ms  t(2) 34.85 / 37.05 ms  2.01 / 2.09 times
// (medians 2.39 / 2.58 before, 2.08 / 2.15 after).
// One more cycle 11.5 / 12.3 ms before, 11.6 / 12.0 ms after (in a third sitting 12.0 and 11.0: the
// cycle's own arrays on large pages); the 2 asked for, with a margin, is not reached. Without output
// files 22.56 / 24.54 ms before, 19.80 / 21.58 ms after. The TOF corundum example, one cycle against two,
// 20 rounds: 26.37 and 34.91 ms before (3.09 times), 23.27 and 31.68 ms after (2.77 times). The three-phase
// job: 0.871 to 0.859 s a cycle on one thread, 0.123 to 0.114 s on 8. Phases of the one-cycle run after
// (min of 40 rounds): 2.3 ms to main, 0.6 to the run, 1.7 reading the control file, 1.6 set-up, 11.5 the
// cycle, 2.2 the final pass, 1.3 the profile file, 1.0 the control file's rewrite (fsync 0.5, the rename
// over the old file 0.25 on this disk), 0.5 exit. The resident set of the run 12.0 to 14.3 MB.
//
// Then the final output once more (another sitting; the case's run.sh, one idle core, 30 rounds, before
// and after in turn, three sittings). The final pass took each peak's axial profile again although the
// last cycle's agreement walk had just made it at the same place from the same points: that walk now
// keeps them (for patterns of up to 2 M window points; the three-phase job's 5 M would cost their first
// touch), with the peak's position, width, shape, asymmetry, points and abscissae, and the pass takes a
// peak's only when all of them are bit for bit its own (the shares of the pass 1.64 to 0.69 ms). F fields
// 27 to 20 ns (the decimals two at a time, the rounding without a branch) and every FORMAT's I and F
// fields written straight into their record; the viewer, structure CIF and TOF resolution files written
// over in place as the other result files (their open waited 0.2 ms each for the old blocks); a data
// file's count fields checked without a set search a character. Files byte-identical to the binary
// before (the examples as their READMEs run them, the tutorial chain, the series, at 1 and 6 threads;
// the three-phase job at 1 and 8). Min / median wall, ms:
//   before  t(1) 22.8 / 23.9  22.5 / 24.2  22.6 / 23.7   t(2) 34.5 / 35.2  33.8 / 35.7  34.3 / 35.3
//   after   t(1) 20.6 / 21.8  21.0 / 23.1  20.7 / 21.7   t(2) 32.0 / 33.0  32.1 / 34.0  32.2 / 33.0
// so a one-cycle run is 1.95, 1.99, 1.93 times one more cycle before (medians 2.12, 2.10, 2.04) and
// 1.81, 1.89, 1.80 after (medians 1.95, 2.12, 1.92), 1.50 to 1.52 times the mean cycle of a six-cycle
// run. The final pass is a fixed cost of both runs, so one more cycle stays 11.1 to 11.6 ms. Without
// output files 18.1 to 18.2 ms (19.8 to 20.1 before). The three-phase job keeps nothing (one cycle
// 0.89 to 0.96 s before, 0.89 to 0.91 s after, one thread; its cycles as before). Phases of the one-cycle run
// after (min of 30): 2.1 ms to main (1.4 of them the harness's Python and taskset), 0.5 to the run, 0.5
// the listings' opening (their old blocks waited for), 0.9 reading the control file, 1.4 set-up, 9.4
// the cycle and 1.8 its agreement walk, 0.7 the final pass's shares and 0.4 its lines, 1.0 the profile
// file, 0.7 the control file's rewrite (its fsync and the rename over the old file), 0.5 exit.
//
// Then the kernel's part of the fixed cost (the same machine, another sitting; the case's run.sh, one idle
// core, 30 rounds, before and after in turn, three sittings). A file written anew (the listing, the
// summary) was emptied at its open: on ext4 a file emptied to nothing is written out at its close, and
// emptying it at the next run then waits to free those blocks (0.5 ms a file); now it keeps its old
// content until its first bytes go out and is then cut to its first byte, which those bytes replace (a
// flush or a close before any byte empties it). The control file's safe rewrite is written beside the
// target when its text is made, its fsync on a thread of its own while the run writes its last files, the
// rename at the end (on one core the thread is given the core at once: without that it waited for the
// caller's time slice, which is why the same idea gave nothing before). The engine's stores are cut from
// 64 MB reservations of address space (103 mappings became 14), the reset gives their pages back in one
// call (55 calls became 2), and the stores whose elements are all written at once come from the heap's
// large pages. The atom tables (values, codewords, numbers: 830 atoms by 64 slots) are stored atom by
// atom, so the walks of the codes over a job's few atoms touch a few pages instead of the 156 of their
// columns. Page faults of a one-cycle run 700 before, 477 after. Files byte-identical to the binary
// before (the examples as their READMEs run them, the tutorial chain, the series, at 1 and 6 threads;
// the three-phase job at 1 and 8). Min / median wall, ms:
//   before  t(1) 21.8 / 22.9  22.2 / 22.9  21.3 / 22.1   t(2) 33.4 / 34.4  33.6 / 34.4  32.3 / 33.6
//   after   t(1) 19.9 / 20.8  19.3 / 20.3  19.9 / 20.4   t(2) 31.0 / 32.3  30.4 / 31.6  30.5 / 31.9
// so a one-cycle run is 1.88, 1.95, 1.94 times one more cycle before (medians 1.99, 1.99, 1.92) and
// 1.79, 1.74, 1.88 after (medians 1.81, 1.80, 1.77); by CPU time 1.83, 1.81, 1.76 before and 1.75, 1.72,
// 1.70 after; 1.42 to 1.46 times the mean cycle of a six-cycle run after. Without output files 17.1 to
// 17.9 ms (18.4 to 19.5 before). The three-phase job's cycle as before (0.82 to 0.86 s on one thread).
// Phases of the one-cycle run after (min of 20, timed inside the run): 0.24 ms to the run, 0.24 its
// start, 0.69 reading the control file, 1.45 set-up (the data file 0.39, the start background 0.22, the
// phases 0.58), 11.3 the cycle with its agreement walk, 0.47 the control file's text and its staging,
// 0.62 the final pass's shares and 0.41 its lines, 1.0 the profile file, 0.26 the rename of the control
// file; besides, about 1.4 ms of the harness's Python and taskset and 1 ms of the start (the loader and
// the binary's pages: some 180 faults).
//
// Then the axial-divergence weight: the nodes near 2theta0 had been cut (no weight where cos^2 delta -
// cos^2 2theta0 <= 1e-5, where the FCJ weight has its integrable singularity). Now the range runs in
// panels of two thirds of a width, split at the inflection, eight Gauss-Legendre nodes each in the
// variable v of delta = 2theta0 - range v^2 (four for a range below a twelfth of a width), the node
// motion and the quadrature weights carried into the ratio derivatives; no fine rule condensed to
// Chebyshev panels any more. BM_Axial_Example times the shipped examples/pbso4 with S_L = D_L = 0.03, as
// shipped (0.001) and with none, in turn on one thread. The old and the new crvk in turn, CPU s a
// cycle from runs of 1 and 9 cycles, best of 10 rounds, one core by taskset (load 41 to 49):
//   before   none 10.74 ms   0.03 16.14 ms (1.50x)   shipped 11.04 ms
//   after    none 10.56 ms   0.03 12.87 ms (1.22x)   shipped 10.65 ms
// (an earlier pair of rounds with the eight-node panels everywhere: 1.25x, the shipped job 7 % slower,
// which the four-node panels of tiny ranges took back). The profile against the uncut FCJ integral of
// mpmath: within 1.4e-7 of the peak in double, as against 5 to 39 % of it with the cut.
//
// Then the result files written to a private temporary each and put in place together at the end of the
// run (the old ones removed first, then the new ones renamed), in place of a file written over in place
// or kept until its first bytes: what that safety costs. examples/pbso4 as it ships (crvk pbso4 after a
// complete run, which converges in a few cycles) and the same job with one cycle; the binary of the branch
// point and this one in turn, one core (taskset), on a loaded machine (load average 25 to 50 on 15
// cores, so the wall times scatter). Median / min, ms, two sittings (30 and 40 rounds):
//   full run   before  wall 43.5 / 27.7  CPU 27.1 / 25.6    after  wall 45.2 / 31.2  CPU 27.8 / 24.2
//              before  wall 25.6 / 23.1  CPU 24.3 / 22.2    after  wall 27.9 / 24.1  CPU 26.4 / 23.4
//   one cycle  before  wall 36.5 / 24.2  CPU 23.0 / 20.3    after  wall 35.9 / 28.9  CPU 23.0 / 21.2
//              before  wall 21.6 / 19.4  CPU 20.4 / 18.6    after  wall 22.8 / 20.4  CPU 21.6 / 19.4
// In the quieter sitting about 1 ms a run at the minimum (4 to 5 %), 1.2 to 2.3 ms at the median: over
// the 2 % aimed at. It goes to the kernel: each run makes five new inodes (mkstemp, O_EXCL) and frees
// the five old ones with their blocks, where writing over in place reused them; the syscalls themselves
// (strace -c) take about 0.5 ms more, most of it the creations, the unlinks and the renames, and 23 more
// stat calls (the checks of each output path). Left as it is: correctness first. What could take it
// back: keeping the displaced old file as the next run's temporary (written over, cut at its end), at
// the price of a hidden file beside each result between runs. The lock file is written over at a fixed
// width, never emptied (emptying freed its block: 0.4 ms). No fsync for the result files (a stop of the
// program, not of the machine, is what they are safe against); the control file keeps its fsync.
//
// Then the same cost against a twin in one run (BM_Result_Discipline): crvk_in_place_twin is crvk built
// from the same objects and link options, with its own copy of the writers compiled so that every file
// written anew goes straight over its target (written from its start, cut at its end), with no
// temporary, result set or job lock, as before that discipline; the control file's fsynced rewrite, older, is in both. Each in a
// folder of its own over its previous run's files, the two in turn, 40 and 60 rounds, one thread, one
// core (taskset -c 12) of a loaded machine (load 6 to 10 on 15 cores). The full run is the shipped job
// from its start: it converges at cycle 12, timed as 12 cycles with Eps 0; the "full run" above, a rerun
// after a complete one, converges at its first cycle and is the one-cycle run here. Safe over direct,
// the median of each round's pair [its quartiles], seven sittings (the first four of 40 rounds):
//   full run (116 to 132 ms)   1.005 [0.999 1.013]  1.008 [1.000 1.013]  0.999 [0.990 1.004]
//                              1.001 [0.986 1.010]  1.003 [0.995 1.010]  1.003 [0.995 1.011]
//                              0.999 [0.991 1.004]
//   one cycle (16 to 17 ms)    1.029 [1.018 1.040]  1.039 [0.995 1.058]  0.984 [0.976 0.992]
//                              1.042 [1.007 1.087]  1.010 [0.991 1.020]  0.996 [0.984 1.008]
//                              0.999 [0.984 1.006]
// The full run's ratio of the minima 0.981 to 1.014, of the median CPU times 0.986 to 1.007: the
// discipline costs at most 1 % of a full run, inside the noise of the machine, against the 2 % aimed at.
// Where the rest goes (strace -c and perf of 60 one-cycle runs of each): no fsync of any result file and
// no folder fsync (the control file's one fsync, on its thread, is in both); the lock file opened, locked
// and written over in place, under 40 us as strace counts; the 11 more stat calls and 4 more mode changes
// of the temporaries under 50 us. The cost is the four more new inodes a run makes where the twin writes
// into the old ones: their creation (__ext4_new_inode 2.3 % of the samples against 0.24 %), the writes
// into new page-cache pages (1.9 % against 0.7 %) and the old inodes freed at their unlink (0.8 % against
// 0.4 %), 0.7 ms a run in that sitting. On this disk (ext4 without a journal) making an inode skips every
// inode of its group deleted in the last minute, reading its inode block: what a creation costs moves
// with what every program on the machine deleted (tens of us), which is why the one-cycle figure swings
// between sittings. Tried and left out: the displaced old file kept as a hidden spare beside its result
// and renamed into the next run's temporary (written over, cut at its end; the spare claimed by an
// exclusive rename, checked as the owner's regular file of one link). It takes the one-cycle cost to
// nothing (0.96 to 0.97 of the twin in three sittings, the full run 0.995 to 0.999), at the price of a
// hidden second copy of every result between runs (twice the disk the results take) and of hidden files
// that the tests and crvk's page promise are not there; the full run does not need it.
//
// Then the two ratios again once the round's mends were in (the axial-divergence weight integrated, the su's
// covariance and chi-square, the zero-variance fill, the result files put in place at the end): the tree
// before them (the branch point of the round) and after, with the jobs now fixed in bench/data. Three
// phases beside GSAS-II, crvk and the peer in turn on one core (the harness's g2vs.py: crvk 1 and 3 cycles,
// GSAS-II 1 and 2 from one untimed start; two rounds a sitting; load 5 to 10 on the other cores):
//   after    crvk t(1) 0.719 / 0.637 s, t(3) 1.755 / 1.623 s: 0.493 s a cycle; GSAS-II t(1) 32.04 / 32.93 s,
//            t(2) 47.16 / 47.71 s: 15.12 s; 30.7x (29.2x and 30.0x by round)
//   before   crvk t(1) 0.584 / 0.555 s, t(3) 1.477 / 1.503 s: 0.461 s a cycle; GSAS-II t(1) 35.15 / 35.32 s,
//            t(2) 46.65 / 49.78 s: 11.49 s (14.47 s in its second round); 24.9x
//   BM_Three_Phase_GSASII after, another sitting: crvk 0.529 s, GSAS-II 13.98 s, 26.4x.
//   after, two more sittings (the machine busy, then quiet; load 17 falling to 3): on core 13, four rounds,
//            crvk 0.588 0.509 0.520 0.440 s and GSAS-II 12.52 12.99 10.20 10.56 s by round, best 0.440 /
//            10.20 s, 23.2x; on core 14 at the same time, three rounds, crvk 0.512 0.494 0.510 s, GSAS-II
//            12.88 13.39 10.60 s, best 0.507 / 10.72 s, 21.1x; and one sitting at load 17 to 35: crvk
//            0.516 / 0.546 s, GSAS-II 17.39 / 10.95 s, best 0.546 / 10.95 s, 20.0x.
// So the 25 asked for is met in some sittings and not in others: the figure follows the peer's cycle,
// which is one more cycle of a 32-35 s run and moves from 10.2 to 17.4 s between rounds (shorter on a quiet
// machine: its arrays work from memory, while crvk's cycle, 0.44 to 0.59 s, moves less); from the best runs
// of each side over all the sittings after (crvk t(1) 0.551, t(3) 1.431 s: 0.440 s; GSAS-II t(1) 31.91, t(2)
// 42.85 s: 10.95 s) it is 24.9x. What the round added to crvk's cycle (callgrind, one thread, runs of 1 and 3
// cycles): 6.96 G instructions before, 7.28 G after (+4.6 %), most of it in the axial profiles (their making
// +0.20 G, their values +0.10 G, the cut rule's angle integral -0.07 G); a one-cycle run 7.33 / 7.71 G.
// Taking that back means fewer or cheaper nodes in the integrated weight's panels; the rest of the cycle is
// as before (the point step, the axial profiles and the TCH factors remain the bulk).
// The TOF job with the Lorentzian against its twin (bench/data/tof_lorentzian), one thread, one core, runs
// of 1 and 3 cycles, wall s a cycle, Lorentzian / twin = ratio, best of the rounds and (medians):
//   after    1.086 / 0.831 = 1.31 (1.26)   1.066 / 0.795 = 1.34 (1.28)   0.993 / 0.726 = 1.37 (1.34)
//            0.958 / 0.755 = 1.27 (1.33)   1.072 / 0.763 = 1.41 (1.29)   BM_Tof_Lorentzian_Twin 1.24 (1.29)
//   before   1.062 / 0.747 = 1.42 (1.28)   1.075 / 0.813 = 1.32 (1.21)   1.083 / 0.840 = 1.29 (1.27)
// (3 to 8 rounds a sitting, the two trees in turn in the last three; load 5 to 19 on the other cores). By
// callgrind a cycle is 13.897 G instructions with the Lorentzian and 10.564 G without, before and after alike
// (to 1e-5): 1.316 both, so the round added nothing to either job and the ratio sits on its limit as it did;
// what the Lorentzian adds is mostly the exponential integral (2.87 G of the 3.33 G, 12.2 M calls a cycle at
// about 235 instructions each), then the shape's Lorentzian terms and the two more parameters' rows. A
// cheaper common path (the argument checks of each shape call, 57 instructions, 3 % of either cycle) would
// raise the ratio, not lower it.
// Then the grids' sums of the exponential integral four lanes wide on AVX2 machines (each cell's four
// coefficients kept as c0 c2 | c1 c3, so that one 4-lane product forms both inner sums, the same roundings
// lane by lane) and the shapes' two (or four) points a call through one dispatched function: every output
// of this job, its twin and examples/tof the same to the bit. By callgrind (one thread, runs of 1 and 3
// cycles, a cycle = their difference / 2): Lorentzian 15.949 / 43.743 G before, 15.680 / 42.912 G after,
// 13.897 G to 13.616 G a cycle; twin 12.515 / 33.643 G before, 12.556 / 33.743 G after, 10.564 G to
// 10.594 G a cycle (the shape's code for the twin moved, 5 instructions a call): 1.316 to 1.285. The
// exponential integral takes 145 instructions a point (179 before); of that the grid sum proper is about
// 100 and the rest the choice of grid, the cell and the powers of d, so what is left for it to give is
// small: the 2.8 G that the Lorentzian still adds is mostly its 12.2 M points' sums themselves (1.76 G),
// then the shape's Lorentzian terms and the two more parameters' rows. Two points' whole sums side by
// side (lanes p and q, a point with fewer terms starting from zero blocks) gave the same values but cost
// more (16.02 G for the one-cycle run): the gathering of two cells' coefficients and the choice of grid
// per lane outweighed the halved products. Wall s a cycle on core 13, the two builds in turn, 5 rounds
// (load 16 to 21 on the other cores), best (medians): before 1.036 / 0.787 = 1.32 (1.27), after
// 1.014 / 0.833 = 1.22 (1.27); per round before 1.26 1.28 1.27 1.34 1.25, after 1.34 1.30 1.29 1.21 1.24.
// BM_Tof_Lorentzian_Twin after, three sittings on core 13: 1.30 (1.27), 1.23 (1.26), 1.30 (1.26).
//
// Then the three-phase cycle made cheaper with the same numbers (every output file of the job, with its
// .prf, and of examples/pbso4 the same to the bit, on one thread and on four): the batch flush takes a
// peak's single parameters (cell, widths, asymmetry) parameter by parameter over its points, the products
// eight points at a time, and reads the batch's items once, not after every store into a row; the axial
// kernels fold a block's extent and finiteness in its vector and write a whole block without a test a
// point; a TCH point makes the peak's items only where they are read. By callgrind (one thread, runs of 1
// and 3 cycles) a cycle is 7.282 G instructions before and 6.257 G after (-14.1 %; a one-cycle run 7.707 /
// 6.621 G): the batch flush 2.156 -> 1.678 G, the axial profiles 1.230 -> 1.108 G, their values 0.770 ->
// 0.533 G, Profile_Part_CW 1.442 -> 1.249 G. crvk alone on core 14, the two trees in turn, runs of 1 and 3
// cycles, s a cycle by round, best of the rounds (three sittings, load 22 to 65, then 6 to 15):
//   before   0.484 0.513 0.483 0.482, best 0.482;   0.492 0.601 0.504 0.538 0.516 0.573, best 0.515;
//            0.467 0.510 0.475 0.497 0.493, best 0.493
//   after    0.455 0.424 0.429 0.430, best 0.426;   0.460 0.463 0.455 0.460 0.461 0.452, best 0.460;
//            0.445 0.448 0.441 0.441 0.464, best 0.441
// so 0.88 to 0.90 of the cycle before. BM_Three_Phase_GSASII after, one sitting on core 14 (load 13 to
// 22): crvk 0.481 s, GSAS-II 8.90 s, 18.5x: the peer's cycle shorter than in any sitting before (10.2 to
// 17.4 s), and crvk's runs slower than alone on the core a few minutes later; at this peer's pace the 25
// asks for 0.36 s a cycle, which these mends do not reach (the remaining bulk: the flush's runs of
// intensity rows, the axial kernels' node terms, the point step).
//
// Then the three-phase cycle and the unequal axial ratios once more with the same numbers (every output
// of the three-phase job, examples/pbso4, examples/tof, the TOF twins and the PbSO4 ratio copies the same
// to the bit on 1 and 3-4 threads): a part's axial TCH peaks through one short path into the batch, the
// phase walk's window points eight at a time, a chunk's axial ranges from each reflection's ends, the
// axial lane sums started from their first node (a peak of two weight segments has 12 nodes, more than a
// block). By callgrind (one thread, runs of 1 and 3 cycles) a three-phase cycle is 6.252 G instructions
// before and 5.427 G after (Profile_Part_CW 1.250 -> 0.834, Window_Points 0.293 -> 0.120, the axial
// ranges 0.300 -> 0.064). CPU s a cycle, one core, the two trees in turn, 4 rounds at load 30 to 50:
// 0.637 -> 0.573. BM_Three_Phase_GSASII in that sitting: crvk 0.583 s, GSAS-II 16.8 s, 28.8x (another:
// crvk 0.616 s, GSAS-II 19.2 s, 31.2x; the 50x
// asked is not reached). examples/pbso4, CPU s a cycle over the job without asymmetry (13.9-14.1 ms),
// best of 5 rounds in turn, before -> after: 0.03/0.03 1.066 -> 0.999, 0.02/0.03 1.217 -> 1.128,
// 0.025/0.035 1.275 -> 1.173, 0.03/0.015 1.197 -> 1.108; BM_Axial_Example after by CPU 1.01, 1.13, 1.18,
// 1.11 (by wall, noisier here: 0.92, 1.23, 1.26, 1.10). PbSO4 beside GSAS-II: crvk 13.5 ms, the peer 1.23 s,
// 91x. The 812-parameter job (BM_P1_200_Atoms, new): 0.81-0.95 s a cycle on one thread; its Gauss-Jordan
// inversion (2.4 of 9.7 G instructions, serial) now sweeps its rows on the run's threads (the same bits):
// 7 threads 0.84 -> 0.60 s a cycle; the speed-up stays low (1.3-1.5x at this load): every chunk of about
// 26 points resets and adds a 812 x 812 partial matrix.
//
// Then the three-phase cycle by another summation order (bits change; every refined value of the
// examples, the three-phase job and the TOF twins within 0.0022 su and every su within 4e-5 of the tree
// before, the same files on 1 and 4 threads): a CW part's point rows as small dense products of the
// peaks' coefficients (w f(role) by peak and point) with their stored derivatives, FMA on AVX2 (the long
// intensity runs 6 points x 16 parameters, the single parameters 4 x 16) in place of an axpy per peak
// and point and scattered single-parameter adds; the rank update with FMA; the axial kernels in FMA
// with one reciprocal and one exponential a node; the phase walk's runs of points read in place and
// summed in eight lanes; each point's reflection range filled once. By callgrind (one thread, runs of 1
// and 3 cycles) a cycle is 5.427 G instructions before and 2.629 G after (the batch flush 1.679 -> 0.248,
// Profile_Part_CW 0.834 -> 0.092, the axial profiles 1.105 -> 0.833 and values 0.528 -> 0.373, the rank
// update 0.250 -> 0.078, the reflection ordering 0.070 -> 0.005). CPU s a cycle, one core, the two trees
// in turn, best of 4 rounds: 0.570 -> 0.285. BM_Three_Phase_GSASII after, two sittings on core 14: crvk
// 0.296 s, GSAS-II 18.52 s, 62.6x; crvk 0.287 s, GSAS-II 18.74 s, 65.2x (before, the same day: crvk
// 0.585 s, GSAS-II 18.43 s, 31.5x). The same sitting: PbSO4 with asymmetry crvk 8.85 ms, GSAS-II 1.138 s,
// 129x (before 13.3 ms, 86x); the big P -1 job 0.695 s a cycle on 1 thread, 0.093 s on 8, 7.4x (before
// 0.879 / 0.116 s, 7.6x); the 812-parameter P 1 job 0.615 s on 1 thread, 0.152 s on 8 (4.1x; before
// 0.81-0.95 s and 1.3-1.5x).
//
// Then where a cycle goes against the multiply-add limit, by callgrind (one thread, (run of 3 cycles - run
// of 1) / 2). The three-phase job: 2.638 G instructions a cycle. Its normal matrix through per-point rows
// is 52,801 x 90^2 / 2 = 2.1e8 multiply-adds (2.7e7 eight-wide FMAs, about 10 ms of one core); the rank
// update takes 78 M instructions (3 %), so forming the matrix from reflection overlaps (2e7) could give
// back at most that. The rest: the axial-divergence profiles with their derivatives 833 M (32 %) and their
// values at the shifted positions for the phase agreement 373 M (14 %), making the point rows from the
// peaks (batch flush 248 M, the part's products 157 + 34 M, the profiles stretched into the batch 131 M,
// the peak points 58 M, the part's finish 46 + 18 M: 26 %), the structure factors 102 M (4 %), the point
// loop's own work 160 M (6 %), memset 66 M (2.5 %, spread over a few thousand resets). PbSO4 with the
// asymmetry (bench/data/pbso4, Pcr 0): 83.0 M a cycle, the axial profiles 10.3 + 5.7 M, the structure
// factors 6.3 M, the Chebyshev background's cosines 5.6 M (23 terms a point, 6 refined). The TOF job with
// the Lorentzian (bench/data/tof_lorentzian): 12.43 G, of which the point step's loop over all 60
// parameters of every reflection at every point, a stored derivative times its role's factor, 5.78 G
// (46 %), the back-to-back exponential shapes 2.51 G and their exponentials and erfc 2.7 G.
// So the steps taken, each with the same bits in every output (the three-phase job, examples/pbso4,
// examples/tof, the PbSO4 copies, both TOF twins, on 1 and 4 threads): the point loop's axial profiles
// without the derivatives by S_L and D_L where no parameter of the phase takes them (four of a node's
// eight sums; none of these jobs refines S_L or D_L); the TOF role terms eight parameters at a time (two
// permutes for the factors, multiply then add, as the plain loop); the background's cosines only for the
// refined terms and the nonzero coefficients. Instructions a cycle before -> after: three-phase 2.638 ->
// 2.442 G (axial profiles 833 -> 630 M); PbSO4 83.0 -> 78.0 M; TOF Lorentzian 12.43 -> 10.23 G (the step
// 5.78 -> 2.78 + 0.80 G). CPU s a cycle, one core, the two builds in turn (load 30 to 50, so inflated):
// three-phase 0.239 -> 0.220, PbSO4 7.34 -> 7.08 ms, TOF Lorentzian 1.090 -> 0.960, its twin 0.901 ->
// 0.781 (Lorentzian over twin 1.21 -> 1.23). Beside the peer (bench/gsas2_ratio.py, CPU time, best of three
// sittings of the peer, the two builds in turn beside the same sittings):
//   three-phase   GSAS-II 15.13 15.23 16.26 s a cycle by sitting; crvk 0.2398 s before, 0.2142 s after:
//                 63.1x -> 70.6x (an earlier sitting of the build before alone: 0.2277 s, GSAS-II 15.13 s, 66.5x)
//   PbSO4 (FCJ)   GSAS-II 0.975 0.880 1.019 s; crvk 7.30 ms before, 7.52 ms after: 120.5x -> 116.9x (the
//                 difference is the noise of 15 ms runs at load 35; by instructions the cycle is 6 % shorter)
// (load 30 to 40 on the 15 cores throughout).
// The 100x asked for the three-phase job needs the cycle near 0.15 s at this peer's pace: the axial
// profile evaluation (now 1.0 G of 2.44 G) and the rows made from it are what is left to take.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"
#include "scratch_folder.hpp"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path Data = fs::path(TESSERA_SOURCE_DIR) / "bench" / "data";

int All_Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return 1;
}

// Seconds of one crvk run of `stem` in `dir` on `threads` threads (negative when it failed); the CPU
// seconds of the run in cpu when given; prog another build of crvk.
double Run_Crvk(const fs::path& dir, const std::string& stem, int threads, double* cpu = nullptr,
                std::string prog = CRVK_PROGRAM) {
    std::vector<char*> argv{prog.data(), const_cast<char*>(stem.c_str()), nullptr};
    std::vector<std::string> env_text{"CRVK_THREADS=" + std::to_string(threads)};
    for (char** e = environ; e && *e; ++e)
        if (std::string(*e).rfind("CRVK_THREADS=", 0) != 0) env_text.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    rusage use {};
    if (wait4(pid, &status, 0, &use) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    if (cpu) *cpu = seconds(use.ru_utime) + seconds(use.ru_stime);
    return wall;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The control file `text` with the cycle count on the line after "!NCY" set to ncy.
std::string With_Cycles(const std::string& text, int ncy) {
    const auto at = text.find("!NCY");
    const auto line = text.find('\n', at) + 1;
    const auto end = text.find('\n', line);
    const std::string rest = text.substr(line, end - line);
    const auto first_end = rest.find(' ', rest.find_first_not_of(' '));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", ncy);
    return text.substr(0, line) + buf + rest.substr(first_end) + text.substr(end);
}

struct Job {
    std::string name;
    fs::path dir;
    std::string stem;  // the control file stem in dir
    std::string text;  // its control file
    int n1, n2, repeats;
};

// Seconds per cycle of the job on each of `counts` threads: the best of the repeats of each run
// length. The repeats go round the thread counts, so that a slow spell of a shared machine falls on
// all of them alike instead of on the one being timed (negative when a run failed).
// The best time of a whole run of n1 cycles per thread count, kept for the start-up figure.
std::map<const Job*, std::map<int, double>> Short_Run_Seconds;

std::map<int, double> Cycle_Seconds(const Job& j, const std::vector<int>& counts) {
    std::map<int, std::array<double, 2>> best;
    const int n[2] = {j.n1, j.n2};
    for (int r = 0; r < j.repeats; ++r)
        for (const int threads : counts)
            for (int k = 0; k < 2; ++k) {
                std::ofstream(j.dir / (j.stem + ".pcr")) << With_Cycles(j.text, n[k]);
                const double t = Run_Crvk(j.dir, j.stem, threads);
                if (t < 0) return {{threads, -1.0}};
                auto& b = best.try_emplace(threads, std::array<double, 2>{1e30, 1e30}).first->second;
                b[std::size_t(k)] = std::min(b[std::size_t(k)], t);
            }
    std::map<int, double> per_cycle;
    for (const auto& [threads, b] : best) {
        per_cycle[threads] = (b[1] - b[0]) / double(j.n2 - j.n1);
        Short_Run_Seconds[&j][threads] = b[0];
    }
    return per_cycle;
}

// The thread counts the benchmarks time: 1, 2, 4, 8 and all cores.
std::vector<int> Thread_Counts() {
    const int all = All_Cores();
    std::vector<int> counts{1, 2, 4, 8};
    if (all != 1 && all != 2 && all != 4 && all != 8) counts.push_back(all);
    return counts;
}

tessera_bench::Scratch_Folder& Scratch() {
    static tessera_bench::Scratch_Folder f{tessera_bench::Scratch_Path("refine_threads_bench")};
    return f;
}

Job PbSO4_Job(bool asym) {
    const fs::path dir = Scratch().path / (asym ? "pbso4_fcj" : "pbso4_sym");
    fs::create_directories(dir);
    for (const char* f : {"PBSO4.XRA", "INST_XRY.PRM", "PbSO4-Wyckoff.cif"})
        fs::copy_file(Data / "pbso4" / f, dir / f, fs::copy_options::overwrite_existing);
    const std::string stem = asym ? "pbso4_fcj" : "pbso4_sym";
    return {asym ? "PbSO4 FCJ" : "PbSO4 sym", dir, stem, Read(Data / "pbso4" / (stem + ".pcr")), 2, 12, 8};
}

// The big job: written by its generator, simulated, the simulation taken as the observed pattern.
Job Big_Job() {
    const fs::path dir = Scratch().path / "big_p1";
    fs::create_directories(dir);
    Job j{"P -1 big", dir, "big_fitA", "", 1, 3, 2};
    fs::copy_file(Data / "big_p1" / "make_big.py", dir / "make_big.py", fs::copy_options::overwrite_existing);
    const std::string gen = (dir / "make_big.py").string();
    // The generator writes into the current folder: run it there through a one-line wrapper.
    const std::string wrapper = "import os, runpy, sys\nos.chdir(sys.argv[1])\nsys.argv = ['make_big.py', '0.0025', "
                                "'140', '12', 'A']\nrunpy.run_path('make_big.py', run_name='__main__')\n";
    std::ofstream(dir / "gen.py") << wrapper;
    tessera_bench::Run_Python_Peer({(dir / "gen.py").string(), dir.string()});
    if (!fs::exists(dir / "big_simA.pcr") || Run_Crvk(dir, "big_simA", All_Cores()) < 0 || !fs::exists(dir / "big_simA.sim"))
        return j;
    fs::copy_file(dir / "big_simA.sim", dir / "big_obsA.dat", fs::copy_options::overwrite_existing);
    // The simulation's own format: Ins 0 on the output-flags line.
    j.text = std::regex_replace(Read(dir / "big_fitA.pcr"), std::regex("(\\n +0 +0 +0 +0 +0 +0 +0) +10( +0 +0 +0  !-> Patt#: 1)"),
                                "$1   0$2");
    return j;
}

std::map<std::string, double>& One_Thread() {
    static std::map<std::string, double> m;
    return m;
}

void BM_Cycle(benchmark::State& state, Job (*make)(), int threads) {
    // Each job is made once per run.
    static std::map<Job (*)(), Job> jobs;
    if (!jobs.count(make)) jobs.emplace(make, make());
    const Job& probe = jobs.at(make);
    const int T = threads > 0 ? threads : All_Cores();
    if (probe.text.empty()) {
        state.SkipWithError("the job could not be made (python3 or crvk failed)");
        return;
    }
    // Every thread count of the job timed together, at its first benchmark.
    static std::map<Job (*)(), std::map<int, double>> seconds;
    if (!seconds.count(make)) seconds.emplace(make, Cycle_Seconds(probe, Thread_Counts()));
    const auto& per_count = seconds.at(make);
    const auto found = per_count.find(T);
    const double s = found == per_count.end() ? -1.0 : found->second;
    if (!(s > 0)) {
        state.SkipWithError("crvk failed");
        return;
    }
    for (auto _ : state) state.SetIterationTime(s);
    if (T == 1) One_Thread()[probe.name] = s;
    const auto one = One_Thread().find(probe.name);
    state.counters["s_per_cycle"] = s;
    state.counters["threads"] = T;
    if (one != One_Thread().end()) state.counters["speedup"] = one->second / s;
    if (probe.name == "PbSO4 FCJ" && T == 1 && One_Thread().count("PbSO4 sym"))
        state.counters["fcj_over_sym"] = s / One_Thread()["PbSO4 sym"];
    // A cycle on these threads against the fastest cycle on fewer (above 1: more threads were slower).
    double fewer = 0.0;
    for (const auto& [t, v] : per_count)
        if (t < T && v > 0 && (fewer == 0.0 || v < fewer)) fewer = v;
    if (fewer > 0.0) state.counters["over_fewer_threads"] = s / fewer;
    // A one-cycle run in cycles: t(n1) less its n1 - 1 further cycles, over a cycle.
    if (const auto r = Short_Run_Seconds[&probe].find(T); r != Short_Run_Seconds[&probe].end())
        state.counters["one_cycle_run_in_cycles"] = (r->second - double(probe.n1 - 1) * s) / s;
    state.SetLabel(probe.name + ", " + std::to_string(T) + " threads");
}

Job Make_Sym() { return PbSO4_Job(false); }
Job Make_Fcj() { return PbSO4_Job(true); }

// The GSAS-II peer's folder (GSAS2_DIR, else /tmp/gsas2); empty, and the benchmark skipped, when it is
// not built.
fs::path GSASII_Dir(benchmark::State& state) {
    const char* env = std::getenv("GSAS2_DIR");
    const fs::path gsas = env ? env : "/tmp/gsas2";
    if (fs::exists(gsas / "GSASII" / "GSASIIscriptable.py")) return gsas;
    state.SkipWithError(("the GSAS-II peer is not built in " + gsas.string() +
                         " (build: ../shared/peers/gsas2/build.sh; or set GSAS2_DIR)")
                            .c_str());
    return {};
}

// GSAS-II on the same 32-parameter PbSO4 model with asymmetry, one thread of BLAS.
void BM_Peer_GSASII_PbSO4_FCJ(benchmark::State& state) {
    const fs::path gsas = GSASII_Dir(state);
    if (gsas.empty()) return;
    const fs::path dir = Scratch().path / "gsas2";
    fs::create_directories(dir);
    const auto v = tessera_bench::Run_Python_Peer({(fs::path(TESSERA_SOURCE_DIR) / "bench" / "support" / "pbso4_gsas2_peer.py").string(),
                                                   gsas.string(), (Data / "pbso4").string(), dir.string(), "3"});
    if (!tessera_bench::Report_Peer_Seconds(state, tessera_bench::First_Or(v, 0.0), "the GSAS-II peer failed")) return;
    state.counters["s_per_cycle"] = v[0];
    if (v.size() >= 3) state.counters["parameters"] = v[2];
    const auto one = One_Thread().find("PbSO4 FCJ");
    if (one != One_Thread().end()) state.counters["peer_over_crvk"] = v[0] / one->second;
    state.SetLabel("GSAS-II, PbSO4 with asymmetry");
}

// The axial-divergence asymmetry on the shipped examples/pbso4 job as a user runs it (one thread): the
// job with S_L = D_L = 0.03, with the unequal pairs 0.02/0.03, 0.025/0.035 and 0.03/0.015 (two segments of
// the weight each, the usual case of a laboratory instrument) and as shipped (0.001) against the same job
// without asymmetry (S_L = D_L = 0, AsyLim 0), all in turn in every round so that a slow spell falls on all
// alike; s a cycle from runs of 1 and 9 cycles, the best of the rounds, by wall and by CPU time. Target:
// every *_over_sym at most 1.3.
void BM_Axial_Example(benchmark::State& state) {
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4";
    // Eps 0: every run goes its full count of cycles.
    const std::string shipped = std::regex_replace(Read(src / "pbso4.pcr"), std::regex("(\\n!NCY[^\\n]*\\n +[0-9]+) +[0-9.]+"), "$1  0.00");
    const std::string asym = "0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00100  0.00100";
    const auto at = shipped.find(asym), lim = shipped.find("0.0000  160.00");
    if (at == std::string::npos || lim == std::string::npos) {
        state.SkipWithError("examples/pbso4/pbso4.pcr no longer holds S_L = D_L = 0.001 with AsyLim 160");
        return;
    }
    const auto with = [&](const char* ratios, bool no_limit) {
        std::string t = shipped;
        t.replace(at + asym.size() - 16, 16, ratios);
        if (no_limit) t.replace(lim, 14, "0.0000    0.00");
        return t;
    };
    struct Variant {
        const char* stem;
        std::string text;
        std::array<double, 2> best{1e30, 1e30}, best_cpu{1e30, 1e30};
    };
    std::vector<Variant> v{{"sym", with("0.00000  0.00000", true)},   {"fcj", with("0.03000  0.03000", false)},
                           {"u2030", with("0.02000  0.03000", false)}, {"u25035", with("0.02500  0.03500", false)},
                           {"u3015", with("0.03000  0.01500", false)}, {"shipped", shipped}};
    const fs::path dir = Scratch().path / "axial_example";
    fs::create_directories(dir);
    for (const char* f : {"PBSO4.XRA", "INST_XRY.PRM"})
        fs::copy_file(src / f, dir / f, fs::copy_options::overwrite_existing);
    const int n[2] = {1, 9};
    for (int round = 0; round < 6; ++round)
        for (Variant& x : v)
            for (int k = 0; k < 2; ++k) {
                std::ofstream(dir / (std::string(x.stem) + ".pcr")) << With_Cycles(x.text, n[k]);
                double cpu = 0.0;
                const double t = Run_Crvk(dir, x.stem, 1, &cpu);
                if (t < 0) {
                    state.SkipWithError(("crvk failed on " + std::string(x.stem)).c_str());
                    return;
                }
                x.best[std::size_t(k)] = std::min(x.best[std::size_t(k)], t);
                x.best_cpu[std::size_t(k)] = std::min(x.best_cpu[std::size_t(k)], cpu);
            }
    const auto cycle = [&](const std::array<double, 2>& b) { return (b[1] - b[0]) / double(n[1] - n[0]); };
    const double sym = cycle(v[0].best), sym_cpu = cycle(v[0].best_cpu);
    for (auto _ : state) state.SetIterationTime(cycle(v[1].best));
    state.counters["sym_s_per_cycle"] = sym;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const std::string name = v[i].stem;
        state.counters[name + "_over_sym"] = cycle(v[i].best) / sym;
        state.counters[name + "_over_sym_cpu"] = cycle(v[i].best_cpu) / sym_cpu;
    }
    state.SetLabel("examples/pbso4, S_L/D_L 0.03/0.03, 0.02/0.03, 0.025/0.035, 0.03/0.015 against none, one thread");
}

// What the result files' discipline costs (each written to a temporary, the set put in place at the end,
// the job's lock): examples/pbso4 as a user reruns it, twelve cycles (Eps 0) and one, by crvk and by its
// twin that writes the same files straight over their targets, each in a folder of its own over its
// previous run's files, the two in turn (the first of a pair alternating) so that a slow spell falls on
// both. Target: a full run's safe_over_direct at most 1.02 (the one-cycle run's is only reported).
void BM_Result_Discipline(benchmark::State& state) {
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4";
    const std::string eps0 = std::regex_replace(Read(src / "pbso4.pcr"), std::regex("(\\n!NCY[^\\n]*\\n +[0-9]+) +[0-9.]+"), "$1  0.00");
    const std::string progs[2] = {CRVK_PROGRAM, CRVK_IN_PLACE_TWIN};
    const int cycles[2] = {12, 1};
    fs::path dirs[2];
    for (int p = 0; p < 2; ++p) {
        dirs[p] = Scratch().path / (p == 0 ? "discipline_safe" : "discipline_direct");
        fs::create_directories(dirs[p]);
        for (const char* f : {"PBSO4.XRA", "INST_XRY.PRM"})
            fs::copy_file(src / f, dirs[p] / f, fs::copy_options::overwrite_existing);
    }
    const int rounds = static_cast<int>(state.range(0));
    // [cycles][program]: wall and CPU seconds of each round
    std::vector<double> wall[2][2], cpu[2][2];
    for (int round = -1; round < rounds; ++round) // round -1 leaves each folder its previous run's files
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 2; ++k) {
                const int p = (round + k) % 2 == 0 ? 0 : 1;
                std::ofstream(dirs[p] / "pbso4.pcr") << With_Cycles(eps0, cycles[c]);
                double used = 0.0;
                const double t = Run_Crvk(dirs[p], "pbso4", 1, &used, progs[p]);
                if (t < 0) {
                    state.SkipWithError(("a run of " + progs[p] + " failed").c_str());
                    return;
                }
                if (round < 0) continue;
                wall[c][p].push_back(t);
                cpu[c][p].push_back(used);
            }
    const auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::size_t(q * double(v.size() - 1) + 0.5)];
    };
    // Each round's pair as a ratio: its quartiles give the spread.
    const auto pair_ratios = [&](const std::vector<double> (&x)[2]) {
        std::vector<double> r;
        for (std::size_t i = 0; i < x[0].size(); ++i) r.push_back(x[0][i] / x[1][i]);
        return r;
    };
    const char* names[2] = {"full", "one_cycle"};
    for (int c = 0; c < 2; ++c) {
        const std::string n = names[c];
        state.counters[n + "_safe_ms_min"] = 1e3 * quantile(wall[c][0], 0.0);
        state.counters[n + "_direct_ms_min"] = 1e3 * quantile(wall[c][1], 0.0);
        state.counters[n + "_safe_over_direct_min"] = quantile(wall[c][0], 0.0) / quantile(wall[c][1], 0.0);
        state.counters[n + "_safe_over_direct_median"] = quantile(wall[c][0], 0.5) / quantile(wall[c][1], 0.5);
        const std::vector<double> r = pair_ratios(wall[c]);
        state.counters[n + "_pair_ratio_q1"] = quantile(r, 0.25);
        state.counters[n + "_pair_ratio_median"] = quantile(r, 0.5);
        state.counters[n + "_pair_ratio_q3"] = quantile(r, 0.75);
        state.counters[n + "_cpu_safe_over_direct_median"] = quantile(cpu[c][0], 0.5) / quantile(cpu[c][1], 0.5);
        state.counters[n + "_cost_ms_median"] = 1e3 * (quantile(wall[c][0], 0.5) - quantile(wall[c][1], 0.5));
    }
    for (auto _ : state) state.SetIterationTime(quantile(wall[0][0], 0.5));
    state.SetLabel("examples/pbso4, 12 cycles and 1, crvk against its in-place twin, one thread");
}

// Copies the files of bench/data/`src` into the scratch folder's `src`, runs each simulation `stem`_sim
// there on all cores and takes its pattern as `stem`_obs.dat; the folder, or empty when crvk failed.
fs::path Simulated_Job(const char* src, const std::vector<std::string>& stems) {
    const fs::path dir = Scratch().path / src;
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(Data / src))
        fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    for (const auto& stem : stems) {
        if (Run_Crvk(dir, stem + "_sim", All_Cores()) < 0 || !fs::exists(dir / (stem + "_sim.sim")))
            return {};
        fs::copy_file(dir / (stem + "_sim.sim"), dir / (stem + "_obs.dat"),
                      fs::copy_options::overwrite_existing);
    }
    return dir;
}

// The three-phase job (bench/data/three_phase: corundum R -3 c, rutile P 42/m n m and a C 2/c silicate of
// 14 atoms, Cu K-alpha1/2, 52,801 points, 3,336 reflections, 90 parameters, S_L 0.008, D_L 0.006) on one
// thread beside GSAS-II on the same start (83 parameters: one set of widths U, V, W, X, Y for the three
// phases, where crvk refines U, V, W and Y of each), in turn: each round crvk's runs of 1 and 3 cycles,
// then the peer's of 1 and 2; s a cycle from the best of each side's rounds. Target: peer_over_crvk at
// least 100.
void BM_Three_Phase_GSASII(benchmark::State& state) {
    const fs::path gsas = GSASII_Dir(state);
    if (gsas.empty()) return;
    const fs::path dir = Simulated_Job("three_phase", {"tri"});
    if (dir.empty()) {
        state.SkipWithError("crvk failed on the three-phase simulation");
        return;
    }
    const std::string fit = Read(dir / "tri_fit.pcr");
    const int n[2] = {1, 3};
    std::array<double, 2> crvk{1e30, 1e30}, peer{1e30, 1e30};
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 2; ++k) {
            std::ofstream(dir / "tri.pcr") << With_Cycles(fit, n[k]);
            const double t = Run_Crvk(dir, "tri", 1);
            if (t < 0) {
                state.SkipWithError("crvk failed on the three-phase job");
                return;
            }
            crvk[std::size_t(k)] = std::min(crvk[std::size_t(k)], t);
        }
        const auto v = tessera_bench::Run_Python_Peer(
            {(fs::path(TESSERA_SOURCE_DIR) / "bench" / "support" / "phases_gsas2_peer.py").string(), "three_phase",
             gsas.string(), dir.string(), (dir / "gsas2").string(), "1", "2"});
        if (v.size() < 3) {
            state.SkipWithError("the GSAS-II peer failed");
            return;
        }
        peer = {std::min(peer[0], v[1]), std::min(peer[1], v[2])};
    }
    const double ours = (crvk[1] - crvk[0]) / double(n[1] - n[0]), theirs = peer[1] - peer[0];
    for (auto _ : state) state.SetIterationTime(ours);
    state.counters["s_per_cycle"] = ours;
    state.counters["peer_s_per_cycle"] = theirs;
    state.counters["peer_over_crvk"] = theirs / ours;
    state.SetLabel("three phases, one thread, beside GSAS-II");
}

// The time-of-flight job with the Lorentzian part of its profile (bench/data/tof_lorentzian: Npr 9, 90
// degree bank, P b c a with 12 atoms, 47,501 points, 7,017 reflections, Gam-1 1.5 and Gam-2 0.6 refined,
// 60 parameters) against its twin without it (Gam-1 = Gam-2 = 0, 58 parameters), one thread, in turn in
// every round; s a cycle from runs of 1 and 3 cycles, the best of 5 rounds (and from the medians).
// Target: lorentzian_over_twin at most 1.3.
void BM_Tof_Lorentzian_Twin(benchmark::State& state) {
    const fs::path dir = Simulated_Job("tof_lorentzian", {"tofl", "tofg"});
    if (dir.empty()) {
        state.SkipWithError("crvk failed on the TOF simulations");
        return;
    }
    const std::string stems[2] = {"tofl", "tofg"};
    const int n[2] = {1, 3};
    std::array<std::array<std::vector<double>, 2>, 2> t;
    for (int round = 0; round < 5; ++round)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                std::ofstream(dir / (stems[j] + ".pcr"))
                    << With_Cycles(Read(dir / (stems[j] + "_fit.pcr")), n[k]);
                const double s = Run_Crvk(dir, stems[j], 1);
                if (s < 0) {
                    state.SkipWithError(("crvk failed on " + stems[j]).c_str());
                    return;
                }
                t[std::size_t(j)][std::size_t(k)].push_back(s);
            }
    const auto cycle = [&](int j, bool median) {
        auto pick = [&](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return median ? v[v.size() / 2] : v.front();
        };
        return (pick(t[std::size_t(j)][1]) - pick(t[std::size_t(j)][0])) / double(n[1] - n[0]);
    };
    for (auto _ : state) state.SetIterationTime(cycle(0, false));
    state.counters["twin_s_per_cycle"] = cycle(1, false);
    state.counters["lorentzian_over_twin"] = cycle(0, false) / cycle(1, false);
    state.counters["by_medians"] = cycle(0, true) / cycle(1, true);
    state.SetLabel("TOF with the Lorentzian against its Gaussian-only twin, one thread");
}

// Profile matching against its Rietveld twin on the same pattern and profile: the synthetic rutile
// X-ray job (refine/console/tests/data/synthetic, Cu K-alpha1/2, 4,206 points) fitted with its atoms
// and with its intensities apportioned, both at Wdt 8 and Eps 0; CPU s a cycle from runs of 1 and 7
// cycles, the median of 9 rounds. Target: profile_matching_over_twin at most 1.3. By callgrind's
// instructions a cycle (runs of 3 and 1): 0.0442 G (four whole point loops a cycle) -> 0.0168 G (the
// profile made once, each pass adding its change of intensities) against the twin's 0.0126 G.
// Later (bench/callgrind_cycle.py, one thread, M instructions a cycle): 18.17 against 12.61 (1.44x) ->
// 14.85 against 11.71 (1.27x). Where profile matching's extra went and what came of it: the points'
// terms read again by every pass (Walk_Points::refresh 0.55 -> 0, each pass now takes the points it
// changes), the shapes of the first pass and the R-factor walk point by point (Profile_Value 0.78 ->
// 0.26, PseudoVoigt_Peak 1.43 -> 0.45 with PseudoVoigt_Values 0.46, the first pass's walk 0.45 -> 0.03:
// a pseudo-Voigt without asymmetry over its window in one call, its value without the derivatives),
// each pass placing its reflections again (Bracket_Index 0.18 -> 0.08, Peak_Position, window), the
// loop of the reflections alone (Calc_Reflections_CW 0.41 -> 0.29 without their derivatives, its point
// work gone), the shapes appended a value at a time (vector inserts 0.27 -> 0), KR decoded and the
// excluded regions tested by a call a point (0.13 and 0.31 -> inline). Left: the passes' sums
// (Phase_Walk::reflection 0.79), the changes they add (Apportion_Profile_Matching 0.59), the ordering of
// the reflections every cycle (Order_Reflections 0.53), the background response (0.41). PbSO4 pm.pcr
// against examples/pbso4 (the same pattern, profile and Wdt 12): 83.23 against 70.03 (1.19x) -> 69.83
// against 69.69 (1.00x), its passes' change of the axial peaks' intensities added eight points at a time
// (8.72 -> 3.02 with 0.61 in Walk_Run_Add). This benchmark after them: 1.15, 1.24, 1.21 in three sittings.
void BM_Profile_Matching_Twin(benchmark::State& state) {
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "refine" / "console" / "tests" / "data" / "synthetic";
    const fs::path dir = Scratch().path / "profile_matching_twin";
    fs::create_directories(dir);
    fs::copy_file(src / "xray_rutile.dat", dir / "xray_rutile.dat", fs::copy_options::overwrite_existing);
    const auto eps0 = [](std::string t) { return std::regex_replace(t, std::regex("(\\n!NCY[^\\n]*\\n +[0-9]+) +[0-9.]+"), "$1  0.00"); };
    std::string twin = eps0(Read(src / "xray_rutile.pcr"));
    const auto wdt = twin.find(" 20.0000  0.8000");
    if (wdt == std::string::npos) {
        state.SkipWithError("xray_rutile.pcr no longer holds Wdt 20");
        return;
    }
    twin.replace(wdt, 8, "  8.0000");
    const std::string texts[2] = {eps0(Read(src / "lebail_rutile.pcr")), twin};
    const std::string stems[2] = {"lebail_rutile", "xray_rutile"};
    const int n[2] = {1, 7}; // the noise-free twin stops at its eighth cycle whatever its Eps
    std::array<std::array<std::vector<double>, 2>, 2> t;
    for (int round = 0; round < 9; ++round)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                std::ofstream(dir / (stems[j] + ".pcr")) << With_Cycles(texts[j], n[k]);
                double cpu = 0.0;
                if (Run_Crvk(dir, stems[j], 1, &cpu) < 0) {
                    state.SkipWithError(("crvk failed on " + stems[j]).c_str());
                    return;
                }
                t[std::size_t(j)][std::size_t(k)].push_back(cpu);
            }
    const auto cycle = [&](int j) {
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        return (median(t[std::size_t(j)][1]) - median(t[std::size_t(j)][0])) / double(n[1] - n[0]);
    };
    for (auto _ : state) state.SetIterationTime(cycle(0));
    state.counters["twin_s_per_cycle"] = cycle(1);
    state.counters["profile_matching_over_twin"] = cycle(0) / cycle(1);
    state.SetLabel("rutile profile matching against its Rietveld twin, CPU, one thread");
}

// The job of 200 atoms in P 1 (bench/data/p1_200: Cu K-alpha1/2, 2theta 10-80 step 0.01: 7,001 points,
// 4,433 reflections, 812 parameters, every coordinate and B refined; corvalin.dim raises MaxPARAM), where
// the normal matrix of the intensity parameters is most of a cycle: s a cycle from runs of 1 and 3 cycles,
// the best of 3 rounds, on one thread and on 8 (or all cores, if fewer). Reported, no target.
void BM_P1_200_Atoms(benchmark::State& state) {
    const fs::path dir = Simulated_Job("p1_200", {"p200"});
    if (dir.empty()) {
        state.SkipWithError("crvk failed on the P 1 simulation");
        return;
    }
    const std::string fit = Read(dir / "p200_fit.pcr");
    const int n[2] = {1, 3}, many = std::min(8, All_Cores());
    std::map<int, std::array<double, 2>> best;
    for (int round = 0; round < 3; ++round)
        for (const int threads : {1, many})
            for (int k = 0; k < 2; ++k) {
                std::ofstream(dir / "p200.pcr") << With_Cycles(fit, n[k]);
                const double t = Run_Crvk(dir, "p200", threads);
                if (t < 0) {
                    state.SkipWithError("crvk failed on the P 1 job");
                    return;
                }
                auto& b = best.try_emplace(threads, std::array<double, 2>{1e30, 1e30}).first->second;
                b[std::size_t(k)] = std::min(b[std::size_t(k)], t);
            }
    const auto cycle = [&](int threads) {
        const auto& b = best.at(threads);
        return (b[1] - b[0]) / double(n[1] - n[0]);
    };
    for (auto _ : state) state.SetIterationTime(cycle(1));
    state.counters["s_per_cycle"] = cycle(1);
    state.counters["threads"] = many;
    state.counters["s_per_cycle_threads"] = cycle(many);
    state.counters["speed_up"] = cycle(1) / cycle(many);
    state.SetLabel("200 atoms in P 1, 812 parameters, one thread and several");
}

// What the machine itself gives on all its cores: a loop of arithmetic alone (no memory) on one
// thread and on each core at once, its throughput on all against one. Virtual cores that share
// physical ones give less than their count; the speed-ups above are bounded by it.
void BM_Machine_Cores(benchmark::State& state) {
    const auto loop = [] {
        double s = 0.0;
        for (long i = 1; i < 100000000; ++i) s += 1.0000001 / double(i);
        benchmark::DoNotOptimize(s);
    };
    const auto timed = [&](int threads) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(loop);
        loop();
        for (auto& th : pool) th.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const int all = All_Cores();
    const double one = std::min(timed(1), timed(1)), every = std::min(timed(all), timed(all));
    for (auto _ : state) state.SetIterationTime(every);
    state.counters["cores"] = all;
    state.counters["throughput_all_over_one"] = all * one / every;
}

void Register() {
    std::vector<int> counts = Thread_Counts();
    if (counts.back() == All_Cores() && counts.size() == 5) counts.back() = 0;
    const std::pair<const char*, Job (*)()> jobs[] = {{"PbSO4_sym", Make_Sym}, {"PbSO4_FCJ", Make_Fcj}, {"P-1_big", Big_Job}};
    for (const auto& [name, make] : jobs)
        for (int t : counts)
            benchmark::RegisterBenchmark((std::string("BM_Cycle/") + name + "/" + (t > 0 ? std::to_string(t) : "all")).c_str(),
                                         [make = make, t](benchmark::State& s) { BM_Cycle(s, make, t); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Axial_Example", BM_Axial_Example)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Result_Discipline", BM_Result_Discipline)
        ->Arg(60)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Machine_Cores", BM_Machine_Cores)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Peer_GSASII_PbSO4_FCJ", BM_Peer_GSASII_PbSO4_FCJ)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Three_Phase_GSASII", BM_Three_Phase_GSASII)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_P1_200_Atoms", BM_P1_200_Atoms)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Profile_Matching_Twin", BM_Profile_Matching_Twin)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Tof_Lorentzian_Twin", BM_Tof_Lorentzian_Twin)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

const int registered = (Register(), 0);

} // namespace
