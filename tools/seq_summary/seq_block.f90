! The expected .seq block of refine/output/tests/seq_summary_file_test.cpp, written by gfortran with the
! same formats: gfortran tools/seq_summary/seq_block.f90 -o /tmp/seq_block && /tmp/seq_block
program seq
  implicit none
  real :: v(4), s(4)
  write(*,'(a)') 'NEW_REFINEMENT       yy_007'
  write(*,'(a,i5)') 'NUMPAR ', 4
  write(*,'(a,i5)') 'N_PATT ', 2
  write(*,'(a,i5)') 'NPHASE ', 1
  write(*,'(a,i5,2x,2(f10.4,i9))') 'PARVAL ', 6, 295.3, 1234, 12.5, 0
  write(*,'(a,g17.6)') 'GLOBAL_CHI_2 ', 2.345678
  write(*,'(i6,a,2g18.8)') 1, '         R_Bragg(%):', 4.21, 3.05
  write(*,'(i6,a,2g18.8)') 1, '   Unit_Cell_Volume:', 318.5559, sqrt(0.0004)
  write(*,'(i6,a,2g18.8)') 1, '    Weight_Fraction:', 100.0, 0.0
  v = (/ 1.5, -0.041006807, 0.25, 1234567.0 /)
  s = (/ 0.001, 0.1, 0.5, 12.0 /)
  write(*,'(i6,a,2g18.8)') 1, '      Scale_ph1_pat1', v(1), s(1)
  write(*,'(i6,a,2g18.8)') 2, '               Par_2', v(2), s(2)
  write(*,'(i6,a,2g18.8)') 3, '         Biso_Pb_ph1', v(3), s(3)
  write(*,'(i6,a,2g18.8)') 4, ' A_name_of_twenty_chr', v(4), s(4)
end program
