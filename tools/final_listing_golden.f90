! Golden lines of the final listings (refine/final/tests/data/final_listing_golden.txt): the layouts of the
! R-factor block, the phase banner and reflection lines of four layouts with the values of final_listing_golden_test.cpp.
! gfortran -o g tools/final_listing_golden.f90 && ./g > refine/final/tests/data/final_listing_golden.txt
program golden
  implicit none
  real :: rb, rf, v, sv, f, sf, atz, br
  integer :: i
  rb = 4.6612; rf = 3.5123; v = 339.3965; sv = 0.033871; f = 95.25526; sf = 1.054959; atz = 1213.05; br = 1.0
  write(*,'(/,A)') "     -----------------------------------------------------"
  write(*,'(A,I3)') "     BRAGG R-Factors and weight fractions for Pattern #", 1
  write(*,'(A)') "     -----------------------------------------------------"
  write(*,'(/," => Phase:",I3,5X,A,/," => Bragg R-factor: ",G10.3,"   Vol:",F9.3,"(",F6.3,")  Fract(%): ",F7.2,&
       &"(",F5.2,")",/," => Rf-factor=",G10.3,"         ATZ:",F16.3,"   Brindley: ",F7.4)') &
       1, "Phase_1", rb, v, sv, f, sf, rf, atz, br
  write(*,'(/," => Phase:",I3,5X,A,/," => Magnetic R-factor: ",G10.3)') 3, "Phase_3", 12.5
  write(*,'("BRAG",I1,2F9.3,4F12.3)') 1, rb, rf, v, f, atz, br
  write(*,'("BRAG",I1,2F9.3,4F12.3)') 3, 12.5, 0.0, 0.0, 0.0, 0.0, 0.0
  write(*,'(a)') "=="
  write(*,'(/,1X,110A1)') ("-", i = 1, 110)
  write(*,'(2(A,I3),A,A30)') " Pattern#", 1, " Phase No: ", 1, " Phase name: ", "A phase name longer than thirty characters"
  write(*,'(1X,110A1)') ("-", i = 1, 110)
  write(*,'(/,"   No.  Code     H   K   L  Mult      Hw      ETA/M    ","2theta/TOF     Icalc       Iobs      Sigma     &
       &StrFactor^2    d-hkl       CORR",/)')
  write(*,'(1X,I6,I4,3X,3I4,I6,2F10.6,F12.3,2F11.1,F11.3,F16.4,F10.6,F14.6)') 1, 1, 1, 0, 0, 2, 0.1, 0.0, 11.0, 300.0, &
       300.0, 0.0, 50.0, 2.0, 1.0
  write(*,'(a)') "=="
  write(*,'(/,A,A,/)') "   No.  Code     H   K   L  Mult     Hw         2theta", &
       "      Icalc       Iobs      Sigma      HwG     HwL       ETA       d-hkl        CORR"
  write(*,'(1X,I6,I4,3X,3I4,I6,F10.6,F12.3,2F11.1,F11.3,3F10.6,F10.6,F14.6)') 1, 1, 1, 0, 0, 2, 0.1, 11.0, 300.0, &
       300.0, 0.0, 0.1, 0.1, 0.0, 2.0, 1.0
  write(*,'(a)') "=="
  write(*,'(/,A,A,/)') "   No.  Code     H   K   L  Mult     Hw     2theta/TOF", &
       "      Icalc       Iobs      Sigma    HwG     HwL     ETA     d-hkl  TOF_alpha  TOF_beta     CORR"
  write(*,'(1X,I6,I4,3X,3I4,I6,F10.3,F12.3,2F11.1,F11.3,3F8.3,4F10.6)') 1, 1, 1, 0, 0, 2, 0.1, 11000.0, 150.0, &
       150.0, 0.0, 0.1, 0.1, 0.0, 2.0, 0.5, 0.25, 0.5
  write(*,'(a)') "=="
  write(*,'(/,"   No.  Code     H   K   L  Mult    Hw    2theta/TOF","      Icalc       Iobs      Sigma    HwL     HwR     &
       &ETAL","    ETAR       d-hkl     CORR",/)')
  write(*,'(1X,I6,I4,3X,3I4,I6,F8.3,F12.3,2F11.1,F11.3,4F8.3,F10.6,F14.6)') 1, 1, 1, 0, 0, 2, 0.1, 11.0, 300.0, &
       300.0, 0.0, 0.1, 0.1, 0.0, 0.0, 2.0, 1.0
end program golden
