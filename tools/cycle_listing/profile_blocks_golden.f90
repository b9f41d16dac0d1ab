! Expected profile blocks of the per-cycle listing for two phases of a test state: slot k holds the
! value 0.01 k, the listed shift 0.001 k and the sigma 0.0001 k (REAL(4)); the cell i the value
! 5 + 0.1 i (angles 90 + 0.1 (i - 3)), shift 0.001 i, sigma 0.0002 i. Written with the listing's
! format texts by gfortran:
!   profile_tof.out/.sum/.rpa  time of flight, Npr 9, Str 0, separate U,V,W for Lambda2, phase shifts;
!   profile_spv.out/.sum/.rpa  constant wavelength, Npr 11, Str 1.
! Build and run: gfortran -O0 profile_blocks_golden.f90 -o golden && ./golden
program profile_blocks_golden
  implicit none
  call tof()
  call spv()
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
  subroutine cell_lines()
    integer :: i
    real :: c
    write(7, "(a)") ' => Cell parameters: '
    do i = 1, 6
      if (i <= 3) then
        c = 5.0 + 0.1 * real(i)
      else
        c = 90.0 + 0.1 * real(i - 3)
      end if
      write(7, "(4x,3f12.6)") c, 0.001 * real(i), 0.0002 * real(i)
    end do
  end subroutine
  subroutine out_group(text, slots, n)
    character(len=*), intent(in) :: text
    integer, intent(in) :: n, slots(n)
    integer :: i
    write(7, "(a)") text
    do i = 1, n
      write(7, "(5x,3f12.6)") v(slots(i)), d(slots(i)), s(slots(i))
    end do
  end subroutine
  subroutine sum_group(text, slots, n)
    character(len=*), intent(in) :: text
    integer, intent(in) :: n, slots(n)
    integer :: i
    write(8, "(a,2f10.5)") text, v(slots(1)), s(slots(1))
    do i = 2, n
      write(8, "(27x,2f10.5)") v(slots(i)), s(slots(i))
    end do
  end subroutine
  ! The tag lines every phase gets (SCAL to XYPA).
  subroutine tags()
    integer :: k
    write(2, "(a,2f14.9)") 'SCAL ', v(1), s(1)
    write(2, "(a,2f9.5)") 'SHAP ', v(17), s(17)
    write(2, "(a,2f9.4)") 'BOVE ', v(2), s(2)
    write(2, "(a,6f9.4)") 'HUVW ', (v(k), s(k), k = 3, 5)
    write(2, "(a,4f9.4)") 'PREF ', (v(k), s(k), k = 12, 13)
    write(2, "(a,8f9.4)") 'ASYM ', v(14), s(14), (v(k), s(k), k = 35, 37)
    write(2, "(a,4f9.4)") 'XYPA ', (v(k), s(k), k = 15, 16)
  end subroutine
  subroutine tof()
    integer :: k
    open(7, file='profile_tof.out', status='replace')
    open(8, file='profile_tof.sum', status='replace')
    open(2, file='profile_tof.rpa', status='replace')
    write(7, "(/,a,3f16.9)") ' => Overall scale factor: ', v(1), d(1), s(1)
    write(7, "(a,3f12.6)") ' => T.O.F. extinct. parameter : ', v(17), d(17), s(17)
    write(7, "(a,3f12.6)") ' => Overall tem. factor: ', v(2), d(2), s(2)
    call out_group(' => T.O.F. FWHM: sig2,sig1,sig0: ', (/ 3, 4, 5 /), 3)
    call cell_lines()
    call out_group(' => Preferred orientation: ', (/ 12, 13 /), 2)
    call out_group(' => T.O.F. shape a0,b0,a1,b1/kappa: ', (/ 14, 35, 36, 37 /), 4)
    call out_group(' => Xtof and Ytof parameters: ', (/ 15, 16 /), 2)
    call out_group(' => Strain parameters s2,s1,s0: ', (/ 18, 19, 20 /), 3)
    call out_group(' => Size   parameters z1,z0: ', (/ 34, 51 /), 2)
    write(7, "(a)") ''
    call out_group(' => T.O.F. FWHM: GAM2,GAM1,GAM0: ', (/ 46, 47, 48 /), 3)
    call out_group(' => STRAIN PARAMETER  LSTR : ', (/ 49 /), 1)
    write(7, "(a)") ''
    write(7, "(a,3(/,5x,3f8.5))") ' => U,V,W for Lambda(2): ', (v(k), d(k), s(k), k = 43, 45)
    write(7, "(a,2(/,5x,3f10.6))") ' => Absorption parameters: ', (v(k), d(k), s(k), k = 41, 42)
    write(8, "(a,2f16.9)") ' => Overall scale factor : ', v(1), s(1)
    write(8, "(a,2f10.5)") ' => T.O.F. extinction    : ', v(17), s(17)
    write(8, "(a,2f10.5)") ' => Overall tem. factor  : ', v(2), s(2)
    call sum_group(' => T.O.F. FWHM sig-2,1,0: ', (/ 3, 4, 5 /), 3)
    call sum_group(' => Preferred orientation: ', (/ 12, 13 /), 2)
    call sum_group(' => T.O.F.   a0,b0,a1,b1 : ', (/ 14, 35, 36, 37 /), 4)
    call sum_group(' => Xtof and ytof params : ', (/ 15, 16 /), 2)
    call sum_group(' => Strain par. s2,s1,s0 : ', (/ 18, 19, 20 /), 3)
    call sum_group(' => Size parameters z1,z0: ', (/ 34, 51 /), 2)
    write(8, "(a)") ''
    call sum_group(' => T.O.F. FWHM gam-2,1,0: ', (/ 46, 47, 48 /), 3)
    write(8, "(a,2f10.5)") ' => Strain parameter LSTR: ', v(49), s(49)
    call tags()
    write(2, "(a,6f9.4)") 'STRA ', (v(k), s(k), k = 18, 20)
    write(2, "(a,4f9.4)") 'SIZE ', v(34), s(34), v(51), s(51)
    write(8, "(a,/,3(27x,2f10.5,/),/)") ' => U,V,W for Lambda(2)  : ', (v(k), s(k), k = 43, 45)
    write(8, "(/,a,/,2(27x,2f10.5,/),/)") ' => Absorption parameters: ', (v(k), s(k), k = 41, 42)
    write(7, "(/,/,a)") ' =>  Phase-dependent shift parameters '
    write(7, "(a,3f14.6)") '       Zero_Ph: ', v(95), d(95), s(95)
    write(7, "(a,3f14.6)") '      SyCos_Ph: ', v(96), d(96), s(96)
    write(7, "(a,3f14.6)") '      SySin_Ph: ', v(97), d(97), s(97)
    write(8, "(/,/,a)") ' =>  Phase-dependent shift parameters '
    write(8, "(a,2f14.6)") '       Zero_Ph: ', v(95), s(95)
    write(8, "(a,2f14.6)") '      SyCos_Ph: ', v(96), s(96)
    write(8, "(a,2f14.6)") '      SySin_Ph: ', v(97), s(97)
    close(7)
    close(8)
    close(2)
  end subroutine
  subroutine spv()
    integer :: k
    open(7, file='profile_spv.out', status='replace')
    open(8, file='profile_spv.sum', status='replace')
    open(2, file='profile_spv.rpa', status='replace')
    write(7, "(/,a,3f16.9)") ' => Overall scale factor: ', v(1), d(1), s(1)
    write(7, "(a,3f12.6)") ' => Eta(p-Voigt) or m(Pearson VII): ', v(17), d(17), s(17)
    write(7, "(a,3f12.6)") ' => Overall tem. factor: ', v(2), d(2), s(2)
    call out_group(' => Halfwidth parameters: ', (/ 3, 4, 5 /), 3)
    call cell_lines()
    call out_group(' => Preferred orientation: ', (/ 12, 13 /), 2)
    call out_group(' => Asymmetry parameters: ', (/ 14, 35, 36, 37 /), 4)
    call out_group(' => X and Y parameters: ', (/ 15, 16 /), 2)
    call out_group(' => Size   parameters (G,L): ', (/ 34, 51 /), 2)
    write(7, "(a,2(/,5x,3f10.6))") ' => Further shape parameters : ', (v(k), d(k), s(k), k = 41, 42)
    write(8, "(a,2f16.9)") ' => overall scale factor : ', v(1), s(1)
    write(8, "(a,2f10.5)") ' => Eta(p-v) or m(p-vii) : ', v(17), s(17)
    write(8, "(a,2f10.5)") ' => Overall tem. factor  : ', v(2), s(2)
    call sum_group(' => Halfwidth parameters : ', (/ 3, 4, 5 /), 3)
    call sum_group(' => Preferred orientation: ', (/ 12, 13 /), 2)
    call sum_group(' => Asymmetry parameters : ', (/ 14, 35, 36, 37 /), 4)
    call sum_group(' => X and y parameters   : ', (/ 15, 16 /), 2)
    call sum_group(' => Size parameters (G,L): ', (/ 34, 51 /), 2)
    call tags()
    write(8, "(/,a,/,2(27x,2f10.5,/),/)") ' => Add. shape parameters: ', (v(k), s(k), k = 41, 42)
    close(7)
    close(8)
    close(2)
  end subroutine
end program profile_blocks_golden
