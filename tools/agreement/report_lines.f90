! The agreement report of one powder pattern as gfortran writes it: the .out, .sum and .rpa lines for
! the values that refine/intensities/tests/pattern_agreement_test.cpp puts in the state (pattern 2,
! cycle 7 of 7, 9 refined parameters shared by 2 patterns, label "M.L.").
! Regenerate with gfortran 12:
!   gfortran -O0 -o /tmp/report_lines tools/agreement/report_lines.f90 && (cd refine/intensities/tests/data && /tmp/report_lines)
program report_lines
  implicit none
  real :: v(2, 17)
  integer :: npts(2), set, n, q, m, ncy, cyc
  real :: rexpc, chi2c, gof, cond
  character(len=4) :: label
  character(len=5) :: tags(2, 3)
  ! Fields of each set: Rp Rwp Chi2 DW Rexp DWexp Dev Dev* Residual SumYdif SumYobs SumYcal SumwYobs2
  ! cRp cRwp SumYnet SumwYnet2 (then NPC and N-sigma below).
  real :: npc(2), nsig(2)
  data v(1, :) / 12.345, 0.0456, 1234.5, 1.2345, 8.76, 1.8229, 4567.8, 0.98765, 345.67, &
       12345.6, 98765.4, 98000.1, 1.234e7, 15.5, 22.25, 5432.1, 6.7e5 /
  data v(2, :) / 0.0, 999.6, 0.09996, 0.0, 100.0, -0.5, 1.0e-5, -12.5, 0.0, &
       0.0, 7.5, 1.0e12, 0.25, 9.99, 0.1, -250.0, 1.0 /
  data npts / 120, 80 /
  data npc / 116.0, 76.0 /
  data nsig / -0.25, 123456.7 /
  data tags / 'RFAR ', 'RFBR ', 'RFAC ', 'RFBC ', 'DEVA ', 'DEVB ' /
  n = 2
  q = 9 / 2
  ncy = 7
  cyc = 7
  cond = 3.5e-3
  label = 'M.L.'
  open (7, file='agreement_report.out', status='replace')
  open (8, file='agreement_report.sum', status='replace')
  open (2, file='agreement_report.rpa', status='replace')
  do set = 1, 2
    m = npts(set) - q
    rexpc = 100.0 * sqrt(npc(set) / v(set, 17))
    chi2c = (v(set, 15) / rexpc)**2
    gof = sqrt(v(set, 9) / real(npts(set)))
    write (7, '(a)') ''
    if (set == 1) then
      write (7, '(a,i3)') ' ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:', n
    else
      write (7, '(a,i3)') ' ==> RELIABILITY FACTORS FOR POINTS WITH BRAGG CONTRIBUTIONS FOR PATTERN:', n
    end if
    write (7, '(a)') ''
    write (7, '(a,2g10.3,a,g10.3,a,f8.4,a,i3)') ' => R-Factors: ', v(set, 1), v(set, 2), ' Chi2:', v(set, 3), &
         ' DW-Stat.:', v(set, 4), '   Patt#:', n
    write (7, '(a,g10.3,26x,f8.4)') ' => Expected :          ', v(set, 5), v(set, 6)
    write (7, '(a,g10.3,a,g11.4)') ' => Deviance :', v(set, 7), '     Dev*: ', v(set, 8)
    write (7, '(a,g9.2,a)') ' => GoF-index:', gof, '     Sqrt(Residual/N)'
    write (8, '(a)') ''
    if (set == 1) then
      write (8, '(a,i3)') ' ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:', n
    else
      write (8, '(a,i3)') ' ==> RELIABILITY FACTORS FOR POINTS WITH BRAGG CONTRIBUTIONS FOR PATTERN:', n
    end if
    write (8, '(a)') ''
    if (set == 1) write (8, '(a,i3,a,i3)') '  => Cycle:', cyc, ' => MaxCycle:', ncy
    write (7, '(a,i5)') ' => N-P+C: ', m
    write (8, '(a,i5)') ' => N-P+C: ', m
    write (7, '(a)') ''
    write (7, '(a)') ' =>    SumYdif       SumYobs      SumYcal      SumwYobsSQ     Residual    Condition'
    write (7, '(a,6g14.4)') ' ', v(set, 10), v(set, 11), v(set, 12), v(set, 13), v(set, 9), cond
    write (7, '(a)') ''
    write (7, '(a)') ''
    write (7, '(a,3g10.3,g11.4)') ' => Conventional Rietveld Rp,Rwp,Re and Chi2: ', v(set, 14), v(set, 15), &
         rexpc, chi2c
    write (7, '(a)') ' => (Values obtained using Ynet, but true sigma(y))'
    write (7, '(a,2g14.4)') ' =>  SumYnet, Sum(w Ynet**2): ', v(set, 16), v(set, 17)
    write (7, '(a)') ''
    write (8, '(a,i3)') ' =>  R-factors (not corrected for background) for Pattern:', n
    write (8, '(a,g10.3,a,g10.3,a,f8.2,a,g10.3,2a)') ' => Rp:', v(set, 1), ' Rwp:', v(set, 2), ' Rexp:', &
         v(set, 5), ' Chi2:', v(set, 3), '  '//label, ' refinement'
    write (8, '(a,i3)') ' => Conventional Rietveld R-factors for Pattern:', n
    write (8, '(a,g10.3,a,g10.3,a,f8.2,a,g10.3)') ' => Rp:', v(set, 14), ' Rwp:', v(set, 15), ' Rexp:', rexpc, &
         ' Chi2:', chi2c
    write (8, '(a,g10.3,a,g11.4)') ' => Deviance: ', v(set, 7), '     Dev*  : ', v(set, 8)
    write (8, '(a,f9.4,a,f10.4)') ' => DW-Stat.: ', v(set, 4), '     DW-exp: ', v(set, 6)
    write (2, '(a,4g11.4)') tags(set, 1), v(set, 1), v(set, 2), v(set, 5), v(set, 3)
    write (2, '(a,4g11.4,i8)') tags(set, 2), v(set, 14), v(set, 15), rexpc, chi2c, m
    write (2, '(a,4g11.4)') tags(set, 3), v(set, 7), v(set, 8), v(set, 4), v(set, 6)
    if (set == 1) then
      write (7, '(a,f8.3)') ' => N-sigma of the GoF: ', nsig(set)
      write (8, '(a,f8.3)') ' => N-sigma of the GoF: ', nsig(set)
    else
      write (7, '(a,f12.3)') ' => N-sigma of the GoF: ', nsig(set)
      write (8, '(a,f12.3)') ' => N-sigma of the GoF: ', nsig(set)
    end if
  end do
  close (7)
  close (8)
  close (2)
end program report_lines
