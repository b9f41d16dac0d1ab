! Golden text of the analysis block of an empty pattern (refine/final/tests/data/final_analysis_golden.txt):
! no counted reflection, no variance, Rp 5 and cRp 7 observed, SCOR 1.5, phase 1 listed, phase 2 of
! integrated data; every undefined value is 0. The layouts are those of the listing.
! gfortran -o g tools/final_analysis_golden.f90 && ./g > refine/final/tests/data/final_analysis_golden.txt
program golden
  implicit none
  character(len=*), parameter :: dash = "       ----------------------------------------------------"
  real :: z
  z = 0.0
  write(*,'(/,/,A)') dash
  write(*,'(A,I2,A)') "       -    ANALYSIS OF THE REFINEMENT FOR PATTERN # ", 1, "   -"
  write(*,'(A,/,/)') dash
  write(*,'(A,/)') " => GLOBAL INDICATORS:"
  write(*,'(A)') "    The first and last reflections appears at:"
  write(*,'(A,2F14.3)') "    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => ", z, z
  write(*,'(A,2F10.4)') "    s (angstroms-1) => ", z, z
  write(*,'(A,2F10.4)') "    D (angstroms  ) => ", z, z
  write(*,'(A,2F10.4)') "    sin(theta/lamb) => ", z, z
  write(*,'(A,2F10.4,/)') "    Q (angstroms-1) => ", z, z
  write(*,'(2(A,F8.4))') "    The average FWHM is: ", z, "  Fwhm(av)/step = ", z
  write(*,'(/,A,4F11.2,A,/,A,F11.2,/)') " => Sum(Yiobs-Yical): ", z, z, z, z, " <- Four regions", &
       "            Total ->  ", z
  write(*,'(A,F8.2,A,F8.2)') "  Expected Rp (background uncorrected): ", z, " Observed-> ", 5.0
  write(*,'(A,F8.2,A,F8.2)') "  Expected cRp(background   corrected): ", z, " Observed-> ", 7.0
  write(*,'(A,F8.2)') "  -> Ratio Rp/Exp=cRp/cExp: ", z
  write(*,'(A,F8.2)') "  Weighted Average Bragg R-factor: ", z
  write(*,'(A,F8.2)') "  Weighted Average      RF-factor: ", z
  write(*,'(A,F8.2,/)') "  Reduced Chi-square : ", z
  write(*,'(A,I6)') ' => Total number of "independent" reflections: ', 0
  write(*,'(A,/,3(A,F6.1,/))') "    Effective number (account for resolution) of reflections: ", &
       "                      at level p=1.00  :", z, "                      at level p=0.50  :", z, &
       "                      at level p=0.25  :", z
  write(*,'(A,/,A,/,A,/,/,A,/,/,A,/)') '    A reflection contributes as x/(x+nearest), where "x"  ', &
       "    is the fraction of the total area of the current phase and ", &
       '   "nearest" is the number of adjacent reflections verifying the formula:', &
       "    Postn-p*FWHM <= Postn(adjacent) <= Postn+p*FWHM ", '   "nearest" is weighted by the corresponding "x(s)" '
  write(*,'(3(A,I6,/),A)') " =>             Number of global  refined parameters: ", 0, &
       "                Number of profile refined parameters: ", 0, &
       "    Number of intensity-affecting refined parameters: ", 0, "      (Preferred orientation belongs to this class)   "
  write(*,'(/,A,3(/,A,F6.1))') " => (Effective Number of reflections)/(Number of intensity parameters)= refni", &
       "      Ratio ( Optimistic view,p=0.25): ", z, "      Ratio (Pessimistic view,p=1.00): ", z, &
       "      Ratio (   Eclectic view,p=0.50): ", z
  write(*,'(/,A,/)') " => PHASE DEPENDENT INDICATORS:"
  write(*,'(A)') " => Positions and FWHM of the sharpest reflection"
  write(*,'(/,A,/)') "     Phase  2Theta/TOF  FWHM     Q       DQ      Delta   Dd/d(%)"
  write(*,'(I8,2X,F9.2,F9.4,F9.4,2F9.5,F7.3)') 1, z, z, z, z, z, z
  write(*,'(/,A,/,A,/)') "   Q ,DQ(FWHM in Q-space) and Delta are given in 1/angstroms", &
       " Delta is the expected step between consecutive reflections at Q"
  write(*,'(A)') " Phase    %Cont  Nintdp  Nprofp   Nref      Enref(Effective)"
  write(*,'(A)') "                                         R:p=1  R:p=1/2  R:p=1/4"
  write(*,'(1X,I5,F8.2,3I8,3F8.2)') 1, z, 0, 0, 0, z, z, z
  write(*,'(38X,3F8.2)') z, z, z
  write(*,'(7(A,/))') "  Where:", "  %Cont: percentage of the total integrated intensity (100x)", &
       " Nintdp: Number of intensity-affecting refined parameters", " Nprofp: Number of profile refined parameters", &
       '   Nref: Number "independent" contributing reflections', "  Enref: Effective Number of reflections for each p-value", &
       'R:p=1/n: Ratio Enref(Effective)/Nintdp <- "Solvability Index" '
  write(*,'(/,A,/)') " => ANALYSIS OF STANDARD DEVIATIONS"
  write(*,'(A,I2,A,3F8.2)') "    Phase: ", 1, " Degrees of freedom for p=1, 1/2, 1/4: ", 1.0, 1.0, 1.0
  write(*,'(A,A,3F8.2)') "             ", " Chi2 based on integrated intensities: ", z, z, z
  write(*,'(A,A,3F8.2)') "             ", " Calculated with Scott'S FORMULA     : ", z, z, z
  write(*,'(/,A,/,A,/,A,/,A)') " => Standard deviations concern the PRECISION of parameters and", &
       "    represent ACCURACY only if there is no systematic errors", &
       "    A better estimate of the accuracy of structural parameters", &
       "    is obtained multiplying sigmas by the parameter SCOR"
  write(*,'(A,F8.4,A)') " -> SCOR = ", 1.5, " { Berar'S FORMULA}"
  write(*,'(A,F8.4,A)') " -> SCOR = ", z, " {Pawley'S FORMULA}"
  write(*,'(A)') " -> Application of modified Scott'S FORMULA"
  write(*,'(A,3F8.4)') "    SCOR(p=1,1/2,1/4) = ", z, z, z
  write(*,'(A,3F8.4)') "    SCOR(expected Si) = ", z, z, z
  write(*,'(A,/,A)') "   Warning! Do not take into account Scott'S SCOR", "            These indicators are under test...."
  write(*,'(/,A,/)') " => ANALYSIS OF CORRELATED PARAMETERS "
  write(*,'(A,I4,/)') "  -> The number of correlated parameters is :", 0
  write(*,'(A,/,A,/,A,/,A)') " => WARNING!:", "  Reduced Chi-square  TOO LOW, probably the standard deviations", &
       "  of the data are not correct and/or you are using an excessive", "  number of parameters"
  write(*,'(A,/,A,/,A)') " => WARNING!:", "  Eclectic-view-ratio is TOO LOW (<4), if there is no constraint", &
       "  your intensity-affecting parameters could be rather inaccurate !"
  write(*,'(a)') "=="
  write(*,'(A,2F8.3)') "EXRP ", z, z
  write(*,'(A,I5,3F8.2)') "REFL ", 0, z, z, z
  write(*,'(A,3I5)') "REFP ", 0, 0, 0
  write(*,'(A,3F8.2)') "SOLV ", z, z, z
  write(*,'(A,F10.4)') "SCOR ", 1.5
  write(*,'(A,I1,2X,3F8.2)') "SCOR", 1, z, z, z
end program golden
