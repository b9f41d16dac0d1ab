! Expected lines of the per-cycle listing of the PbSO4 test job (cycle 5 of 5, the final listing):
! the start values of its control file moved by the solution the test gives, in REAL(4) arithmetic,
! written with the listing's format texts by gfortran. Writes pbso4_cycle.out, .sum and .rpa.
! Build and run: gfortran -O0 cycle_listing_golden.f90 -o golden && ./golden
program cycle_listing_golden
  implicit none
  character(len=6) :: lab(5) = (/ 'Pb    ', 'S     ', 'O1    ', 'O2    ', 'O3    ' /)
  real :: par(5,5), val, vx(22), rjac(22), shift(5,5), sig(5,5), zero, zs, zg, scale, ss, sg
  real :: cell(6) = (/ 8.48, 5.398, 6.958, 90.0, 90.0, 90.0 /)
  integer :: code(5,5), i, j, k, isg(5)
  ! Site multiplicities in Pnma: four atoms on the mirror (4c), O3 general (8d).
  integer :: mult(5) = (/ 4, 4, 4, 4, 8 /)
  character(len=164) :: name
  character(len=20) :: spg
  par(:,1) = (/ 0.18820, 0.25000, 0.16700, 0.78957, 0.50000 /)
  par(:,2) = (/ 0.06300, 0.25000, 0.68600, 0.78957, 0.50000 /)
  par(:,3) = (/ -0.09500, 0.25000, 0.60000, 0.78957, 0.50000 /)
  par(:,4) = (/ 0.18100, 0.25000, 0.54300, 0.78957, 0.50000 /)
  par(:,5) = (/ 0.08500, 0.02600, 0.80600, 0.78957, 1.00000 /)
  code(:,1) = (/ 2, 0, 3, 4, 0 /)
  code(:,2) = (/ 5, 0, 6, 7, 0 /)
  code(:,3) = (/ 8, 0, 9, 10, 0 /)
  code(:,4) = (/ 11, 0, 12, 13, 0 /)
  code(:,5) = (/ 14, 15, 16, 17, 0 /)
  do k = 1, 22
    if (mod(k, 2) == 0) then
      vx(k) = 1.0e-3 * real(k)
    else
      vx(k) = -1.0e-3 * real(k)
    end if
    rjac(k) = 1.0e-6 * real(k * k)
  end do
  do i = 1, 5
    do j = 1, 5
      k = code(j, i)
      shift(j, i) = 0.0
      sig(j, i) = 0.0
      if (k /= 0) then
        sig(j, i) = abs(1.0 * sqrt(abs(rjac(k))))
        shift(j, i) = 1.0 * 1.0 * vx(k)
        par(j, i) = par(j, i) + shift(j, i)
        if (sig(j, i) >= 1.0) sig(j, i) = 0.999999
      end if
    end do
  end do
  zero = -0.04500
  zs = 1.0 * 1.0 * vx(19)
  zg = abs(1.0 * sqrt(abs(rjac(19))))
  zero = zero + zs
  name = 'PbSO4'
  spg = 'P n m a'

  open(7, file='pbso4_cycle.out', status='replace')
  open(8, file='pbso4_cycle.sum', status='replace')
  open(2, file='pbso4_cycle.rpa', status='replace')
  write(7, "(' ',120('+'),/,/,a,i4)") ' => CYCLE No.: ', 5
  write(8, "(/,a,/)") ' ==> RESULTS OF REFINEMENT:'
  write(8, "(/,a,i4,/)") ' => No. of fitted parameters: ', 20
  write(7, "(' ',87('-'),/,a,i2,a,a70,/,' ',87('-'))") ' => Phase ', 1, ' Name: ', name
  write(7, "(a,/,/,3a,/)") ' => New parameters, shifts, and standard deviations', &
       ' Atom        x       dx      sx       y       dy      sy       ', &
       'z       dz      sz       B       dB      sB', '      occ.    docc.   socc.'
  write(8, "(/,78a1,/,a,i2,1x,a40,a20,/,78a1,/)") ('-', i = 1, 78), ' => Phase No. ', 1, name, spg, ('-', i = 1, 78)
  write(8, "(a,i3,a,i6,a,/)") ' =>  No. of reflections for pattern#: ', 1, ':', 775, '/2'
  write(2, "(a,i1,1x,a30)") 'PHAS', 1, name
  write(2, "(a,a20)") 'SPGR ', spg
  write(2, "(a,i4)") 'NATM ', 5
  write(2, "(a,4i4)") 'COND ', 0, 0, 0, 0
  write(8, "(/,a,/)") ' ==> ATOM PARAMETERS:'
  write(8, "(a)") '  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult'
  do i = 1, 5
    write(2, "(a,a,5f10.5,2i3,i5)") 'ATOM ', lab(i), (par(j, i), j = 1, 5), 0, 0, 0
    write(2, "(a,5f10.5)") 'SIGM     ', (sig(j, i), j = 1, 5)
    write(7, "(1x,a,2x,5(3f8.5,1x))") lab(i), (par(j, i), shift(j, i), sig(j, i), j = 1, 5)
    do j = 1, 3
      isg(j) = int(1.0 * (100000.0 * sig(j, i)))
    end do
    do j = 4, 5
      isg(j) = int(1000.0 * sig(j, i))
    end do
    write(8, "(1x,a,1x,3(f8.5,'(',i4,') '),2(f6.3,'(',i3,') '),i4)") lab(i), &
         (par(j, i), isg(j), j = 1, 5), mult(i)
  end do
  write(7, "(/,a,i3)") ' ==> PROFILE PARAMETERS FOR PATTERN#', 1
  write(8, "(/,a,i3)") ' ==> PROFILE PARAMETERS FOR PATTERN#', 1
  ! Profile block: only the scale (parameter 1) is refined; U V W, S_L, D_L and the fixed cell as
  ! read, Eta 0 for the profile function 7.
  ss = 1.0 * 1.0 * vx(1)
  sg = abs(1.0 * sqrt(abs(rjac(1))))
  scale = 1.0 + ss
  write(7, "(/,a,3f16.9)") ' => Overall scale factor: ', scale, ss, sg
  write(7, "(a,3f10.6)") ' => Eta(p-Voigt) or m(Pearson VII): ', 0.0, 0.0, 0.0
  write(7, "(a,3f12.6)") ' => Overall tem. factor: ', 0.0, 0.0, 0.0
  write(7, "(a)") ' => Halfwidth parameters: '
  write(7, "(5x,3f12.6)") 0.02, 0.0, 0.0
  write(7, "(5x,3f12.6)") -0.02, 0.0, 0.0
  write(7, "(5x,3f12.6)") 0.05, 0.0, 0.0
  write(7, "(a)") ' => Cell parameters: '
  do i = 1, 6
    val = cell(i)
    write(7, "(4x,3f12.6)") val, 0.0, 0.0
  end do
  write(7, "(a)") ' => Preferred orientation: '
  do i = 1, 2
    write(7, "(5x,3f12.6)") 0.0, 0.0, 0.0
  end do
  write(7, "(a)") ' => Asymmetry parameters: '
  do i = 1, 4
    write(7, "(5x,3f12.6)") 0.0, 0.0, 0.0
  end do
  write(7, "(a)") ' => X and Y parameters: '
  do i = 1, 2
    write(7, "(5x,3f12.6)") 0.0, 0.0, 0.0
  end do
  write(7, "(a)") ' => Strain parameters: '
  do i = 1, 3
    write(7, "(5x,3f12.6)") 0.0, 0.0, 0.0
  end do
  write(7, "(a)") ' => Size   parameters (G,L): '
  do i = 1, 2
    write(7, "(5x,3f12.6)") 0.0, 0.0, 0.0
  end do
  write(7, "(a,2(/,5x,3f10.6))") ' => Further shape parameters (S_L and D_L): ', 0.015, 0.0, 0.0, 0.015, 0.0, 0.0
  write(8, "(/,a)") ' => Cell parameters      :'
  do i = 1, 6
    write(8, "(27x,2f10.5)") cell(i), 0.0
  end do
  write(8, "(a)") ' '
  write(2, "(a,6f10.5)") 'CELL ', cell
  write(2, "(a,6f10.5)") 'SIGM ', 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
  write(2, "(a,i5)") 'NNVK ', 0
  write(8, "(a,2f16.9)") ' => overall scale factor : ', scale, sg
  write(8, "(a,2f10.5)") ' => Eta(p-v) or m(p-vii) : ', 0.0, 0.0
  write(8, "(a,2f10.5)") ' => Overall tem. factor  : ', 0.0, 0.0
  write(8, "(a,2f10.5)") ' => Halfwidth parameters : ', 0.02, 0.0
  write(8, "(27x,2f10.5)") -0.02, 0.0
  write(8, "(27x,2f10.5)") 0.05, 0.0
  write(8, "(a,2f10.5)") ' => Preferred orientation: ', 0.0, 0.0
  write(8, "(27x,2f10.5)") 0.0, 0.0
  write(8, "(a,2f10.5)") ' => Asymmetry parameters : ', 0.0, 0.0
  do i = 1, 3
    write(8, "(27x,2f10.5)") 0.0, 0.0
  end do
  write(8, "(a,2f10.5)") ' => X and y parameters   : ', 0.0, 0.0
  write(8, "(27x,2f10.5)") 0.0, 0.0
  write(8, "(a,2f10.5)") ' => Strain parameters    : ', 0.0, 0.0
  do i = 1, 2
    write(8, "(27x,2f10.5)") 0.0, 0.0
  end do
  write(8, "(a,2f10.5)") ' => Size parameters (G,L): ', 0.0, 0.0
  write(8, "(27x,2f10.5)") 0.0, 0.0
  write(2, "(a,2f14.9)") 'SCAL ', scale, sg
  write(2, "(a,2f9.5)") 'SHAP ', 0.0, 0.0
  write(2, "(a,2f9.4)") 'BOVE ', 0.0, 0.0
  write(2, "(a,6f9.4)") 'HUVW ', 0.02, 0.0, -0.02, 0.0, 0.05, 0.0
  write(2, "(a,4f9.4)") 'PREF ', 0.0, 0.0, 0.0, 0.0
  write(2, "(a,8f9.4)") 'ASYM ', 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
  write(2, "(a,4f9.4)") 'XYPA ', 0.0, 0.0, 0.0, 0.0
  write(2, "(a,6f9.4)") 'STRA ', 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
  write(2, "(a,4f9.4)") 'SIZE ', 0.0, 0.0, 0.0, 0.0
  write(8, "(/,a,/,2(27x,2f10.5,/),/)") ' => Add. shape parameters: ', 0.015, 0.0, 0.015, 0.0
  write(7, "(/,a,i3,/)") ' ==> GLOBAL PARAMETERS FOR PATTERN#', 1
  write(8, "(/,a,i3,/)") ' ==> GLOBAL PARAMETERS FOR PATTERN#', 1
  write(7, "(a)") ''
  write(7, "(a,3f10.4)") ' => Zero-point: ', zero, zs, zg
  write(8, "(a)") ''
  write(8, "(a,2f10.4)") ' => Zero-point: ', zero, zg
  write(2, "(a,2f10.5)") 'ZERO ', zero, zg
  write(7, "(a)") ''
  write(7, "(a,3f8.4)") ' => Cos( theta)-shift parameter : ', 0.0, 0.0, 0.0
  write(7, "(a,3f8.4)") ' => Sin(2theta)-shift parameter : ', 0.0, 0.0, 0.0
  write(8, "(a,2f8.4)") ' => Cos( theta)-shift parameter : ', 0.0, 0.0
  write(8, "(a,2f8.4)") ' => Sin(2theta)-shift parameter : ', 0.0, 0.0
  write(7, "(/,a,g10.3)") ' => Global user-weigthed Chi2 (Bragg contrib.): ', 3.25
  write(8, "(/,a,g10.3)") ' => Global user-weigthed Chi2 (Bragg contrib.): ', 3.25
  close(7)
  close(8)
  close(2)
end program cycle_listing_golden
