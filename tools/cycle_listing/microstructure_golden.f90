! Expected micro-structure sections of the per-cycle listing for a test phase: slot k holds the value
! 0.01 k, the listed shift 0.001 k and the sigma 0.0001 k (REAL(4)); shift condition i is
! (i, 0, 1, 2, i - 1), size condition i (1.0, 0.0, i, 2.0, 0.5). Written with the listing's format
! texts by gfortran:
!   micro_a.out/.sum/.rpa  class -1 shifts, S_hkl strain of class -1, three size conditions, mixing;
!   micro_b.out/.sum/.rpa  three shift conditions, generalized strain and size, quadratic size;
!   micro_c.out/.sum/.rpa  Shift1..3, spherical-harmonics strain and size, S_hkl of mmm.
! Build and run: gfortran -O0 microstructure_golden.f90 -o golden && ./golden
program microstructure_golden
  implicit none
  call case_a()
  call case_b()
  call case_c()
contains
  real function v(k)
    integer, intent(in) :: k
    v = 0.01 * real(k)
  end function
  real function d(k)
    integer, intent(in) :: k
    d = 0.001 * real(k)
  end function
  real function s(k)
    integer, intent(in) :: k
    s = 0.0001 * real(k)
  end function
  subroutine open3(name)
    character(len=*), intent(in) :: name
    open(7, file=name//'.out', status='replace')
    open(8, file=name//'.sum', status='replace')
    open(2, file=name//'.rpa', status='replace')
  end subroutine
  subroutine close3()
    close(7)
    close(8)
    close(2)
  end subroutine
  subroutine triples(fmt, first, n)
    character(len=*), intent(in) :: fmt
    integer, intent(in) :: first, n
    integer :: k
    write(7, fmt) (v(k), d(k), s(k), k = first, first + n - 1)
  end subroutine
  subroutine vs(unit, fmt, first, n)
    character(len=*), intent(in) :: fmt
    integer, intent(in) :: unit, first, n
    integer :: k
    write(unit, fmt) (v(k), k = first, first + n - 1), (s(k), k = first, first + n - 1)
  end subroutine
  subroutine rpa(fmt, first, n)
    character(len=*), intent(in) :: fmt
    integer, intent(in) :: first, n
    integer :: k
    write(2, fmt) 'GSTR ', (v(k), k = first, first + n - 1), 'SIGM ', (s(k), k = first, first + n - 1)
  end subroutine

  subroutine case_a()
    integer :: i
    call open3('micro_a')
    ! Shifts, class -1 (ModS 101).
    write(7, "(/,/,a,/)") ' => Additional Shift Parameters'
    write(7, "(a)") ' =>        D2_200              D2_020              D2_002              D2_011              D2_101 &
&             D2_110'
    call triples("(1x,6(3f7.3,1x))", 64, 6)
    write(7, "(a)") ' =>        D4_400                   D4_040                   D4_004                   D4_220   &
&                  D4_202 '
    call triples("(1x,5(3f8.4,1x))", 70, 5)
    write(7, "(a)") ' =>        D4_022                   D4_211                   D4_121                   D4_112   &
&                  D4_310'
    call triples("(1x,5(3f8.4,1x))", 75, 5)
    write(7, "(a)") ' =>        D4_301                   D4_130                   D4_103                   D4_013   &
&                  D4_031'
    call triples("(1x,5(3f8.4,1x))", 80, 5)
    write(7, "(/,/)")
    write(8, "(/,a,/)") ' => Additional Shift Parameters'
    ! Size conditions (Size-Model -3).
    write(7, "(/,a)") ' => Size-broadening parameters + hkl-conditions:'
    do i = 1, 3
      write(7, "(3x,5(f6.2,a),3f12.5)") 1.0, ' H + ', 0.0, ' K + ', real(i), ' L = ', 2.0, ' n +/- ', 0.5, &
        '   Size-param:', v(50 + i), d(50 + i), s(50 + i)
    end do
    write(8, "(/,a)") ' => Size-broadening parameters + hkl-conditions:'
    do i = 1, 3
      write(8, "(3x,5(f6.2,a),2f12.5)") 1.0, ' H + ', 0.0, ' K + ', real(i), ' L = ', 2.0, ' n +/- ', 0.5, &
        '   Size-param:', v(50 + i), s(50 + i)
    end do
    ! S_hkl strain of class -1 (Str 1, Strain-Model 1).
    write(7, "(/,a,/)") ' => Generalized S_HKL strain parameters:'
    write(7, "(a)") ' =>           S_400                      S_040                      S_004                    &
&  S_220                        S_202 '
    call triples("(1x,5(3f12.6,1x))", 18, 5)
    write(7, "(a)") ' =>           S_022                      S_211                      S_121                    &
&  S_112                        S_310'
    call triples("(1x,5(3f12.6,1x))", 23, 5)
    write(7, "(a)") ' =>           S_301                      S_130                      S_103                    &
&  S_013                        S_031'
    call triples("(1x,5(3f12.6,1x))", 28, 5)
    write(8, "(/,a,/)") ' => Generalized S_HKL strain parameters ==>'
    write(8, "(a)") ' =>    S_400       S_040       S_004       S_220       S_202 '
    call vs(8, "(5f12.6,/,5f12.5)", 18, 5)
    write(8, "(a)") ' =>    S_022       S_211       S_121       S_112       S_310'
    call vs(8, "(5f12.5,/,5f12.6)", 23, 5)
    write(8, "(a)") ' =>    S_301       S_130       S_103       S_013       S_031'
    call vs(8, "(5f12.6,/,5f12.6)", 28, 5)
    call rpa("(a,5f12.6,/,a,5f12.6)", 18, 5)
    call rpa("(a,5f12.6,/,a,5f12.6)", 23, 5)
    call rpa("(a,5f12.6,/,a,5f12.6)", 28, 5)
    ! Mixing (Npr 7).
    write(7, "(/,a)") ' =>   Lorentzian-Anisotropic-Strain Mixing Parameter'
    write(7, "(5x,3f12.6)") v(33), d(33), s(33)
    write(8, "(/,a)") ' =>   Lorentzian-Anisotropic-Strain Mixing Parameter'
    write(8, "(5x,2f12.6)") v(33), s(33)
    call close3()
  end subroutine

  subroutine case_b()
    integer :: i
    call open3('micro_b')
    ! Shift conditions (ModS -3).
    write(7, "(/,/,a,/)") ' => Additional Shift Parameters'
    do i = 1, 3
      write(7, "(3x,5(i3,a),3f12.5)") i, 'H + ', 0, 'K + ', 1, 'L = ', 2, 'n +/- ', i - 1, '   Shift-param:', &
        v(63 + i), d(63 + i), s(63 + i)
    end do
    write(7, "(/,/)")
    write(8, "(/,a,/)") ' => Additional Shift Parameters'
    do i = 1, 3
      write(8, "(3x,5(i3,a),2f12.5)") i, 'H + ', 0, 'K + ', 1, 'L = ', 2, 'n +/- ', i - 1, '   Shift-param:', &
        v(63 + i), s(63 + i)
    end do
    ! Quadratic size (Size-Model 30).
    write(7, "(/,a)") ' => Quadratic form coefficients (size): h2  k2  l2  2kl  2hl  2hk'
    call triples("(3(/,3(1x,3f14.6)))", 51, 9)
    write(8, "(/,a)") ' => Quadratic form coefficients (size): h2  k2  l2  2kl  2hl  2hk'
    write(8, "(3(/,3(1x,2f11.5)))") (v(i), s(i), i = 51, 59)
    ! Generalized strain (Str 3, Strain-Model 0).
    write(7, "(/,/,a,/,/)") ' => Generalized strain parameters:'
    call triples("(1x,5(3f8.2,1x))", 18, 5)
    write(7, "(/,/)")
    call triples("(1x,5(3f8.2,1x))", 23, 5)
    write(8, "(/,a,/)") ' => Generalized strain parameters ==>'
    call vs(8, "(5f10.5,/,5f10.5)", 18, 5)
    call vs(8, "(5f10.5,/,5f10.5)", 23, 5)
    write(8, "(a)") ' '
    call rpa("(a,5f10.5,/,a,5f10.5)", 18, 5)
    call rpa("(a,5f10.5,/,a,5f10.5)", 23, 5)
    ! Generalized size (Str 3), twice on .sum with a parameter file.
    write(7, "(/,/,a,/,/)") ' => Generalized size parameters ==>'
    call triples("(2x,9f12.4,/,2x,9f12.4)", 51, 6)
    write(8, "(/,a,/)") ' => Generalized size parameters ==>'
    call vs(8, "(6f12.6,/,6f12.6)", 51, 6)
    write(8, "(a)") ' '
    call vs(8, "(6f12.6,/,6f12.6)", 51, 6)
    call close3()
  end subroutine

  subroutine case_c()
    integer :: k
    call open3('micro_c')
    ! Shift1..3 (ModS 1).
    write(7, "(/,/,a,/)") ' => Additional Shift Parameters'
    write(7, "(a)") '    Shift1   delta   Sigma   Shift2   delta   Sigma   Shift3   delta   Sigma '
    call triples("(1x,5(3f8.4,1x))", 38, 3)
    write(7, "(/,/)")
    write(8, "(/,a,/)") ' => Additional Shift Parameters'
    write(8, "(22x,a)") ' Shift1    Shift2    Shift3'
    write(8, "(22x,3f10.5,/,22x,3f10.5)") (v(k), k = 38, 40), (s(k), k = 38, 40)
    ! Spherical-harmonics size (Size-Model 18).
    write(7, "(/,a)") ' => Spherical Harmonics coeff.(size):'
    call triples("(3(/,3(1x,3f14.6)))", 51, 9)
    write(8, "(/,a)") ' => Spherical Harmonics coeff.(size):'
    write(8, "(3(/,3(1x,2f11.5)))") (v(k), s(k), k = 51, 59)
    ! Spherical-harmonics strain (Str 4).
    write(7, "(/,/,a,/,/)") ' => Spherical harmonics strain parameters:'
    call triples("(1x,5(3f12.6,1x))", 18, 5)
    write(7, "(/,/)")
    call triples("(1x,5(3f12.6,1x))", 23, 5)
    write(8, "(/,a,/)") ' => Spherical harmonics strain parameters ==>'
    call vs(8, "(5f12.6,/,5f12.6)", 18, 5)
    call vs(8, "(5f12.6,/,5f12.6)", 23, 5)
    write(8, "(a)") ' '
    ! Mixing (Strain-Model 3, Npr 7).
    write(7, "(/,a)") ' =>   Lorentzian-Anisotropic-Strain Mixing Parameter'
    write(7, "(5x,3f12.6)") v(33), d(33), s(33)
    write(8, "(/,a)") ' =>   Lorentzian-Anisotropic-Strain Mixing Parameter'
    write(8, "(5x,2f12.6)") v(33), s(33)
    call close3()
  end subroutine
end program
