! Writes the table of Fortran I/O cases that the C++ field writer, format interpreter and readers are
! checked against (lib/math/tests/data/fortran_cases.txt). Lines, '|' separated:
!   4|desc|bits|[out]  8|desc|bits|[out]   REAL(4)/REAL(8) value (hex bits) under one edit descriptor
!   i|desc|value|[out]  l|desc|T|[out]  a|desc|text|[out]   integer, logical, text fields
!   4|*|bits|[out]  8|*|bits|[out]  i4|*|value|[out]  i8|*|value|[out]   list-directed output
!   fmt|format|values|[rec][rec]...   a FORMAT text applied to values (i:5;r4:0.1;r8:2.5;a:xy;l:T)
!   read|format|[rec][rec]...|targets|iostat|values   formatted ('*': list-directed) reads
module cases
  use, intrinsic :: iso_fortran_env, only: int32, int64
  implicit none
  integer, parameter :: sp = kind(1.0), dp = kind(1.0d0)
contains
  subroutine field4(desc, x)
    character(*), intent(in) :: desc
    real(sp), intent(in) :: x
    character(len=600) :: buf
    write(buf, '("[",' // desc // ',"]")') x
    write(*, '(a,"|",a,"|",z8.8,"|",a)') '4', desc, transfer(x, 0_int32), trim(buf)
  end subroutine
  subroutine field8(desc, x)
    character(*), intent(in) :: desc
    real(dp), intent(in) :: x
    character(len=600) :: buf
    write(buf, '("[",' // desc // ',"]")') x
    write(*, '(a,"|",a,"|",z16.16,"|",a)') '8', desc, transfer(x, 0_int64), trim(buf)
  end subroutine
  subroutine fieldi(desc, k)
    character(*), intent(in) :: desc
    integer(int64), intent(in) :: k
    character(len=600) :: buf
    write(buf, '("[",' // desc // ',"]")') k
    write(*, '(a,"|",a,"|",i0,"|",a)') 'i', desc, k, trim(buf)
  end subroutine
  subroutine fieldl(desc, v)
    character(*), intent(in) :: desc
    logical, intent(in) :: v
    character(len=600) :: buf
    write(buf, '("[",' // desc // ',"]")') v
    write(*, '(a,"|",a,"|",l1,"|",a)') 'l', desc, v, trim(buf)
  end subroutine
  subroutine fielda(desc, s)
    character(*), intent(in) :: desc, s
    character(len=600) :: buf
    write(buf, '("[",' // desc // ',"]")') s
    write(*, '(a,"|",a,"|",a,"|",a)') 'a', desc, s, trim(buf)
  end subroutine

  ! List-directed output goes through a file so that trailing blanks are kept.
  subroutine open_scratch()
    open(10, file='gen_cases.tmp', status='replace', form='formatted', action='readwrite')
  end subroutine
  subroutine records(out)
    character(len=*), intent(out) :: out
    character(len=600) :: line
    integer :: n, ios
    rewind(10)
    out = ''
    do
      read(10, '(a)', advance='no', size=n, iostat=ios) line
      if (ios /= 0 .and. ios /= -2) exit
      out = trim(out) // '[' // line(1:n) // ']'
    end do
    close(10, status='delete')
  end subroutine
  subroutine list4(x)
    real(sp), intent(in) :: x
    character(len=2000) :: out
    call open_scratch()
    write(10, *) x
    call records(out)
    write(*, '(a,"|",a,"|",z8.8,"|",a)') '4', '*', transfer(x, 0_int32), trim(out)
  end subroutine
  subroutine list8(x)
    real(dp), intent(in) :: x
    character(len=2000) :: out
    call open_scratch()
    write(10, *) x
    call records(out)
    write(*, '(a,"|",a,"|",z16.16,"|",a)') '8', '*', transfer(x, 0_int64), trim(out)
  end subroutine
  subroutine listi4(k)
    integer(int32), intent(in) :: k
    character(len=2000) :: out
    call open_scratch()
    write(10, *) k
    call records(out)
    write(*, '(a,"|",a,"|",i0,"|",a)') 'i4', '*', k, trim(out)
  end subroutine
  subroutine listi8(k)
    integer(int64), intent(in) :: k
    character(len=2000) :: out
    call open_scratch()
    write(10, *) k
    call records(out)
    write(*, '(a,"|",a,"|",i0,"|",a)') 'i8', '*', k, trim(out)
  end subroutine
  subroutine fmt_done(f, v, ios)
    character(*), intent(in) :: f, v
    integer, intent(in) :: ios
    character(len=4000) :: out
    call records(out)
    if (ios /= 0) out = 'ERROR'
    write(*, '(a,"|",a,"|",a,"|",a)') 'fmt', f, v, trim(out)
  end subroutine

  ! A random descriptor for a real field.
  subroutine random_desc(desc)
    character(len=*), intent(out) :: desc
    real :: u(4)
    integer :: w, d
    call random_number(u)
    if (u(1) < 0.4) then
      w = 1 + int(u(2) * 20); d = int(u(3) * min(w, 11))
      write(desc, '("F",i0,".",i0)') w, d
    else if (u(1) < 0.6) then
      w = 5 + int(u(2) * 20); d = 1 + int(u(3) * (w - 5))
      if (u(4) < 0.3) then
        write(desc, '("E",i0,".",i0,"E",i0)') w, d, 1 + int(u(4) * 10)
      else
        write(desc, '("E",i0,".",i0)') w, d
      end if
    else if (u(1) < 0.75) then
      w = 5 + int(u(2) * 20); d = int(u(3) * (w - 5))
      write(desc, '("ES",i0,".",i0)') w, d
    else if (u(1) < 0.95) then
      w = 5 + int(u(2) * 20); d = 1 + int(u(3) * (w - 5))
      write(desc, '("G",i0,".",i0)') w, d
    else
      d = int(u(3) * 8)
      write(desc, '("F0.",i0)') d
    end if
  end subroutine
end module cases

program gen_cases
  use cases
  use, intrinsic :: ieee_arithmetic
  implicit none
  character(len=16), allocatable :: rdesc(:), idesc(:), adesc(:)
  real(sp), allocatable :: v4(:)
  real(dp), allocatable :: v8(:)
  integer(int64), allocatable :: vi(:)
  character(len=16) :: desc
  integer :: i, j, w, d, seed_n
  integer, allocatable :: seed(:)
  real(dp) :: u(4), x
  real(sp) :: nan4, inf4
  real(dp) :: nan8, inf8

  call random_seed(size=seed_n)
  allocate(seed(seed_n))
  seed = [(1234567 + 7919 * i, i = 1, seed_n)]
  call random_seed(put=seed)

  ! Every Fw.d for w 1..15, d 0..min(8, w-1), then the other real descriptors.
  allocate(rdesc(0))
  do w = 1, 15
    do d = 0, min(8, w - 1)
      write(desc, '("F",i0,".",i0)') w, d
      rdesc = [character(len=16) :: rdesc, desc]
    end do
  end do
  rdesc = [character(len=16) :: rdesc, 'F0.0', 'F0.1', 'F0.2', 'F0.3', 'F0.5', 'F20.10', 'F40.20', &
           'E8.2', 'E7.2', 'E12.5', 'E10.3', 'E9.3', 'E15.7', 'E12.5E3', 'E10.3E1', 'E11.4E4', 'E6.1', &
           'E5.1', 'E25.17', 'E3.1', 'E4.1', 'E9.2E1', 'E12.4E2', 'E10.4E0', &
           'ES12.5', 'ES10.3', 'ES8.1', 'ES15.7E3', 'ES6.1', 'ES9.2', 'ES25.16', 'ES10.0', 'ES5.0', &
           'G12.5', 'G10.3', 'G8.2', 'G15.7', 'G10.3E3', 'G14.6', 'G25.17', 'G5.1', 'G9.3', 'G7.2', &
           'G4.1', 'G11.4E1', 'G6.1', 'G10.1', 'G16.9E2', 'G0', 'G0.5', 'G0.3', 'G3.1', 'G2.1', 'G1.1', &
           'D12.5', 'D10.3']

  nan4 = ieee_value(nan4, ieee_quiet_nan); inf4 = ieee_value(inf4, ieee_positive_inf)
  nan8 = ieee_value(nan8, ieee_quiet_nan); inf8 = ieee_value(inf8, ieee_positive_inf)
  v4 = [0.0_sp, sign(0.0_sp, -1.0_sp), 0.5_sp, -0.5_sp, 0.125_sp, 2.5_sp, 3.5_sp, 0.001_sp, -0.001_sp, &
        0.00005_sp, -0.00005_sp, 123.4_sp, -5.0_sp, 1e9_sp, -1e9_sp, 1e30_sp, 1e-40_sp, huge(1.0_sp), &
        tiny(1.0_sp), 1.0_sp, 9.995_sp, 0.95_sp, 99.5_sp, 999.5_sp, 1.2345_sp, 0.1_sp, 1e-5_sp, &
        12345678.0_sp, 0.0625_sp, -2.5e-3_sp, 0.99999_sp, 9.9999_sp, 0.09999_sp, transfer(1_int32, 1.0_sp), 1e10_sp, &
        nan4, -nan4, inf4, -inf4]
  v8 = [0.0_dp, sign(0.0_dp, -1.0_dp), 0.5_dp, -0.5_dp, 0.125_dp, 2.5_dp, 3.5_dp, 0.001_dp, -0.001_dp, &
        0.00005_dp, -0.00005_dp, 123.4_dp, -5.0_dp, 1d9, -1d9, 1d30, 1d-40, huge(1.0_dp), &
        tiny(1.0_dp), 1.0_dp, 9.995_dp, 0.95_dp, 99.5_dp, 999.5_dp, 1.2345_dp, 0.1_dp, 1d-5, &
        1d300, 1d-300, 5d-324, 1d100, 1d-100, 9.99999999d99, 9.99999999d-100, 0.5d-99, 1d10, &
        real(huge(1.0_sp), dp), 0.1d0 + 0.2d0, 1d22, 1d23, nan8, inf8, -inf8]
  do i = 1, size(v4)
    do j = 1, size(rdesc)
      call field4(trim(rdesc(j)), v4(i))
    end do
    call list4(v4(i))
  end do
  do i = 1, size(v8)
    do j = 1, size(rdesc)
      call field8(trim(rdesc(j)), v8(i))
    end do
    call list8(v8(i))
  end do

  ! Random values: mantissa 1..10 times 10**(-12..12), some exact binary ties.
  do i = 1, 3000
    call random_number(u)
    if (u(4) < 0.15) then
      x = real(nint(u(1) * 20000) - 10000, dp) / 16
    else
      x = (1 + 9 * u(1)) * 10.0_dp ** (int(u(2) * 25) - 12)
      if (u(3) < 0.4) x = -x
    end if
    if (mod(i, 2) == 0) then
      do j = 1, 2
        call random_desc(desc)
        call field4(trim(desc), real(x, sp))
      end do
      if (mod(i, 6) == 0) call list4(real(x, sp))
    else
      do j = 1, 2
        call random_desc(desc)
        call field8(trim(desc), x)
      end do
      if (mod(i, 6) == 1) call list8(x)
    end if
  end do

  ! Integers.
  idesc = [character(len=16) :: 'I1', 'I2', 'I3', 'I4', 'I5', 'I6', 'I8', 'I10', 'I11', 'I12', 'I20', &
           'I0', 'I5.3', 'I5.0', 'I1.0', 'I3.3', 'I4.4', 'I6.6', 'I0.3', 'I0.0', 'I10.8', 'I2.1', 'SPI5', &
           'SPI0', 'SPI4.3', 'SSI5']
  vi = [0_int64, 1_int64, -1_int64, 7_int64, -7_int64, 42_int64, 123456_int64, -123456_int64, 99999_int64, &
        -9999_int64, 2147483647_int64, -2147483647_int64 - 1, huge(1_int64), -huge(1_int64) - 1, 100_int64]
  do i = 1, size(vi)
    do j = 1, size(idesc)
      call fieldi(trim(idesc(j)), vi(i))
    end do
    call listi8(vi(i))
    if (abs(vi(i)) <= 2147483647_int64) call listi4(int(vi(i), int32))
  end do
  do i = 1, 200
    call random_number(u)
    vi = [nint(sign(10.0_dp ** (u(1) * 12), u(2) - 0.3), int64)]
    write(desc, '("I",i0)') int(u(3) * 14)
    if (u(4) < 0.3) write(desc, '("I",i0,".",i0)') int(u(3) * 14), int(u(4) * int(u(3) * 14))
    call fieldi(trim(desc), vi(1))
    if (mod(i, 4) == 0) call listi4(int(vi(1), int32))
  end do

  ! Logical and text fields.
  call fieldl('L1', .true.); call fieldl('L1', .false.); call fieldl('L3', .true.); call fieldl('L5', .false.)
  adesc = [character(len=16) :: 'A', 'A1', 'A3', 'A5', 'A11', 'A15']
  do j = 1, size(adesc)
    call fielda(trim(adesc(j)), 'abc')
    call fielda(trim(adesc(j)), 'hello world')
    call fielda(trim(adesc(j)), '  x  ')
  end do

  call interpreter_cases()
  call read_cases()
contains
  subroutine interpreter_cases()
    character(len=200) :: f
    character(len=100) :: buf
    integer :: ios
    f = "(a,3f9.5,2(1x,i4))"
    call open_scratch()
    write(10, f, iostat=ios) "x", 1.0d0, 2.5d0, -3.25d0, 4, 5
    call fmt_done(trim(f), "a:x;r8:1.0;r8:2.5;r8:-3.25;i:4;i:5", ios)
    f = "(3i4)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4, 5, 6, 7
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4;i:5;i:6;i:7", ios)
    f = "(i3/i3)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2
    call fmt_done(trim(f), "i:1;i:2", ios)
    f = "(2(i2,1x),/,a)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, "tail"
    call fmt_done(trim(f), "i:1;i:2;a:tail", ios)
    f = "('it''s',i3)"
    call open_scratch()
    write(10, f, iostat=ios) 5
    call fmt_done(trim(f), "i:5", ios)
    f = "(""say """"hi"""""",i2)"
    call open_scratch()
    write(10, f, iostat=ios) 3
    call fmt_done(trim(f), "i:3", ios)
    f = "(i3,t10,i3,tl5,i2,tr2,i2)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4", ios)
    f = "(2pf10.3)"
    call open_scratch()
    write(10, f, iostat=ios) 1.2345d0
    call fmt_done(trim(f), "r8:1.2345", ios)
    f = "(-2pf10.3)"
    call open_scratch()
    write(10, f, iostat=ios) 1.2345d0
    call fmt_done(trim(f), "r8:1.2345", ios)
    f = "(-1pe12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.2345d0
    call fmt_done(trim(f), "r8:1.2345", ios)
    f = "(1pe12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.2345d0
    call fmt_done(trim(f), "r8:1.2345", ios)
    f = "(2pe12.4)"
    call open_scratch()
    write(10, f, iostat=ios) -1.2345d0
    call fmt_done(trim(f), "r8:-1.2345", ios)
    f = "(1pe12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 0.0d0
    call fmt_done(trim(f), "r8:0.0", ios)
    f = "(1pg12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.2345d0
    call fmt_done(trim(f), "r8:1.2345", ios)
    f = "(1pg12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.2345d7
    call fmt_done(trim(f), "r8:1.2345e7", ios)
    f = "(2pg12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.2345d-7
    call fmt_done(trim(f), "r8:1.2345e-7", ios)
    f = "(3pf8.2,f8.2)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0, 2.5d0
    call fmt_done(trim(f), "r8:1.5;r8:2.5", ios)
    f = "(1p,3e12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0, -2.5d10, 3.5d-10
    call fmt_done(trim(f), "r8:1.5;r8:-2.5e10;r8:3.5e-10", ios)
    f = "(1p,e12.4,0p,e12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0, 1.5d0
    call fmt_done(trim(f), "r8:1.5;r8:1.5", ios)
    f = "(-3pe12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0
    call fmt_done(trim(f), "r8:1.5", ios)
    f = "(5pe12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0
    call fmt_done(trim(f), "r8:1.5", ios)
    f = "(6pe12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0
    call fmt_done(trim(f), "r8:1.5", ios)
    f = "(tr4,t2,tl1,1x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,2x,a,t7,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "g", "abda", "ac", "be"
    call fmt_done(trim(f), "a:g;a:abda;a:ac;a:be", ios)
    f = "(tl2,a,1x,t10,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fb", "fhhf", "db"
    call fmt_done(trim(f), "a:fb;a:fhhf;a:db", ios)
    f = "(a,a,6x,a,t8,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fheb", "cfch", "ffh", "e"
    call fmt_done(trim(f), "a:fheb;a:cfch;a:ffh;a:e", ios)
    f = "(t2,a,tl3,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "heg", "fcbh", "cdg"
    call fmt_done(trim(f), "a:heg;a:fcbh;a:cdg", ios)
    f = "(tr4,a,tl3,t6,t7)"
    call open_scratch()
    write(10, f, iostat=ios) "gecg"
    call fmt_done(trim(f), "a:gecg", ios)
    f = "(a,t1,5x)"
    call open_scratch()
    write(10, f, iostat=ios) "cd"
    call fmt_done(trim(f), "a:cd", ios)
    f = "(a,3x,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "c"
    call fmt_done(trim(f), "a:c", ios)
    f = "(t9,tr6,t1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tl6,tl4,4x,a,1x)"
    call open_scratch()
    write(10, f, iostat=ios) "adbd"
    call fmt_done(trim(f), "a:adbd", ios)
    f = "(t2,a,t2,tl5)"
    call open_scratch()
    write(10, f, iostat=ios) "bf"
    call fmt_done(trim(f), "a:bf", ios)
    f = "(a,a,a,t8,tl2)"
    call open_scratch()
    write(10, f, iostat=ios) "ffh", "hhhe", "f"
    call fmt_done(trim(f), "a:ffh;a:hhhe;a:f", ios)
    f = "(a,tr1,t5,2x,2x,5x)"
    call open_scratch()
    write(10, f, iostat=ios) "cae"
    call fmt_done(trim(f), "a:cae", ios)
    f = "(t10,tl2,tl4,t4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(3x,t1,tl4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,a,3x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hff", "d", "h"
    call fmt_done(trim(f), "a:hff;a:d;a:h", ios)
    f = "(a,tr6,tl4,tl4,tl3,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "b", "hgbc", "ac"
    call fmt_done(trim(f), "a:b;a:hgbc;a:ac", ios)
    f = "(tr6,a,a,2x,tl2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fcca", "c", "ed"
    call fmt_done(trim(f), "a:fcca;a:c;a:ed", ios)
    f = "(a,t9,5x,a,tl5,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cafh", "ah", "cc"
    call fmt_done(trim(f), "a:cafh;a:ah;a:cc", ios)
    f = "(t2,t6,t9,t2,tl1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "b", "h"
    call fmt_done(trim(f), "a:b;a:h", ios)
    f = "(t9,t4,t8,4x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tr6,3x,tr2,tl2,4x,1x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,t2,tl2,tr6,t3,a,t2)"
    call open_scratch()
    write(10, f, iostat=ios) "d", "hd"
    call fmt_done(trim(f), "a:d;a:hd", ios)
    f = "(tl2,tr2,a,1x,t1)"
    call open_scratch()
    write(10, f, iostat=ios) "gfgd"
    call fmt_done(trim(f), "a:gfgd", ios)
    f = "(t8,t7,a,tr1)"
    call open_scratch()
    write(10, f, iostat=ios) "bbd"
    call fmt_done(trim(f), "a:bbd", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "c", "ge"
    call fmt_done(trim(f), "a:c;a:ge", ios)
    f = "(a,tl2,1x,a,tl1)"
    call open_scratch()
    write(10, f, iostat=ios) "fbea", "b"
    call fmt_done(trim(f), "a:fbea;a:b", ios)
    f = "(tl1,a,a,tr2,a,t9)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "ecad", "de"
    call fmt_done(trim(f), "a:h;a:ecad;a:de", ios)
    f = "(a,tl3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ef", "d"
    call fmt_done(trim(f), "a:ef;a:d", ios)
    f = "(4x,a,tr3,a,tr2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hged", "gf", "gca"
    call fmt_done(trim(f), "a:hged;a:gf;a:gca", ios)
    f = "(t7,tl6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t12,a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cceh", "ffd", "dfc"
    call fmt_done(trim(f), "a:cceh;a:ffd;a:dfc", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "da"
    call fmt_done(trim(f), "a:h;a:da", ios)
    f = "(a,1x)"
    call open_scratch()
    write(10, f, iostat=ios) "c"
    call fmt_done(trim(f), "a:c", ios)
    f = "(a,t12,tl5,3x,t8)"
    call open_scratch()
    write(10, f, iostat=ios) "dbc"
    call fmt_done(trim(f), "a:dbc", ios)
    f = "(a,t9,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ag", "d"
    call fmt_done(trim(f), "a:ag;a:d", ios)
    f = "(a,4x)"
    call open_scratch()
    write(10, f, iostat=ios) "fb"
    call fmt_done(trim(f), "a:fb", ios)
    f = "(a,1x,1x,t9,tl1,t2)"
    call open_scratch()
    write(10, f, iostat=ios) "d"
    call fmt_done(trim(f), "a:d", ios)
    f = "(t5,tl3,a,4x,a,t6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "dh", "adb", "cah"
    call fmt_done(trim(f), "a:dh;a:adb;a:cah", ios)
    f = "(6x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "he"
    call fmt_done(trim(f), "a:he", ios)
    f = "(4x,1x,tr5,a,a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "bheg", "bb", "fce"
    call fmt_done(trim(f), "a:h;a:bheg;a:bb;a:fce", ios)
    f = "(t4,4x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,t7,a,1x,tl1)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "gf"
    call fmt_done(trim(f), "a:h;a:gf", ios)
    f = "(tl4,a,a,5x)"
    call open_scratch()
    write(10, f, iostat=ios) "ae", "g"
    call fmt_done(trim(f), "a:ae;a:g", ios)
    f = "(4x,tl1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,3x,a,tr5)"
    call open_scratch()
    write(10, f, iostat=ios) "cde", "gag"
    call fmt_done(trim(f), "a:cde;a:gag", ios)
    f = "(a,tr4,2x,t5,5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "a", "gfee"
    call fmt_done(trim(f), "a:a;a:gfee", ios)
    f = "(t11,a,t7,a)"
    call open_scratch()
    write(10, f, iostat=ios) "eh", "bd"
    call fmt_done(trim(f), "a:eh;a:bd", ios)
    f = "(tr4,t8,tr4,5x,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "c", "f"
    call fmt_done(trim(f), "a:c;a:f", ios)
    f = "(5x,a,6x)"
    call open_scratch()
    write(10, f, iostat=ios) "g"
    call fmt_done(trim(f), "a:g", ios)
    f = "(a,a,a,t7,tr1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fah", "cdb", "gg", "hhab"
    call fmt_done(trim(f), "a:fah;a:cdb;a:gg;a:hhab", ios)
    f = "(tr5,tl4,a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "d", "h", "a"
    call fmt_done(trim(f), "a:d;a:h;a:a", ios)
    f = "(a,tr6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "e", "bbbe"
    call fmt_done(trim(f), "a:e;a:bbbe", ios)
    f = "(tr2,2x,tl1,a,t4,2x)"
    call open_scratch()
    write(10, f, iostat=ios) "hef"
    call fmt_done(trim(f), "a:hef", ios)
    f = "(a,6x,t2,a,t12,6x)"
    call open_scratch()
    write(10, f, iostat=ios) "eaad", "fdha"
    call fmt_done(trim(f), "a:eaad;a:fdha", ios)
    f = "(a,tr3,tl2,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "bdh", "ee", "cdhg"
    call fmt_done(trim(f), "a:bdh;a:ee;a:cdhg", ios)
    f = "(a,a,t3,6x,tl6,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ga", "ga", "c", "ha"
    call fmt_done(trim(f), "a:ga;a:ga;a:c;a:ha", ios)
    f = "(t7,tl3,1x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "bfg"
    call fmt_done(trim(f), "a:bfg", ios)
    f = "(t4,3x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,a,a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "dfhd", "agdg", "h", "e", "f"
    call fmt_done(trim(f), "a:dfhd;a:agdg;a:h;a:e;a:f", ios)
    f = "(a,t12,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "e", "eab", "bh"
    call fmt_done(trim(f), "a:e;a:eab;a:bh", ios)
    f = "(tr4,tl4,tl2,tr2,a,tl4,5x)"
    call open_scratch()
    write(10, f, iostat=ios) "cdf"
    call fmt_done(trim(f), "a:cdf", ios)
    f = "(4x,tl2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,t6,a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "bbeb", "hhcd", "dbee"
    call fmt_done(trim(f), "a:h;a:bbeb;a:hhcd;a:dbee", ios)
    f = "(t6,a,a,tl5)"
    call open_scratch()
    write(10, f, iostat=ios) "dhd", "ce"
    call fmt_done(trim(f), "a:dhd;a:ce", ios)
    f = "(a,t1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "eddb", "dhfa"
    call fmt_done(trim(f), "a:eddb;a:dhfa", ios)
    f = "(a,t10,a,2x)"
    call open_scratch()
    write(10, f, iostat=ios) "d", "f"
    call fmt_done(trim(f), "a:d;a:f", ios)
    f = "(t11,tr1,t12,t4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cad"
    call fmt_done(trim(f), "a:cad", ios)
    f = "(a,3x,a,tl5)"
    call open_scratch()
    write(10, f, iostat=ios) "af", "bda"
    call fmt_done(trim(f), "a:af;a:bda", ios)
    f = "(a,t3,t2,t7,t7)"
    call open_scratch()
    write(10, f, iostat=ios) "g"
    call fmt_done(trim(f), "a:g", ios)
    f = "(t7,tr3,t6,1x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t7,t4,tr4,tr4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tl4,t6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tl2,a,t6,t3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "gb", "ccb"
    call fmt_done(trim(f), "a:gb;a:ccb", ios)
    f = "(2x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "h"
    call fmt_done(trim(f), "a:h", ios)
    f = "(a,t4,tl2,t1)"
    call open_scratch()
    write(10, f, iostat=ios) "bcdg"
    call fmt_done(trim(f), "a:bcdg", ios)
    f = "(tr2,1x,a,t6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "aa", "eged"
    call fmt_done(trim(f), "a:aa;a:eged", ios)
    f = "(3x,4x,a,4x,tl4)"
    call open_scratch()
    write(10, f, iostat=ios) "h"
    call fmt_done(trim(f), "a:h", ios)
    f = "(tl4,a,4x)"
    call open_scratch()
    write(10, f, iostat=ios) "fg"
    call fmt_done(trim(f), "a:fg", ios)
    f = "(1x,a,tl5,a,a,tl5)"
    call open_scratch()
    write(10, f, iostat=ios) "bf", "cabb", "ecdb"
    call fmt_done(trim(f), "a:bf;a:cabb;a:ecdb", ios)
    f = "(a,4x,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hce", "dff", "gc"
    call fmt_done(trim(f), "a:hce;a:dff;a:gc", ios)
    f = "(tr6,a,t6,tr4,t10,t2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ceba", "fegf"
    call fmt_done(trim(f), "a:ceba;a:fegf", ios)
    f = "(a,a,tl3,a,a,5x)"
    call open_scratch()
    write(10, f, iostat=ios) "bhd", "e", "aad", "gfac"
    call fmt_done(trim(f), "a:bhd;a:e;a:aad;a:gfac", ios)
    f = "(a,t5,a,t4,4x,a,t8)"
    call open_scratch()
    write(10, f, iostat=ios) "a", "dge", "d"
    call fmt_done(trim(f), "a:a;a:dge;a:d", ios)
    f = "(a,tl1)"
    call open_scratch()
    write(10, f, iostat=ios) "eg"
    call fmt_done(trim(f), "a:eg", ios)
    f = "(t9,tl5,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t10,tr6,2x,tr1,a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "g", "ab", "cg"
    call fmt_done(trim(f), "a:g;a:ab;a:cg", ios)
    f = "(6x,6x,5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(1x,a,t1)"
    call open_scratch()
    write(10, f, iostat=ios) "h"
    call fmt_done(trim(f), "a:h", ios)
    f = "(tl6,tr1,t8,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "e", "b"
    call fmt_done(trim(f), "a:e;a:b", ios)
    f = "(tl6,tr3,t5,t11,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t9,tr3,t4,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "c", "dc"
    call fmt_done(trim(f), "a:c;a:dc", ios)
    f = "(tr2,tl3,t7,tr6,tr6,tl5,5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,tr2,t5,tl4,t2,t3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "g", "b"
    call fmt_done(trim(f), "a:g;a:b", ios)
    f = "(t3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "aa"
    call fmt_done(trim(f), "a:aa", ios)
    f = "(a,t2)"
    call open_scratch()
    write(10, f, iostat=ios) "b"
    call fmt_done(trim(f), "a:b", ios)
    f = "(tl2,tl5,tl1,tl6,tr1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ba"
    call fmt_done(trim(f), "a:ba", ios)
    f = "(tr6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hbc"
    call fmt_done(trim(f), "a:hbc", ios)
    f = "(tl6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fge"
    call fmt_done(trim(f), "a:fge", ios)
    f = "(3x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fhe"
    call fmt_done(trim(f), "a:fhe", ios)
    f = "(t7,a,1x,2x,t2,t5)"
    call open_scratch()
    write(10, f, iostat=ios) "f"
    call fmt_done(trim(f), "a:f", ios)
    f = "(5x,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "a", "h"
    call fmt_done(trim(f), "a:a;a:h", ios)
    f = "(tl2,tr5,a,tr2,1x,tr1,6x)"
    call open_scratch()
    write(10, f, iostat=ios) "ced"
    call fmt_done(trim(f), "a:ced", ios)
    f = "(tl6,a,tr6,a,a,tr6)"
    call open_scratch()
    write(10, f, iostat=ios) "g", "f", "gcg"
    call fmt_done(trim(f), "a:g;a:f;a:gcg", ios)
    f = "(tr2,6x,tl6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "chf", "edcf"
    call fmt_done(trim(f), "a:chf;a:edcf", ios)
    f = "(t12,a,tl5,a,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "ee", "df"
    call fmt_done(trim(f), "a:ee;a:df", ios)
    f = "(a,a,2x)"
    call open_scratch()
    write(10, f, iostat=ios) "eb", "d"
    call fmt_done(trim(f), "a:eb;a:d", ios)
    f = "(t7,a,a,tl4)"
    call open_scratch()
    write(10, f, iostat=ios) "b", "haag"
    call fmt_done(trim(f), "a:b;a:haag", ios)
    f = "(a,a,tl6,t11,t4,t11,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hac", "adgg", "febg"
    call fmt_done(trim(f), "a:hac;a:adgg;a:febg", ios)
    f = "(tl6,t3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hhag"
    call fmt_done(trim(f), "a:hhag", ios)
    f = "(t3,tl3,tl4,tl1,a,1x)"
    call open_scratch()
    write(10, f, iostat=ios) "cd"
    call fmt_done(trim(f), "a:cd", ios)
    f = "(2x,t9,a,a,t10,1x)"
    call open_scratch()
    write(10, f, iostat=ios) "fgh", "gb"
    call fmt_done(trim(f), "a:fgh;a:gb", ios)
    f = "(a,tr6,t6,t2)"
    call open_scratch()
    write(10, f, iostat=ios) "aabg"
    call fmt_done(trim(f), "a:aabg", ios)
    f = "(a,a,5x)"
    call open_scratch()
    write(10, f, iostat=ios) "dghd", "d"
    call fmt_done(trim(f), "a:dghd;a:d", ios)
    f = "(a,3x,tl6,a,t7,t8,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fg", "fdeg", "fde"
    call fmt_done(trim(f), "a:fg;a:fdeg;a:fde", ios)
    f = "(4x,t2,t6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "gab"
    call fmt_done(trim(f), "a:gab", ios)
    f = "(tr2,3x,t1,t4,tr6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "c"
    call fmt_done(trim(f), "a:c", ios)
    f = "(a,tl2,t12)"
    call open_scratch()
    write(10, f, iostat=ios) "fcdg"
    call fmt_done(trim(f), "a:fcdg", ios)
    f = "(tr1,t9,tl3,a,t2,t5)"
    call open_scratch()
    write(10, f, iostat=ios) "bh"
    call fmt_done(trim(f), "a:bh", ios)
    f = "(a,t8,2x,t4,5x)"
    call open_scratch()
    write(10, f, iostat=ios) "hh"
    call fmt_done(trim(f), "a:hh", ios)
    f = "(tl1,a,tl3,6x,a,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "hhe", "aaa"
    call fmt_done(trim(f), "a:hhe;a:aaa", ios)
    f = "(4x,tl2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cfbf", "eg"
    call fmt_done(trim(f), "a:cfbf;a:eg", ios)
    f = "(5x,a,5x,tr5)"
    call open_scratch()
    write(10, f, iostat=ios) "efh"
    call fmt_done(trim(f), "a:efh", ios)
    f = "(tr6,1x,a,tl1)"
    call open_scratch()
    write(10, f, iostat=ios) "ecb"
    call fmt_done(trim(f), "a:ecb", ios)
    f = "(t7,1x,1x,a,tl5)"
    call open_scratch()
    write(10, f, iostat=ios) "ha"
    call fmt_done(trim(f), "a:ha", ios)
    f = "(2x,t12,t11,a,t3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "ag"
    call fmt_done(trim(f), "a:h;a:ag", ios)
    f = "(tr6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ee"
    call fmt_done(trim(f), "a:ee", ios)
    f = "(a,a,t1,tl4)"
    call open_scratch()
    write(10, f, iostat=ios) "f", "h"
    call fmt_done(trim(f), "a:f;a:h", ios)
    f = "(t7,1x,t10,t11,tr4,tl5,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "dcag", "b"
    call fmt_done(trim(f), "a:dcag;a:b", ios)
    f = "(tl2,3x,t4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t3,tr3,tl6,t3,t2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t12,6x,tr3,tr1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,tl6,tl1,3x,t3,tr4,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "a"
    call fmt_done(trim(f), "a:a", ios)
    f = "(tr6,6x,a,tr2)"
    call open_scratch()
    write(10, f, iostat=ios) "f"
    call fmt_done(trim(f), "a:f", ios)
    f = "(tl4,4x,tr5,a,tl5,tl5,2x)"
    call open_scratch()
    write(10, f, iostat=ios) "afa"
    call fmt_done(trim(f), "a:afa", ios)
    f = "(4x,t4,tl3,t6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "caec"
    call fmt_done(trim(f), "a:caec", ios)
    f = "(a,a,t8,t5,t1,tl4)"
    call open_scratch()
    write(10, f, iostat=ios) "fbhg", "ea"
    call fmt_done(trim(f), "a:fbhg;a:ea", ios)
    f = "(a,t5,tl5,a,a,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "bdg", "dd", "ef"
    call fmt_done(trim(f), "a:bdg;a:dd;a:ef", ios)
    f = "(tl2,a,tl2,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fbfh", "f", "b"
    call fmt_done(trim(f), "a:fbfh;a:f;a:b", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "deeg", "ceaf"
    call fmt_done(trim(f), "a:deeg;a:ceaf", ios)
    f = "(tr4,a,t12)"
    call open_scratch()
    write(10, f, iostat=ios) "a"
    call fmt_done(trim(f), "a:a", ios)
    f = "(1x,tl6,1x,t2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "bg"
    call fmt_done(trim(f), "a:bg", ios)
    f = "(2x,2x,tr2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,tl1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "faa", "abcf"
    call fmt_done(trim(f), "a:faa;a:abcf", ios)
    f = "(tr6,t10,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(6x,a,a,tl6,tl4,t4)"
    call open_scratch()
    write(10, f, iostat=ios) "feg", "gchd"
    call fmt_done(trim(f), "a:feg;a:gchd", ios)
    f = "(a,tl2)"
    call open_scratch()
    write(10, f, iostat=ios) "bf"
    call fmt_done(trim(f), "a:bf", ios)
    f = "(tr4,tl6,a,a,t3)"
    call open_scratch()
    write(10, f, iostat=ios) "fdh", "cfd"
    call fmt_done(trim(f), "a:fdh;a:cfd", ios)
    f = "(2x,2x,a,t5,a,a,t11)"
    call open_scratch()
    write(10, f, iostat=ios) "dcae", "eh", "hbca"
    call fmt_done(trim(f), "a:dcae;a:eh;a:hbca", ios)
    f = "(t5,a,tr2)"
    call open_scratch()
    write(10, f, iostat=ios) "fg"
    call fmt_done(trim(f), "a:fg", ios)
    f = "(a,tl3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "gca", "h"
    call fmt_done(trim(f), "a:gca;a:h", ios)
    f = "(a,tl5,a,a,2x,t4)"
    call open_scratch()
    write(10, f, iostat=ios) "ha", "gag", "cc"
    call fmt_done(trim(f), "a:ha;a:gag;a:cc", ios)
    f = "(a,tl2,a,a,tl4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "ed", "affe", "hced"
    call fmt_done(trim(f), "a:h;a:ed;a:affe;a:hced", ios)
    f = "(t6,a,tr1)"
    call open_scratch()
    write(10, f, iostat=ios) "afh"
    call fmt_done(trim(f), "a:afh", ios)
    f = "(2x,tl3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tl5,tl1,a,1x,5x,a,t3)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "bd"
    call fmt_done(trim(f), "a:h;a:bd", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "a", "ea"
    call fmt_done(trim(f), "a:a;a:ea", ios)
    f = "(t8,6x,3x,tl6,a,t5)"
    call open_scratch()
    write(10, f, iostat=ios) "bhh"
    call fmt_done(trim(f), "a:bhh", ios)
    f = "(a,t8)"
    call open_scratch()
    write(10, f, iostat=ios) "cddc"
    call fmt_done(trim(f), "a:cddc", ios)
    f = "(1x,tr4,t10,tl5,a,a,tl5)"
    call open_scratch()
    write(10, f, iostat=ios) "f", "fg"
    call fmt_done(trim(f), "a:f;a:fg", ios)
    f = "(tl5,a,tl6,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "fd"
    call fmt_done(trim(f), "a:fd", ios)
    f = "(1x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ad"
    call fmt_done(trim(f), "a:ad", ios)
    f = "(4x,tl4,t1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tl5,a)"
    call open_scratch()
    write(10, f, iostat=ios) "abe"
    call fmt_done(trim(f), "a:abe", ios)
    f = "(4x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "e"
    call fmt_done(trim(f), "a:e", ios)
    f = "(a,t9)"
    call open_scratch()
    write(10, f, iostat=ios) "ba"
    call fmt_done(trim(f), "a:ba", ios)
    f = "(a,3x,tr5,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hb", "be"
    call fmt_done(trim(f), "a:hb;a:be", ios)
    f = "(t10,a,t8,tl1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "dfhe", "dg"
    call fmt_done(trim(f), "a:dfhe;a:dg", ios)
    f = "(3x,a,3x,tl2,a,t10)"
    call open_scratch()
    write(10, f, iostat=ios) "ff", "c"
    call fmt_done(trim(f), "a:ff;a:c", ios)
    f = "(1x,4x,1x,6x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tr4,a,tl5,a,a,5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cde", "ecgb", "h", "bgh"
    call fmt_done(trim(f), "a:cde;a:ecgb;a:h;a:bgh", ios)
    f = "(6x,3x,5x,t11,a,2x,4x)"
    call open_scratch()
    write(10, f, iostat=ios) "ghec"
    call fmt_done(trim(f), "a:ghec", ios)
    f = "(a,a,t8,a,1x,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "fdf", "aaae", "ggg"
    call fmt_done(trim(f), "a:fdf;a:aaae;a:ggg", ios)
    f = "(tr6,a,4x,t10,a)"
    call open_scratch()
    write(10, f, iostat=ios) "bg", "gh"
    call fmt_done(trim(f), "a:bg;a:gh", ios)
    f = "(5x,tl5,a,3x,tr3)"
    call open_scratch()
    write(10, f, iostat=ios) "c"
    call fmt_done(trim(f), "a:c", ios)
    f = "(a,5x,a,a,t11,t1)"
    call open_scratch()
    write(10, f, iostat=ios) "fgc", "gc", "f"
    call fmt_done(trim(f), "a:fgc;a:gc;a:f", ios)
    f = "(1x,a,1x,t11,a,tl5,2x)"
    call open_scratch()
    write(10, f, iostat=ios) "e", "he"
    call fmt_done(trim(f), "a:e;a:he", ios)
    f = "(a,a,a,t1,t11,tl3)"
    call open_scratch()
    write(10, f, iostat=ios) "c", "a", "hh"
    call fmt_done(trim(f), "a:c;a:a;a:hh", ios)
    f = "(t6,a,t10)"
    call open_scratch()
    write(10, f, iostat=ios) "e"
    call fmt_done(trim(f), "a:e", ios)
    f = "(a,tl5)"
    call open_scratch()
    write(10, f, iostat=ios) "gaad"
    call fmt_done(trim(f), "a:gaad", ios)
    f = "(5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ac"
    call fmt_done(trim(f), "a:ac", ios)
    f = "(tl3,a,tr1,a,tl4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "egeh", "dgeg", "bc"
    call fmt_done(trim(f), "a:egeh;a:dgeg;a:bc", ios)
    f = "(2x,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "gfb", "fgbb"
    call fmt_done(trim(f), "a:gfb;a:fgbb", ios)
    f = "(tl3,t7,a,a,tl2)"
    call open_scratch()
    write(10, f, iostat=ios) "fdg", "f"
    call fmt_done(trim(f), "a:fdg;a:f", ios)
    f = "(a,t8,tl2,a,t10,a,tr3)"
    call open_scratch()
    write(10, f, iostat=ios) "ec", "dgg", "ddhc"
    call fmt_done(trim(f), "a:ec;a:dgg;a:ddhc", ios)
    f = "(tl5,tr5,a,t2,3x,t7)"
    call open_scratch()
    write(10, f, iostat=ios) "cb"
    call fmt_done(trim(f), "a:cb", ios)
    f = "(t10,a)"
    call open_scratch()
    write(10, f, iostat=ios) "g"
    call fmt_done(trim(f), "a:g", ios)
    f = "(a,a,t6,tl3,a,a,tl6)"
    call open_scratch()
    write(10, f, iostat=ios) "df", "b", "bde", "efgh"
    call fmt_done(trim(f), "a:df;a:b;a:bde;a:efgh", ios)
    f = "(tr2,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "gah", "fbce"
    call fmt_done(trim(f), "a:gah;a:fbce", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ag", "gd"
    call fmt_done(trim(f), "a:ag;a:gd", ios)
    f = "(a,t3,t4,t12)"
    call open_scratch()
    write(10, f, iostat=ios) "e"
    call fmt_done(trim(f), "a:e", ios)
    f = "(a,tr5,t1,tr6,a,6x)"
    call open_scratch()
    write(10, f, iostat=ios) "fabe", "dfb"
    call fmt_done(trim(f), "a:fabe;a:dfb", ios)
    f = "(tr5,tl3,3x,tr4,3x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(6x,tl6,t9,a,2x,a,2x)"
    call open_scratch()
    write(10, f, iostat=ios) "gc", "ccd"
    call fmt_done(trim(f), "a:gc;a:ccd", ios)
    f = "(a,t3)"
    call open_scratch()
    write(10, f, iostat=ios) "gbd"
    call fmt_done(trim(f), "a:gbd", ios)
    f = "(t8,t4,t1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t3,tr3,t3,tl2,t4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "g"
    call fmt_done(trim(f), "a:g", ios)
    f = "(t3,t8,tl4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "afh", "e", "e"
    call fmt_done(trim(f), "a:afh;a:e;a:e", ios)
    f = "(tr2,a,a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fecb", "hbfe", "ghdf", "e"
    call fmt_done(trim(f), "a:fecb;a:hbfe;a:ghdf;a:e", ios)
    f = "(t12,t5,t2,a,tl2,a,tl3)"
    call open_scratch()
    write(10, f, iostat=ios) "a", "cb"
    call fmt_done(trim(f), "a:a;a:cb", ios)
    f = "(t7,a,a,a,2x,tr5,t2)"
    call open_scratch()
    write(10, f, iostat=ios) "fdf", "eda", "adhg"
    call fmt_done(trim(f), "a:fdf;a:eda;a:adhg", ios)
    f = "(t3,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "bahh", "aag"
    call fmt_done(trim(f), "a:bahh;a:aag", ios)
    f = "(a,tl1,6x)"
    call open_scratch()
    write(10, f, iostat=ios) "g"
    call fmt_done(trim(f), "a:g", ios)
    f = "(tr2,1x,5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,5x,5x,tr2,tr5,t1,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "hb"
    call fmt_done(trim(f), "a:hb", ios)
    f = "(t10,t6,6x,a,t8,t3)"
    call open_scratch()
    write(10, f, iostat=ios) "add"
    call fmt_done(trim(f), "a:add", ios)
    f = "(t9,t7,2x,t7,a,1x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cd", "bde"
    call fmt_done(trim(f), "a:cd;a:bde", ios)
    f = "(5x,5x,t2,t10,t7,t8,a)"
    call open_scratch()
    write(10, f, iostat=ios) "b"
    call fmt_done(trim(f), "a:b", ios)
    f = "(tl4,2x,t2,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "g", "aad"
    call fmt_done(trim(f), "a:g;a:aad", ios)
    f = "(a,t4,t12,tl2,3x)"
    call open_scratch()
    write(10, f, iostat=ios) "gb"
    call fmt_done(trim(f), "a:gb", ios)
    f = "(t5,a,tl3,a,a,tl5,1x)"
    call open_scratch()
    write(10, f, iostat=ios) "fha", "bad", "ha"
    call fmt_done(trim(f), "a:fha;a:bad;a:ha", ios)
    f = "(a,tl6,2x,t5,6x)"
    call open_scratch()
    write(10, f, iostat=ios) "cce"
    call fmt_done(trim(f), "a:cce", ios)
    f = "(tr1,a,tl1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hh", "hchg"
    call fmt_done(trim(f), "a:hh;a:hchg", ios)
    f = "(tl5,3x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ec"
    call fmt_done(trim(f), "a:ec", ios)
    f = "(t4,a,3x,a,a,1x)"
    call open_scratch()
    write(10, f, iostat=ios) "hfh", "hfd", "acce"
    call fmt_done(trim(f), "a:hfh;a:hfd;a:acce", ios)
    f = "(tr3,t9,t3,tr1,tr1,tl4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t2,3x,tl2,tl2,t5,tr3,t9,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,tl4,2x,tl3,a,4x,t5)"
    call open_scratch()
    write(10, f, iostat=ios) "faff", "ah"
    call fmt_done(trim(f), "a:faff;a:ah", ios)
    f = "(t3,a,tr5)"
    call open_scratch()
    write(10, f, iostat=ios) "efb"
    call fmt_done(trim(f), "a:efb", ios)
    f = "(t5,t8,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tr6,1x,tl3,tl3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(2x,t4,t4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "debd"
    call fmt_done(trim(f), "a:debd", ios)
    f = "(t3,t2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cad"
    call fmt_done(trim(f), "a:cad", ios)
    f = "(1x,t1,a,t6)"
    call open_scratch()
    write(10, f, iostat=ios) "ahg"
    call fmt_done(trim(f), "a:ahg", ios)
    f = "(a,tr4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "abfh", "aaff"
    call fmt_done(trim(f), "a:abfh;a:aaff", ios)
    f = "(6x,t6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,1x,3x)"
    call open_scratch()
    write(10, f, iostat=ios) "dc"
    call fmt_done(trim(f), "a:dc", ios)
    f = "(a,t5,tl4,tl6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fd", "efec"
    call fmt_done(trim(f), "a:fd;a:efec", ios)
    f = "(a,1x,tr5,a)"
    call open_scratch()
    write(10, f, iostat=ios) "bfcd", "d"
    call fmt_done(trim(f), "a:bfcd;a:d", ios)
    f = "(tl3,tr3,t3,tl2,3x,tl2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tr4,a,a,t1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ghd", "b", "fadg"
    call fmt_done(trim(f), "a:ghd;a:b;a:fadg", ios)
    f = "(tr4,tr6,tl1,a,3x)"
    call open_scratch()
    write(10, f, iostat=ios) "gdd"
    call fmt_done(trim(f), "a:gdd", ios)
    f = "(t5,tl4,a,tr2,tl3)"
    call open_scratch()
    write(10, f, iostat=ios) "he"
    call fmt_done(trim(f), "a:he", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "dcfh", "d"
    call fmt_done(trim(f), "a:dcfh;a:d", ios)
    f = "(4x,a,tl2,tr1,a,tl4,t2)"
    call open_scratch()
    write(10, f, iostat=ios) "ea", "cfb"
    call fmt_done(trim(f), "a:ea;a:cfb", ios)
    f = "(a,tl6,a,t12,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fadd", "dg", "bbb"
    call fmt_done(trim(f), "a:fadd;a:dg;a:bbb", ios)
    f = "(tr5,2x,a,tl1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "bf", "db"
    call fmt_done(trim(f), "a:bf;a:db", ios)
    f = "(t1,a,a,tl3)"
    call open_scratch()
    write(10, f, iostat=ios) "a", "g"
    call fmt_done(trim(f), "a:a;a:g", ios)
    f = "(a,5x,a,4x)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "eggf"
    call fmt_done(trim(f), "a:h;a:eggf", ios)
    f = "(4x,tl2,tl6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,t2)"
    call open_scratch()
    write(10, f, iostat=ios) "gdd"
    call fmt_done(trim(f), "a:gdd", ios)
    f = "(tl6,a,tr1,6x,tl5,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hfh", "dgfb"
    call fmt_done(trim(f), "a:hfh;a:dgfb", ios)
    f = "(tr3,t11,tl1,t9,t10,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,a,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fhdc", "dcf", "ch", "f"
    call fmt_done(trim(f), "a:fhdc;a:dcf;a:ch;a:f", ios)
    f = "(4x,a,a,a,t12)"
    call open_scratch()
    write(10, f, iostat=ios) "eg", "ehb", "hbh"
    call fmt_done(trim(f), "a:eg;a:ehb;a:hbh", ios)
    f = "(tl2,a,2x)"
    call open_scratch()
    write(10, f, iostat=ios) "fh"
    call fmt_done(trim(f), "a:fh", ios)
    f = "(3x,tl3,a,a,tr3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ae", "ee", "bhbd"
    call fmt_done(trim(f), "a:ae;a:ee;a:bhbd", ios)
    f = "(3x,t6,tr6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(1x,t5,tr4,t5,4x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,t6,tl1,tl4,4x,6x)"
    call open_scratch()
    write(10, f, iostat=ios) "fb"
    call fmt_done(trim(f), "a:fb", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hggh", "h"
    call fmt_done(trim(f), "a:hggh;a:h", ios)
    f = "(5x,tl1,t12,a,t7)"
    call open_scratch()
    write(10, f, iostat=ios) "e"
    call fmt_done(trim(f), "a:e", ios)
    f = "(a,a,t1,tl2,t8)"
    call open_scratch()
    write(10, f, iostat=ios) "ba", "d"
    call fmt_done(trim(f), "a:ba;a:d", ios)
    f = "(t12,5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(tr1,tl2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ac"
    call fmt_done(trim(f), "a:ac", ios)
    f = "(a,a,a,tl3,a,3x)"
    call open_scratch()
    write(10, f, iostat=ios) "bfg", "gga", "gg", "ad"
    call fmt_done(trim(f), "a:bfg;a:gga;a:gg;a:ad", ios)
    f = "(t12,t6,tr3,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "f", "g"
    call fmt_done(trim(f), "a:f;a:g", ios)
    f = "(tl1,a,6x,2x,a,tl4)"
    call open_scratch()
    write(10, f, iostat=ios) "eddh", "bacb"
    call fmt_done(trim(f), "a:eddh;a:bacb", ios)
    f = "(a,t11,t4)"
    call open_scratch()
    write(10, f, iostat=ios) "hd"
    call fmt_done(trim(f), "a:hd", ios)
    f = "(tl2,tl6,a,a,6x,tl6)"
    call open_scratch()
    write(10, f, iostat=ios) "h", "a"
    call fmt_done(trim(f), "a:h;a:a", ios)
    f = "(t3,tl6,a,tl5,tl6)"
    call open_scratch()
    write(10, f, iostat=ios) "he"
    call fmt_done(trim(f), "a:he", ios)
    f = "(t5,tr3,2x,a,a,t12)"
    call open_scratch()
    write(10, f, iostat=ios) "ga", "ed"
    call fmt_done(trim(f), "a:ga;a:ed", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cg", "bafb"
    call fmt_done(trim(f), "a:cg;a:bafb", ios)
    f = "(tr6,tr5,a,a,a,t2,tr3)"
    call open_scratch()
    write(10, f, iostat=ios) "fahb", "ebd", "dea"
    call fmt_done(trim(f), "a:fahb;a:ebd;a:dea", ios)
    f = "(tr6,a,2x)"
    call open_scratch()
    write(10, f, iostat=ios) "ff"
    call fmt_done(trim(f), "a:ff", ios)
    f = "(t3,a,t2,tl5)"
    call open_scratch()
    write(10, f, iostat=ios) "bhb"
    call fmt_done(trim(f), "a:bhb", ios)
    f = "(1x,a,t3,3x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "g", "fc"
    call fmt_done(trim(f), "a:g;a:fc", ios)
    f = "(tr3,a,a,5x,3x,2x,t1)"
    call open_scratch()
    write(10, f, iostat=ios) "eceb", "bc"
    call fmt_done(trim(f), "a:eceb;a:bc", ios)
    f = "(a,t3,tr6,tl5,a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "eg", "a", "h"
    call fmt_done(trim(f), "a:eg;a:a;a:h", ios)
    f = "(t12,t2,tl2,tl1,5x,3x,t2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(t4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "d"
    call fmt_done(trim(f), "a:d", ios)
    f = "(t2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ef"
    call fmt_done(trim(f), "a:ef", ios)
    f = "(tl4,t3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,a)"
    call open_scratch()
    write(10, f, iostat=ios) "gabd", "cf"
    call fmt_done(trim(f), "a:gabd;a:cf", ios)
    f = "(a,tr4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fb", "bbd"
    call fmt_done(trim(f), "a:fb;a:bbd", ios)
    f = "(a,t8,t12,3x,tl3,tr6,6x)"
    call open_scratch()
    write(10, f, iostat=ios) "gbf"
    call fmt_done(trim(f), "a:gbf", ios)
    f = "(a,tl2,a,t7,tl6,tl3)"
    call open_scratch()
    write(10, f, iostat=ios) "ebbe", "dhag"
    call fmt_done(trim(f), "a:ebbe;a:dhag", ios)
    f = "(1x,a,a,tl4,5x)"
    call open_scratch()
    write(10, f, iostat=ios) "gea", "b"
    call fmt_done(trim(f), "a:gea;a:b", ios)
    f = "(3x,1x,4x,t5,a)"
    call open_scratch()
    write(10, f, iostat=ios) "zz"
    call fmt_done(trim(f), "a:zz", ios)
    f = "(a,t4,a,tl2)"
    call open_scratch()
    write(10, f, iostat=ios) "chg", "g"
    call fmt_done(trim(f), "a:chg;a:g", ios)
    f = "(a,a,tl2,1x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "fc", "ehfd", "bd"
    call fmt_done(trim(f), "a:fc;a:ehfd;a:bd", ios)
    f = "(t11,a,tr3,t2,3x)"
    call open_scratch()
    write(10, f, iostat=ios) "bgc"
    call fmt_done(trim(f), "a:bgc", ios)
    f = "(a,tr6,a,tl6,a)"
    call open_scratch()
    write(10, f, iostat=ios) "feg", "hfaa", "hech"
    call fmt_done(trim(f), "a:feg;a:hfaa;a:hech", ios)
    f = "(tr4,a)"
    call open_scratch()
    write(10, f, iostat=ios) "cda"
    call fmt_done(trim(f), "a:cda", ios)
    f = "(a,4x,t11,t8,tr6)"
    call open_scratch()
    write(10, f, iostat=ios) "dea"
    call fmt_done(trim(f), "a:dea", ios)
    f = "(t5,a,1x,a)"
    call open_scratch()
    write(10, f, iostat=ios) "afcd", "ea"
    call fmt_done(trim(f), "a:afcd;a:ea", ios)
    f = "(a,tl4,a,t6,4x,tl4)"
    call open_scratch()
    write(10, f, iostat=ios) "fcee", "hgb"
    call fmt_done(trim(f), "a:fcee;a:hgb", ios)
    f = "(a,a,4x,3x)"
    call open_scratch()
    write(10, f, iostat=ios) "gcfa", "gbeg"
    call fmt_done(trim(f), "a:gcfa;a:gbeg", ios)
    f = "(a,t6,a,tl6,tl6,a,tl4)"
    call open_scratch()
    write(10, f, iostat=ios) "aaef", "bb", "ccb"
    call fmt_done(trim(f), "a:aaef;a:bb;a:ccb", ios)
    f = "(tl4,3x,a,t5,a,5x,t10)"
    call open_scratch()
    write(10, f, iostat=ios) "cg", "bgb"
    call fmt_done(trim(f), "a:cg;a:bgb", ios)
    f = "(5x,t11,tl2,a,tl6)"
    call open_scratch()
    write(10, f, iostat=ios) "be"
    call fmt_done(trim(f), "a:be", ios)
    f = "(3x,a,tr3,a,a,tl3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ebed", "f", "b", "chea"
    call fmt_done(trim(f), "a:ebed;a:f;a:b;a:chea", ios)
    f = "(t10,tl1,4x,a,tr5)"
    call open_scratch()
    write(10, f, iostat=ios) "ef"
    call fmt_done(trim(f), "a:ef", ios)
    f = "(a,a,1x,tr3,t10,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ea", "ae", "gdaf"
    call fmt_done(trim(f), "a:ea;a:ae;a:gdaf", ios)
    f = "(a,6x,tl5,3x,t2,3x)"
    call open_scratch()
    write(10, f, iostat=ios) "bhc"
    call fmt_done(trim(f), "a:bhc", ios)
    f = "(1pes12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0
    call fmt_done(trim(f), "r8:1.5", ios)
    f = "(1pf8.3)"
    call open_scratch()
    write(10, f, iostat=ios) 0.1e0
    call fmt_done(trim(f), "r4:0.1", ios)
    f = "(sp,i4,f8.2,ss,i4,s,i4)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2.0d0, 3, 4
    call fmt_done(trim(f), "i:1;r8:2.0;i:3;i:4", ios)
    f = "(sp,e12.4,es12.4,g12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0, 1.5d0, 1.5d0
    call fmt_done(trim(f), "r8:1.5;r8:1.5;r8:1.5", ios)
    f = "(sp,f0.2,1x,i0)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0, 0
    call fmt_done(trim(f), "r8:1.5;i:0", ios)
    f = "(i4,:,' next',i4)"
    call open_scratch()
    write(10, f, iostat=ios) 1
    call fmt_done(trim(f), "i:1", ios)
    f = "(i4,:,' next',i4)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2
    call fmt_done(trim(f), "i:1;i:2", ios)
    f = "(i4,' next',i4)"
    call open_scratch()
    write(10, f, iostat=ios) 1
    call fmt_done(trim(f), "i:1", ios)
    f = "(i0,1x,f0.3,1x,g0)"
    call open_scratch()
    write(10, f, iostat=ios) 42, 3.14159d0, 2.5d0
    call fmt_done(trim(f), "i:42;r8:3.14159;r8:2.5", ios)
    f = "(g0,1x,g0,1x,g0,1x,g0)"
    call open_scratch()
    write(10, f, iostat=ios) -7, 0.1e0, "txt", .true.
    call fmt_done(trim(f), "i:-7;r4:0.1;a:txt;l:T", ios)
    f = "(g0)"
    call open_scratch()
    write(10, f, iostat=ios) 1.0d100
    call fmt_done(trim(f), "r8:1.0e100", ios)
    f = "(g0.3)"
    call open_scratch()
    write(10, f, iostat=ios) 1234.5d0
    call fmt_done(trim(f), "r8:1234.5", ios)
    f = "(g0.3)"
    call open_scratch()
    write(10, f, iostat=ios) 0.0001234d0
    call fmt_done(trim(f), "r8:0.0001234", ios)
    f = "(f0.0,1x,f0.1,1x,f0.3)"
    call open_scratch()
    write(10, f, iostat=ios) 0.4d0, -0.04d0, 123.4567d0
    call fmt_done(trim(f), "r8:0.4;r8:-0.04;r8:123.4567", ios)
    f = "(a)"
    call open_scratch()
    write(10, f, iostat=ios) "hello"
    call fmt_done(trim(f), "a:hello", ios)
    f = "(a3,a8)"
    call open_scratch()
    write(10, f, iostat=ios) "hello", "hello"
    call fmt_done(trim(f), "a:hello;a:hello", ios)
    f = "(i2,2(1x,i3))"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4, 5, 6, 7
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4;i:5;i:6;i:7", ios)
    f = "(i3,(i4))"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4", ios)
    f = "(i1,2(i2,(i3)))"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4, 5, 6, 7, 8
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4;i:5;i:6;i:7;i:8", ios)
    f = "(1x,i5,/)"
    call open_scratch()
    write(10, f, iostat=ios) 1
    call fmt_done(trim(f), "i:1", ios)
    f = "(//i3)"
    call open_scratch()
    write(10, f, iostat=ios) 1
    call fmt_done(trim(f), "i:1", ios)
    f = "(i3//)"
    call open_scratch()
    write(10, f, iostat=ios) 1
    call fmt_done(trim(f), "i:1", ios)
    f = "(e12.4e3,1x,d12.4,1x,es12.3)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d-100, 2.5d5, -0.000123d0
    call fmt_done(trim(f), "r8:1.5e-100;r8:2.5e5;r8:-0.000123", ios)
    f = "(f8.3,f8.3)"
    call open_scratch()
    write(10, f, iostat=ios) 0.1e0, -2.675e0
    call fmt_done(trim(f), "r4:0.1;r4:-2.675", ios)
    f = "(l3,l1)"
    call open_scratch()
    write(10, f, iostat=ios) .true., .false.
    call fmt_done(trim(f), "l:T;l:F", ios)
    f = "('hello')"
    call open_scratch()
    write(10, f, iostat=ios)
    call fmt_done(trim(f), "", ios)
    f = "(i3)"
    call open_scratch()
    write(10, f, iostat=ios)
    call fmt_done(trim(f), "", ios)
    f = "('a',i3,'b')"
    call open_scratch()
    write(10, f, iostat=ios)
    call fmt_done(trim(f), "", ios)
    f = "(i3,5x)"
    call open_scratch()
    write(10, f, iostat=ios) 1
    call fmt_done(trim(f), "i:1", ios)
    f = "(i3,5x,a)"
    call open_scratch()
    write(10, f, iostat=ios) 1, ""
    call fmt_done(trim(f), "i:1;a:", ios)
    f = "(a,t2,a)"
    call open_scratch()
    write(10, f, iostat=ios) "hello", "XY"
    call fmt_done(trim(f), "a:hello;a:XY", ios)
    f = "(10x,t3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "ab"
    call fmt_done(trim(f), "a:ab", ios)
    f = "('x',t20,'y')"
    call open_scratch()
    write(10, f, iostat=ios)
    call fmt_done(trim(f), "", ios)
    f = "(t5,'a',tl3,'b',tr1,'c')"
    call open_scratch()
    write(10, f, iostat=ios)
    call fmt_done(trim(f), "", ios)
    f = "(3(i2))"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3
    call fmt_done(trim(f), "i:1;i:2;i:3", ios)
    f = "(2(2(i1,1x)),'#')"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4", ios)
    f = "(I3,F8.2,A,L2)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2.5d0, "z", .true.
    call fmt_done(trim(f), "i:1;r8:2.5;a:z;l:T", ios)
    f = "( i 3 , f 8 . 2 )"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2.5d0
    call fmt_done(trim(f), "i:1;r8:2.5", ios)
    f = "(*(i3,1x))"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4, 5
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4;i:5", ios)
    f = "(i2,*(1x,i3))"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4, 5
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4;i:5", ios)
    f = "(g12.4)"
    call open_scratch()
    write(10, f, iostat=ios) 0.0d0
    call fmt_done(trim(f), "r8:0.0", ios)
    f = "(e10.3)"
    call open_scratch()
    write(10, f, iostat=ios) 1d-100
    call fmt_done(trim(f), "r8:1e-100", ios)
    f = "(i5.3,i5.0,i3)"
    call open_scratch()
    write(10, f, iostat=ios) -7, 0, 1000
    call fmt_done(trim(f), "i:-7;i:0;i:1000", ios)
    f = "(2i3.2)"
    call open_scratch()
    write(10, f, iostat=ios) 5, -5
    call fmt_done(trim(f), "i:5;i:-5", ios)
    f = "(tr3,i2,tl1,i2)"
    call open_scratch()
    write(10, f, iostat=ios) 11, 22
    call fmt_done(trim(f), "i:11;i:22", ios)
    f = "(1x,a,1x,a,'#')"
    call open_scratch()
    write(10, f, iostat=ios) "", "b"
    call fmt_done(trim(f), "a:;a:b", ios)
    f = "(g10.3)"
    call open_scratch()
    write(10, f, iostat=ios) 42
    call fmt_done(trim(f), "i:42", ios)
    f = "(g10.3,g5.2)"
    call open_scratch()
    write(10, f, iostat=ios) "abc", .true.
    call fmt_done(trim(f), "a:abc;l:T", ios)
    f = "(i3,sp,i3)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2, 3, 4
    call fmt_done(trim(f), "i:1;i:2;i:3;i:4", ios)
    f = "(2p,f8.2,f8.2)"
    call open_scratch()
    write(10, f, iostat=ios) 1.5d0, 2.5d0, 3.5d0
    call fmt_done(trim(f), "r8:1.5;r8:2.5;r8:3.5", ios)
    f = "(3x,2(a,1x))"
    call open_scratch()
    write(10, f, iostat=ios) "a", "b", "c"
    call fmt_done(trim(f), "a:a;a:b;a:c", ios)
    f = "(bn,i3,bz,i3)"
    call open_scratch()
    write(10, f, iostat=ios) 1, 2
    call fmt_done(trim(f), "i:1;i:2", ios)
    f = "(f5.1,2x,'end')"
    call open_scratch()
    write(10, f, iostat=ios) 1.0d10
    call fmt_done(trim(f), "r8:1.0e10", ios)
    f = "(e9.2,1x,es9.2,1x,g9.2)"
    call open_scratch()
    write(10, f, iostat=ios) 1.0e38, -1.0e-38, 1.0e-39
    call fmt_done(trim(f), "r4:1.0e38;r4:-1.0e-38;r4:1.0e-39", ios)
    f = "(i4,a)"
    call open_scratch()
    write(10, f, iostat=ios) 12, "ab"
    call fmt_done(trim(f), "i:12;a:ab", ios)
    f = "(4x,i2,tl4,a2)"
    call open_scratch()
    write(10, f, iostat=ios) 12, "ab"
    call fmt_done(trim(f), "i:12;a:ab", ios)
    f = "(a,tl10,a)"
    call open_scratch()
    write(10, f, iostat=ios) "abc", "X"
    call fmt_done(trim(f), "a:abc;a:X", ios)
    f = "(t3,a,t1,a)"
    call open_scratch()
    write(10, f, iostat=ios) "abc", "X"
    call fmt_done(trim(f), "a:abc;a:X", ios)
    f = "(t3,a,t1,a,t20)"
    call open_scratch()
    write(10, f, iostat=ios) "abc", "X"
    call fmt_done(trim(f), "a:abc;a:X", ios)
    f = "(a,10x)"
    call open_scratch()
    write(10, f, iostat=ios) "abc"
    call fmt_done(trim(f), "a:abc", ios)
    f = "(a,10x,:,a)"
    call open_scratch()
    write(10, f, iostat=ios) "abc"
    call fmt_done(trim(f), "a:abc", ios)
    f = "(a,/,10x)"
    call open_scratch()
    write(10, f, iostat=ios) "abc"
    call fmt_done(trim(f), "a:abc", ios)
    f = "(a,tr4)"
    call open_scratch()
    write(10, f, iostat=ios) "abc"
    call fmt_done(trim(f), "a:abc", ios)
    f = "(a,t30)"
    call open_scratch()
    write(10, f, iostat=ios) "abc"
    call fmt_done(trim(f), "a:abc", ios)
    f = "(1x,a,' ')"
    call open_scratch()
    write(10, f, iostat=ios) "abc"
    call fmt_done(trim(f), "a:abc", ios)
    f = "(f10.3/(2f8.2))"
    call open_scratch()
    write(10, f, iostat=ios) 1.0d0, 2.0d0, 3.0d0, 4.0d0, 5.0d0
    call fmt_done(trim(f), "r8:1.0;r8:2.0;r8:3.0;r8:4.0;r8:5.0", ios)
    f = "(a,i3.3,a)"
    call open_scratch()
    write(10, f, iostat=ios) "frame", 7, ".dat"
    call fmt_done(trim(f), "a:frame;i:7;a:.dat", ios)
    f = "(f8.3)"
    call open_scratch()
    write(10, f, iostat=ios) -0.0005d0
    call fmt_done(trim(f), "r8:-0.0005", ios)
    f = "(ss,f6.1,sp,f6.1)"
    call open_scratch()
    write(10, f, iostat=ios) -0.0d0, 0.0d0
    call fmt_done(trim(f), "r8:-0.0;r8:0.0", ios)
    f = "(sp,e10.3e1)"
    call open_scratch()
    write(10, f, iostat=ios) 0.0d0
    call fmt_done(trim(f), "r8:0.0", ios)
    f = "(3(1x,f6.2))"
    call open_scratch()
    write(10, f, iostat=ios) 1.005e0, 2.675e0, -0.125e0
    call fmt_done(trim(f), "r4:1.005;r4:2.675;r4:-0.125", ios)
    f = "(4(f6.1))"
    call open_scratch()
    write(10, f, iostat=ios) 0.25d0, 0.35d0, -0.05d0, 99.95d0
    call fmt_done(trim(f), "r8:0.25;r8:0.35;r8:-0.05;r8:99.95", ios)
    f = "(i6,f10.4,2x,a)"
    call open_scratch()
    write(10, f, iostat=ios) -12345, -0.00005d0, "end"
    call fmt_done(trim(f), "i:-12345;r8:-0.00005;a:end", ios)
  end subroutine
  subroutine read_cases()
    character(len=200) :: f
    character(len=80) :: recs(4)
    integer :: ios
    integer :: ti(4)
    real(sp) :: tr(4)
    real(dp) :: td(4)
    character(len=8) :: ta(4)
    logical :: tl(4)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   12"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[   12]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 1 2 "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[ 1 2 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "     "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[     ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-12  "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[-12  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  +7 "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[  +7 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12.5 "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[12.5 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1e2  "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[1e2  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abc  "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[abc  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "- 12 "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[- 12 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "--1  "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[--1  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    +"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[    +]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "0012"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[0012]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 -2 "
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[1 -2 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "99999"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[99999]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1234567"
    read(recs(1:1), "(i3,i3)", iostat=ios) ti(1), ti(2)
    call read_done("(i3,i3)", "[1234567]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2147483648"
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[2147483648]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2147483647"
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[2147483647]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-2147483648"
    read(recs(1:1), "(i11)", iostat=ios) ti(1)
    call read_done("(i11)", "[-2147483648]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2  "
    read(recs(1:1), "(bz,i5)", iostat=ios) ti(1)
    call read_done("(bz,i5)", "[1 2  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2  "
    read(recs(1:1), "(bn,i5)", iostat=ios) ti(1)
    call read_done("(bn,i5)", "[1 2  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12"
    recs(2) = "34"
    read(recs(1:2), "(i2/i2)", iostat=ios) ti(1), ti(2)
    call read_done("(i2/i2)", "[12][34]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12"
    read(recs(1:1), "(i2/i2)", iostat=ios) ti(1), ti(2)
    call read_done("(i2/i2)", "[12]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1"
    recs(2) = "2"
    read(recs(1:2), "(i3)", iostat=ios) ti(1), ti(2)
    call read_done("(i3)", "[1][2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1"
    read(recs(1:1), "(i3)", iostat=ios) ti(1), ti(2)
    call read_done("(i3)", "[1]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2 3"
    read(recs(1:1), "(3i2)", iostat=ios) ti(1), ti(2), ti(3)
    call read_done("(3i2)", "[1 2 3]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2 3"
    recs(2) = "4"
    read(recs(1:2), "(2i3)", iostat=ios) ti(1), ti(2), ti(3)
    call read_done("(2i3)", "[1 2 3][4]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5   "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  1.5   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    1234"
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[    1234]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    1234"
    read(recs(1:1), "(f8.3)", iostat=ios) tr(1)
    call read_done("(f8.3)", "[    1234]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   1e3  "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[   1e3  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5d2 "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  1.5d2 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5+2 "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  1.5+2 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5+2 "
    read(recs(1:1), "(f8.3)", iostat=ios) tr(1)
    call read_done("(f8.3)", "[  1.5+2 ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 1.5e+2 "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[ 1.5e+2 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -.5    "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[ -.5    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "        "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[        ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   1 5  "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[   1 5  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   1 5  "
    read(recs(1:1), "(f8.3)", iostat=ios) tr(1)
    call read_done("(f8.3)", "[   1 5  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abc     "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[abc     ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.2.3   "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[1.2.3   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   inf  "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[   inf  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -Inf  "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  -Inf  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  NaN   "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  NaN   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 1.5 e 2"
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[ 1.5 e 2]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5e    "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[1.5e    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   -0   "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[   -0   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  +.    "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  +.    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5-3 "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  1.5-3 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 12345e-2"
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[ 12345e-2]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 12345e-2"
    read(recs(1:1), "(f8.3)", iostat=ios) tr(1)
    call read_done("(f8.3)", "[ 12345e-2]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.0q2   "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[1.0q2   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 1.5E2  "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[ 1.5E2  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  .     "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  .     ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  e5    "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  e5    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 1.5e2.5"
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[ 1.5e2.5]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  5.    "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[  5.    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   1e-2 "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[   1e-2 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   25-1 "
    read(recs(1:1), "(f8.3)", iostat=ios) td(1)
    call read_done("(f8.3)", "[   25-1 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   25-1 "
    read(recs(1:1), "(f8.3)", iostat=ios) tr(1)
    call read_done("(f8.3)", "[   25-1 ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   14"
    read(recs(1:1), "(f5.0)", iostat=ios) tr(1)
    call read_done("(f5.0)", "[   14]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5"
    read(recs(1:1), "(f5.0)", iostat=ios) tr(1)
    call read_done("(f5.0)", "[  1.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 4  "
    read(recs(1:1), "(f5.0)", iostat=ios) tr(1)
    call read_done("(f5.0)", "[1 4  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 14e1"
    read(recs(1:1), "(f5.0)", iostat=ios) tr(1)
    call read_done("(f5.0)", "[ 14e1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   14"
    read(recs(1:1), "(f5.2)", iostat=ios) tr(1)
    call read_done("(f5.2)", "[   14]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5"
    read(recs(1:1), "(f5.2)", iostat=ios) tr(1)
    call read_done("(f5.2)", "[  1.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 4  "
    read(recs(1:1), "(f5.2)", iostat=ios) tr(1)
    call read_done("(f5.2)", "[1 4  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 14e1"
    read(recs(1:1), "(f5.2)", iostat=ios) tr(1)
    call read_done("(f5.2)", "[ 14e1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   14"
    read(recs(1:1), "(e5.2)", iostat=ios) tr(1)
    call read_done("(e5.2)", "[   14]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5"
    read(recs(1:1), "(e5.2)", iostat=ios) tr(1)
    call read_done("(e5.2)", "[  1.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 4  "
    read(recs(1:1), "(e5.2)", iostat=ios) tr(1)
    call read_done("(e5.2)", "[1 4  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 14e1"
    read(recs(1:1), "(e5.2)", iostat=ios) tr(1)
    call read_done("(e5.2)", "[ 14e1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   14"
    read(recs(1:1), "(d5.1)", iostat=ios) tr(1)
    call read_done("(d5.1)", "[   14]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5"
    read(recs(1:1), "(d5.1)", iostat=ios) tr(1)
    call read_done("(d5.1)", "[  1.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 4  "
    read(recs(1:1), "(d5.1)", iostat=ios) tr(1)
    call read_done("(d5.1)", "[1 4  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 14e1"
    read(recs(1:1), "(d5.1)", iostat=ios) tr(1)
    call read_done("(d5.1)", "[ 14e1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   14"
    read(recs(1:1), "(g5.1)", iostat=ios) tr(1)
    call read_done("(g5.1)", "[   14]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5"
    read(recs(1:1), "(g5.1)", iostat=ios) tr(1)
    call read_done("(g5.1)", "[  1.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 4  "
    read(recs(1:1), "(g5.1)", iostat=ios) tr(1)
    call read_done("(g5.1)", "[1 4  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 14e1"
    read(recs(1:1), "(g5.1)", iostat=ios) tr(1)
    call read_done("(g5.1)", "[ 14e1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   14"
    read(recs(1:1), "(f5.5)", iostat=ios) tr(1)
    call read_done("(f5.5)", "[   14]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5"
    read(recs(1:1), "(f5.5)", iostat=ios) tr(1)
    call read_done("(f5.5)", "[  1.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 4  "
    read(recs(1:1), "(f5.5)", iostat=ios) tr(1)
    call read_done("(f5.5)", "[1 4  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 14e1"
    read(recs(1:1), "(f5.5)", iostat=ios) tr(1)
    call read_done("(f5.5)", "[ 14e1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  12"
    read(recs(1:1), "(f8.2)", iostat=ios) td(1)
    call read_done("(f8.2)", "[  12]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12"
    read(recs(1:1), "(f8.2)", iostat=ios) td(1)
    call read_done("(f8.2)", "[12]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.0e40"
    read(recs(1:1), "(f10.0)", iostat=ios) tr(1)
    call read_done("(f10.0)", "[1.0e40]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.0e-50"
    read(recs(1:1), "(f10.0)", iostat=ios) tr(1)
    call read_done("(f10.0)", "[1.0e-50]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.0e400"
    read(recs(1:1), "(f10.0)", iostat=ios) td(1)
    call read_done("(f10.0)", "[1.0e400]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.0e-400"
    read(recs(1:1), "(f10.0)", iostat=ios) td(1)
    call read_done("(f10.0)", "[1.0e-400]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "0.1"
    read(recs(1:1), "(f20.0)", iostat=ios) tr(1)
    call read_done("(f20.0)", "[0.1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.00000005960464478"
    read(recs(1:1), "(f30.0)", iostat=ios) tr(1)
    call read_done("(f30.0)", "[1.00000005960464478]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2.2250738585072011e-308"
    read(recs(1:1), "(f30.0)", iostat=ios) td(1)
    call read_done("(f30.0)", "[2.2250738585072011e-308]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "0.30000000000000004"
    read(recs(1:1), "(f30.0)", iostat=ios) td(1)
    call read_done("(f30.0)", "[0.30000000000000004]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "123 45678"
    read(recs(1:1), "(i3,1x,f5.2)", iostat=ios) ti(1), td(1)
    call read_done("(i3,1x,f5.2)", "[123 45678]", "ID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5 2.5"
    read(recs(1:1), "(2f5.1)", iostat=ios) tr(1), tr(2)
    call read_done("(2f5.1)", "[  1.5 2.5]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12341234"
    read(recs(1:1), "(f4.1,f4.1)", iostat=ios) tr(1), tr(2)
    call read_done("(f4.1,f4.1)", "[12341234]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "hello world"
    read(recs(1:1), "(a5)", iostat=ios) ta(1)
    call read_done("(a5)", "[hello world]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abcdefghij"
    read(recs(1:1), "(a10)", iostat=ios) ta(1)
    call read_done("(a10)", "[abcdefghij]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "hello world"
    read(recs(1:1), "(a)", iostat=ios) ta(1)
    call read_done("(a)", "[hello world]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "hello"
    read(recs(1:1), "(a3)", iostat=ios) ta(1)
    call read_done("(a3)", "[hello]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  xy    "
    read(recs(1:1), "(a8)", iostat=ios) ta(1)
    call read_done("(a8)", "[  xy    ]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abc"
    read(recs(1:1), "(a12)", iostat=ios) ta(1)
    call read_done("(a12)", "[abc]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "ab"
    read(recs(1:1), "(a)", iostat=ios) ta(1)
    call read_done("(a)", "[ab]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abcdefgh"
    read(recs(1:1), "(2x,a4)", iostat=ios) ta(1)
    call read_done("(2x,a4)", "[abcdefgh]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  T  "
    read(recs(1:1), "(l5)", iostat=ios) tl(1)
    call read_done("(l5)", "[  T  ]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " .true."
    read(recs(1:1), "(l7)", iostat=ios) tl(1)
    call read_done("(l7)", "[ .true.]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "F"
    read(recs(1:1), "(l1)", iostat=ios) tl(1)
    call read_done("(l1)", "[F]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " .f"
    read(recs(1:1), "(l3)", iostat=ios) tl(1)
    call read_done("(l3)", "[ .f]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "x "
    read(recs(1:1), "(l2)", iostat=ios) tl(1)
    call read_done("(l2)", "[x ]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "     "
    read(recs(1:1), "(l5)", iostat=ios) tl(1)
    call read_done("(l5)", "[     ]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "tru"
    read(recs(1:1), "(l3)", iostat=ios) tl(1)
    call read_done("(l3)", "[tru]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " .x "
    read(recs(1:1), "(l4)", iostat=ios) tl(1)
    call read_done("(l4)", "[ .x ]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".t."
    read(recs(1:1), "(l3)", iostat=ios) tl(1)
    call read_done("(l3)", "[.t.]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " f"
    read(recs(1:1), "(l2)", iostat=ios) tl(1)
    call read_done("(l2)", "[ f]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12345"
    read(recs(1:1), "(tr3,i2)", iostat=ios) ti(1)
    call read_done("(tr3,i2)", "[12345]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12345"
    read(recs(1:1), "(t3,i2)", iostat=ios) ti(1)
    call read_done("(t3,i2)", "[12345]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12345"
    read(recs(1:1), "(t4,i1,tl3,i1)", iostat=ios) ti(1), ti(2)
    call read_done("(t4,i1,tl3,i1)", "[12345]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1234567"
    read(recs(1:1), "(5x,i2)", iostat=ios) ti(1)
    call read_done("(5x,i2)", "[1234567]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12345"
    read(recs(1:1), "(t3,i1,t1,i1)", iostat=ios) ti(1), ti(2)
    call read_done("(t3,i1,t1,i1)", "[12345]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12345"
    read(recs(1:1), "(i1,tl1,i2)", iostat=ios) ti(1), ti(2)
    call read_done("(i1,tl1,i2)", "[12345]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12345"
    read(recs(1:1), "(tr8,i2)", iostat=ios) ti(1)
    call read_done("(tr8,i2)", "[12345]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "a123"
    read(recs(1:1), "(x,i3)", iostat=ios) ti(1)
    call read_done("(x,i3)", "[a123]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12345"
    read(recs(1:1), "(t10,i2)", iostat=ios) ti(1)
    call read_done("(t10,i2)", "[12345]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12abc  2.5 T"
    read(recs(1:1), "(i2,a3,f5.1,l2)", iostat=ios) ti(1), ta(1), td(1), tl(1)
    call read_done("(i2,a3,f5.1,l2)", "[12abc  2.5 T]", "IADL", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12 34 "
    read(recs(1:1), "(2(i2,1x))", iostat=ios) ti(1), ti(2)
    call read_done("(2(i2,1x))", "[12 34 ]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12 34"
    recs(2) = " 56"
    read(recs(1:2), "(i2,(i3))", iostat=ios) ti(1), ti(2), ti(3)
    call read_done("(i2,(i3))", "[12 34][ 56]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 1 -"
    read(recs(1:1), "(i4)", iostat=ios) ti(1)
    call read_done("(i4)", "[ 1 -]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.234E-2"
    read(recs(1:1), "(e10.3)", iostat=ios) td(1)
    call read_done("(e10.3)", "[  1.234E-2]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    12.5e1"
    read(recs(1:1), "(g10.3)", iostat=ios) td(1)
    call read_done("(g10.3)", "[    12.5e1]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1.5D+02 "
    read(recs(1:1), "(f10.3)", iostat=ios) td(1)
    call read_done("(f10.3)", "[  1.5D+02 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "      1234"
    read(recs(1:1), "(d10.3)", iostat=ios) td(1)
    call read_done("(d10.3)", "[      1234]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    1.5   "
    read(recs(1:1), "(2pf10.3)", iostat=ios) td(1)
    call read_done("(2pf10.3)", "[    1.5   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    15    "
    read(recs(1:1), "(2pf10.3)", iostat=ios) td(1)
    call read_done("(2pf10.3)", "[    15    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    15    "
    read(recs(1:1), "(-1pe10.3)", iostat=ios) td(1)
    call read_done("(-1pe10.3)", "[    15    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   1.5e0  "
    read(recs(1:1), "(1pe10.3)", iostat=ios) td(1)
    call read_done("(1pe10.3)", "[   1.5e0  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "14"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[14]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "14,"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[14,]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "14 a"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[14 a]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+14"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[+14]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "14."
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[14.]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   "
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[   ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abc"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[abc]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1e2"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[1e2]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-0"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[-0]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ","
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[,]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[/]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[2*]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*7"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[3*7]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 14/"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[ 14/]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12345678901"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[12345678901]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'14'"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "['14']", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 14 "
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[ 14 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-2147483648"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[-2147483648]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2147483648"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[2147483648]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[1 2]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""//achar(9)//"14"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "["//achar(9)//"14]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "14"//achar(9)//""
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[14"//achar(9)//"]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "0x10"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[0x10]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[1*]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "*5"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[*5]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "14;"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[14;]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1,2"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[1,2]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2 *5"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[2 *5]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " - 5"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[ - 5]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "- 5"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[- 5]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[+]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[-]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1 2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1,2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1,2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1,,2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[1,,2]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1, ,2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[1, ,2]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1,2,"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[1,2,]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " ,2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[ ,2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*5 6"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[2*5 6]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2* 6"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[2* 6]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1/"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[1/]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 , 2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1 , 2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1"//achar(9)//"2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1"//achar(9)//"2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*,3"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[2*,3]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 ,, 2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[1 ,, 2]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*1"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[3*1]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*5*6"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[2*5*6]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1/2"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[1/2]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ",,"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[,,]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ", ,"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[, ,]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1,/"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[1,/]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5d0"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.5d0]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5D2"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.5D2]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5e-3"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.5e-3]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".5"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "5."
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[5.]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.5e1"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[-.5e1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1+3"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1+3]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5q2"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.5q2]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "inf"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[inf]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "nan"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[nan]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "Infinity"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[Infinity]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-infinity"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[-infinity]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1e40"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1e40]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1e-50"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1e-50]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*1.5"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[3*1.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "0.1"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[0.1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "16777217"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[16777217]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.00000005960464478"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.00000005960464478]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "14"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[14]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5 e2"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.5 e2]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5e"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.5e]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "e5"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[e5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "."
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[.]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.2.3"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.2.3]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "0.5,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[0.5,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -0.0"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[  -0.0]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1d-46"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1d-46]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3.4028235e38"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[3.4028235e38]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3.4028236e38"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[3.4028236e38]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+.5d+1"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[+.5d+1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5x"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1.5x]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1,5"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1,5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'1.5'"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "['1.5']", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "NaN(123)"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[NaN(123)]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "T"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[T]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "0.1"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[0.1]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1d300"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1d300]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1e-320"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1e-320]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2.2250738585072011e-308"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[2.2250738585072011e-308]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "123456789012345678901234567890"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[123456789012345678901234567890]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1e400"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1e400]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-1e400"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[-1e400]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "4.9e-324"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[4.9e-324]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2.5e-324"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[2.5e-324]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "0.30000000000000004"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[0.30000000000000004]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "9007199254740993"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[9007199254740993]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.7976931348623157e308"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1.7976931348623157e308]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.7976931348623159e308"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1.7976931348623159e308]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*0.5"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[2*0.5]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abc"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[abc]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'it''s'"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "['it''s']", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = """quoted text"""
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[""quoted text""]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abc,def"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[abc,def]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'a b c'"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "['a b c']", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "abcdefghijk"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[abcdefghijk]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'x'/"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "['x'/]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'abc"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "['abc]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "a/b"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[a/b]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = """"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[""]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "''"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "['']", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " x "
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[ x ]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'a,b'"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "['a,b']", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*ab"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[2*ab]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*'x y'"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[2*'x y']", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "ab*2"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[ab*2]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[1]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'12345678901'"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "['12345678901']", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "ab'cd"
    read(recs(1:1), *, iostat=ios) ta(1)
    call read_done("*", "[ab'cd]", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "T"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[T]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "F"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[F]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".true."
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[.true.]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".FALSE."
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[.FALSE.]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "t"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[t]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "tru"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[tru]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "x"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[x]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".t"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[.t]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "f,"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[f,]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'T'"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "['T']", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*T"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[2*T]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "true"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[true]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "."
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[.]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[1]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "Tx"
    read(recs(1:1), *, iostat=ios) tl(1)
    call read_done("*", "[Tx]", "L", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "5 abc"
    read(recs(1:1), *, iostat=ios) ti(1), ta(1)
    call read_done("*", "[5 abc]", "IA", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2.5 3d0"
    read(recs(1:1), *, iostat=ios) ti(1), tr(1), td(1)
    call read_done("*", "[1 2.5 3d0]", "IRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "name 5"
    read(recs(1:1), *, iostat=ios) ta(1), ti(1)
    call read_done("*", "[name 5]", "AI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2"
    recs(2) = "3"
    read(recs(1:2), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[1 2][3]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1"
    recs(2) = ""
    read(recs(1:2), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1][]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1"
    recs(2) = ""
    recs(3) = "2"
    read(recs(1:3), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1][][2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1,"
    recs(2) = "2"
    read(recs(1:2), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1,][2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1"
    recs(2) = "/"
    recs(3) = "2"
    read(recs(1:3), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1][/][2]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "'ab"
    recs(2) = "cd'"
    read(recs(1:2), *, iostat=ios) ta(1)
    call read_done("*", "['ab][cd']", "A", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*"
    recs(2) = "5"
    read(recs(1:2), *, iostat=ios) ti(1), ti(2), ti(3)
    call read_done("*", "[2*][5]", "III", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "T 1.5"
    recs(2) = "xyz 3"
    read(recs(1:2), *, iostat=ios) tl(1), tr(1), ta(1), ti(1)
    call read_done("*", "[T 1.5][xyz 3]", "LRAI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 2 3 4 5"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[1 2 3 4 5]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.5, 2.5, 3.5"
    read(recs(1:1), *, iostat=ios) td(1), tr(1), td(2)
    call read_done("*", "[1.5, 2.5, 3.5]", "DRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "a b 'c d'"
    read(recs(1:1), *, iostat=ios) ta(1), ta(2), ta(3)
    call read_done("*", "[a b 'c d']", "AAA", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "7 / 8"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[7 / 8]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-7789.7921x "
    read(recs(1:1), "(1p,d12.3)", iostat=ios) tr(1)
    call read_done("(1p,d12.3)", "[-7789.7921x ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-7789.7921x "
    read(recs(1:1), "(i12)", iostat=ios) ti(1)
    call read_done("(i12)", "[-7789.7921x ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  1003"
    read(recs(1:1), "(-2p,g6.1)", iostat=ios) tr(1)
    call read_done("(-2p,g6.1)", "[  1003]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+017e  "
    read(recs(1:1), "(e7.4)", iostat=ios) tr(1)
    call read_done("(e7.4)", "[+017e  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1 46."
    read(recs(1:1), "(d5.5)", iostat=ios) td(1)
    call read_done("(d5.5)", "[1 46.]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "51."
    read(recs(1:1), "(f3.5)", iostat=ios) tr(1)
    call read_done("(f3.5)", "[51.]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "51."
    read(recs(1:1), "(i3)", iostat=ios) ti(1)
    call read_done("(i3)", "[51.]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -283.2 +"
    read(recs(1:1), "(e9.4)", iostat=ios) tr(1)
    call read_done("(e9.4)", "[ -283.2 +]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "991.3e  "
    read(recs(1:1), "(f8.3)", iostat=ios) tr(1)
    call read_done("(f8.3)", "[991.3e  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 3095.2 97"
    read(recs(1:1), "(-2p,f10.2)", iostat=ios) tr(1)
    call read_done("(-2p,f10.2)", "[ 3095.2 97]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  8.79 1e"
    read(recs(1:1), "(bz,d9.5)", iostat=ios) td(1)
    call read_done("(bz,d9.5)", "[  8.79 1e]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  8.79 1e"
    read(recs(1:1), "(i9)", iostat=ios) ti(1)
    call read_done("(i9)", "[  8.79 1e]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -82 "
    read(recs(1:1), "(g8.4)", iostat=ios) tr(1)
    call read_done("(g8.4)", "[    -82 ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 0.730d+33"
    read(recs(1:1), "(-2p,d10.1)", iostat=ios) td(1)
    call read_done("(-2p,d10.1)", "[ 0.730d+33]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    0075"
    read(recs(1:1), "(e8.2)", iostat=ios) tr(1)
    call read_done("(e8.2)", "[    0075]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  850"
    read(recs(1:1), "(bz,d5.5)", iostat=ios) tr(1)
    call read_done("(bz,d5.5)", "[  850]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  850"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[  850]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 909+19"
    read(recs(1:1), "(-2p,e7.3)", iostat=ios) td(1)
    call read_done("(-2p,e7.3)", "[ 909+19]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "- 781.0491   "
    read(recs(1:1), "(d13.5)", iostat=ios) td(1)
    call read_done("(d13.5)", "[- 781.0491   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +29.5"
    read(recs(1:1), "(-2p,e6.5)", iostat=ios) tr(1)
    call read_done("(-2p,e6.5)", "[ +29.5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-3.5322"
    read(recs(1:1), "(bz,f7.2)", iostat=ios) tr(1)
    call read_done("(bz,f7.2)", "[-3.5322]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-3.5322"
    read(recs(1:1), "(i7)", iostat=ios) ti(1)
    call read_done("(i7)", "[-3.5322]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-36.7597+8"
    read(recs(1:1), "(g10.2)", iostat=ios) td(1)
    call read_done("(g10.2)", "[-36.7597+8]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 6."
    read(recs(1:1), "(-2p,d3.0)", iostat=ios) tr(1)
    call read_done("(-2p,d3.0)", "[ 6.]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +D+11"
    read(recs(1:1), "(f8.0)", iostat=ios) tr(1)
    call read_done("(f8.0)", "[   +D+11]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +8892.1 +"
    read(recs(1:1), "(bz,d10.0)", iostat=ios) td(1)
    call read_done("(bz,d10.0)", "[ +8892.1 +]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +8892.1 +"
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[ +8892.1 +]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+1"
    read(recs(1:1), "(1p,f2.3)", iostat=ios) td(1)
    call read_done("(1p,f2.3)", "[+1]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+05.+   "
    read(recs(1:1), "(f8.1)", iostat=ios) td(1)
    call read_done("(f8.1)", "[+05.+   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "5272   "
    read(recs(1:1), "(g7.3)", iostat=ios) tr(1)
    call read_done("(g7.3)", "[5272   ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -8482.4 469E-33"
    read(recs(1:1), "(1p,g16.0)", iostat=ios) tr(1)
    call read_done("(1p,g16.0)", "[ -8482.4 469E-33]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -8482.4 469E-33"
    read(recs(1:1), "(i16)", iostat=ios) ti(1)
    call read_done("(i16)", "[ -8482.4 469E-33]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -."
    read(recs(1:1), "(1p,f6.0)", iostat=ios) tr(1)
    call read_done("(1p,f6.0)", "[    -.]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-643.5+"
    read(recs(1:1), "(f7.4)", iostat=ios) td(1)
    call read_done("(f7.4)", "[-643.5+]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  .0"
    read(recs(1:1), "(-2p,f4.3)", iostat=ios) td(1)
    call read_done("(-2p,f4.3)", "[  .0]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    943 8D-39"
    read(recs(1:1), "(f13.4)", iostat=ios) tr(1)
    call read_done("(f13.4)", "[    943 8D-39]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    943 8D-39"
    read(recs(1:1), "(i13)", iostat=ios) ti(1)
    call read_done("(i13)", "[    943 8D-39]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +5"
    read(recs(1:1), "(f3.1)", iostat=ios) tr(1)
    call read_done("(f3.1)", "[ +5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.82 3e  "
    read(recs(1:1), "(1p,f9.2)", iostat=ios) td(1)
    call read_done("(1p,f9.2)", "[-.82 3e  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ". D12 "
    read(recs(1:1), "(f6.2)", iostat=ios) tr(1)
    call read_done("(f6.2)", "[. D12 ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   --13"
    read(recs(1:1), "(f7.2)", iostat=ios) tr(1)
    call read_done("(f7.2)", "[   --13]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   --13"
    read(recs(1:1), "(i7)", iostat=ios) ti(1)
    call read_done("(i7)", "[   --13]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   755.9e+5"
    read(recs(1:1), "(g11.1)", iostat=ios) td(1)
    call read_done("(g11.1)", "[   755.9e+5]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +"
    read(recs(1:1), "(bz,g4.2)", iostat=ios) td(1)
    call read_done("(bz,g4.2)", "[   +]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    321+0"
    read(recs(1:1), "(e9.2)", iostat=ios) td(1)
    call read_done("(e9.2)", "[    321+0]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-2816.316 "
    read(recs(1:1), "(1p,d10.2)", iostat=ios) td(1)
    call read_done("(1p,d10.2)", "[-2816.316 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-2816.316 "
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[-2816.316 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    6.44"
    read(recs(1:1), "(-2p,g8.4)", iostat=ios) tr(1)
    call read_done("(-2p,g8.4)", "[    6.44]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.+12 "
    read(recs(1:1), "(bz,g6.4)", iostat=ios) tr(1)
    call read_done("(bz,g6.4)", "[-.+12 ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -486 .84"
    read(recs(1:1), "(-2p,g10.1)", iostat=ios) tr(1)
    call read_done("(-2p,g10.1)", "[  -486 .84]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   605d14"
    read(recs(1:1), "(-2p,f9.1)", iostat=ios) tr(1)
    call read_done("(-2p,f9.1)", "[   605d14]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   605d14"
    read(recs(1:1), "(i9)", iostat=ios) ti(1)
    call read_done("(i9)", "[   605d14]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   -3D+7"
    read(recs(1:1), "(e8.0)", iostat=ios) td(1)
    call read_done("(e8.0)", "[   -3D+7]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -949+9"
    read(recs(1:1), "(e7.4)", iostat=ios) td(1)
    call read_done("(e7.4)", "[ -949+9]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+9934E-12"
    read(recs(1:1), "(bz,e9.0)", iostat=ios) td(1)
    call read_done("(bz,e9.0)", "[+9934E-12]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  0 138."
    read(recs(1:1), "(f8.2)", iostat=ios) td(1)
    call read_done("(f8.2)", "[  0 138.]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  0 138."
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[  0 138.]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -1x"
    read(recs(1:1), "(-2p,e5.1)", iostat=ios) tr(1)
    call read_done("(-2p,e5.1)", "[  -1x]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    +82.91"
    read(recs(1:1), "(-2p,g10.4)", iostat=ios) td(1)
    call read_done("(-2p,g10.4)", "[    +82.91]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -01.1475E22"
    read(recs(1:1), "(1p,e13.0)", iostat=ios) td(1)
    call read_done("(1p,e13.0)", "[  -01.1475E22]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +847.831-0"
    read(recs(1:1), "(bz,g13.1)", iostat=ios) td(1)
    call read_done("(bz,g13.1)", "[   +847.831-0]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +847.831-0"
    read(recs(1:1), "(i13)", iostat=ios) ti(1)
    call read_done("(i13)", "[   +847.831-0]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  9221"
    read(recs(1:1), "(f6.4)", iostat=ios) td(1)
    call read_done("(f6.4)", "[  9221]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.81-3"
    read(recs(1:1), "(-2p,f6.5)", iostat=ios) tr(1)
    call read_done("(-2p,f6.5)", "[-.81-3]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-3.5765-4    "
    read(recs(1:1), "(bz,g13.0)", iostat=ios) tr(1)
    call read_done("(bz,g13.0)", "[-3.5765-4    ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    +"
    read(recs(1:1), "(e5.4)", iostat=ios) tr(1)
    call read_done("(e5.4)", "[    +]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    +"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[    +]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -232+1 0"
    read(recs(1:1), "(-2p,d12.0)", iostat=ios) td(1)
    call read_done("(-2p,d12.0)", "[    -232+1 0]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2 2"
    read(recs(1:1), "(f3.1)", iostat=ios) td(1)
    call read_done("(f3.1)", "[2 2]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "7983.62    "
    read(recs(1:1), "(bz,d11.4)", iostat=ios) td(1)
    call read_done("(bz,d11.4)", "[7983.62    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-81.6E+33  "
    read(recs(1:1), "(bz,f11.0)", iostat=ios) tr(1)
    call read_done("(bz,f11.0)", "[-81.6E+33  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-81.6E+33  "
    read(recs(1:1), "(i11)", iostat=ios) ti(1)
    call read_done("(i11)", "[-81.6E+33  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +369 ."
    read(recs(1:1), "(e7.4)", iostat=ios) tr(1)
    call read_done("(e7.4)", "[ +369 .]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   .2d -33"
    read(recs(1:1), "(g10.5)", iostat=ios) td(1)
    call read_done("(g10.5)", "[   .2d -33]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  317.6872"
    read(recs(1:1), "(bz,g10.0)", iostat=ios) td(1)
    call read_done("(bz,g10.0)", "[  317.6872]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12.717D-3 0"
    read(recs(1:1), "(f11.0)", iostat=ios) tr(1)
    call read_done("(f11.0)", "[12.717D-3 0]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "12.717D-3 0"
    read(recs(1:1), "(i11)", iostat=ios) ti(1)
    call read_done("(i11)", "[12.717D-3 0]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -4568E+7"
    read(recs(1:1), "(bz,e10.5)", iostat=ios) td(1)
    call read_done("(bz,e10.5)", "[  -4568E+7]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   .E12"
    read(recs(1:1), "(f7.0)", iostat=ios) tr(1)
    call read_done("(f7.0)", "[   .E12]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ". -16 "
    read(recs(1:1), "(bz,d6.3)", iostat=ios) td(1)
    call read_done("(bz,d6.3)", "[. -16 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 95 3"
    read(recs(1:1), "(1p,d5.5)", iostat=ios) tr(1)
    call read_done("(1p,d5.5)", "[ 95 3]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 95 3"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[ 95 3]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -8.1 9"
    read(recs(1:1), "(1p,g8.2)", iostat=ios) tr(1)
    call read_done("(1p,g8.2)", "[  -8.1 9]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  3903D-26"
    read(recs(1:1), "(e10.2)", iostat=ios) td(1)
    call read_done("(e10.2)", "[  3903D-26]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-3    "
    read(recs(1:1), "(e6.1)", iostat=ios) tr(1)
    call read_done("(e6.1)", "[-3    ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "53+5"
    read(recs(1:1), "(f4.3)", iostat=ios) tr(1)
    call read_done("(f4.3)", "[53+5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "53+5"
    read(recs(1:1), "(i4)", iostat=ios) ti(1)
    call read_done("(i4)", "[53+5]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -9023.D36"
    read(recs(1:1), "(f11.2)", iostat=ios) td(1)
    call read_done("(f11.2)", "[  -9023.D36]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "6   "
    read(recs(1:1), "(g4.5)", iostat=ios) td(1)
    call read_done("(g4.5)", "[6   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-661.5886e"
    read(recs(1:1), "(1p,d10.4)", iostat=ios) td(1)
    call read_done("(1p,d10.4)", "[-661.5886e]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+91.386"
    read(recs(1:1), "(-2p,g7.1)", iostat=ios) td(1)
    call read_done("(-2p,g7.1)", "[+91.386]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+91.386"
    read(recs(1:1), "(i7)", iostat=ios) ti(1)
    call read_done("(i7)", "[+91.386]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-1  "
    read(recs(1:1), "(g4.3)", iostat=ios) tr(1)
    call read_done("(g4.3)", "[-1  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-111 8D18"
    read(recs(1:1), "(1p,d9.0)", iostat=ios) td(1)
    call read_done("(1p,d9.0)", "[-111 8D18]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -5d29"
    read(recs(1:1), "(d7.1)", iostat=ios) tr(1)
    call read_done("(d7.1)", "[  -5d29]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +.70E-40"
    read(recs(1:1), "(-2p,e9.2)", iostat=ios) td(1)
    call read_done("(-2p,e9.2)", "[ +.70E-40]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +.70E-40"
    read(recs(1:1), "(i9)", iostat=ios) ti(1)
    call read_done("(i9)", "[ +.70E-40]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    76.4E+11"
    read(recs(1:1), "(1p,e12.2)", iostat=ios) tr(1)
    call read_done("(1p,e12.2)", "[    76.4E+11]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 23.    "
    read(recs(1:1), "(1p,g8.0)", iostat=ios) td(1)
    call read_done("(1p,g8.0)", "[ 23.    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+912.3e9"
    read(recs(1:1), "(bz,d8.4)", iostat=ios) tr(1)
    call read_done("(bz,d8.4)", "[+912.3e9]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.57    "
    read(recs(1:1), "(1p,g8.5)", iostat=ios) tr(1)
    call read_done("(1p,g8.5)", "[1.57    ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.57    "
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[1.57    ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " D-16"
    read(recs(1:1), "(f5.4)", iostat=ios) td(1)
    call read_done("(f5.4)", "[ D-16]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "     9D20"
    read(recs(1:1), "(-2p,g9.3)", iostat=ios) td(1)
    call read_done("(-2p,g9.3)", "[     9D20]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +.9"
    read(recs(1:1), "(e4.0)", iostat=ios) td(1)
    call read_done("(e4.0)", "[ +.9]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  +8497.2643D20"
    read(recs(1:1), "(bz,f15.5)", iostat=ios) tr(1)
    call read_done("(bz,f15.5)", "[  +8497.2643D20]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  +8497.2643D20"
    read(recs(1:1), "(i15)", iostat=ios) ti(1)
    call read_done("(i15)", "[  +8497.2643D20]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  7.D- 9"
    read(recs(1:1), "(f8.0)", iostat=ios) tr(1)
    call read_done("(f8.0)", "[  7.D- 9]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  +.6"
    read(recs(1:1), "(f5.4)", iostat=ios) tr(1)
    call read_done("(f5.4)", "[  +.6]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-0599D24"
    read(recs(1:1), "(1p,f8.2)", iostat=ios) tr(1)
    call read_done("(1p,f8.2)", "[-0599D24]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "363.77 "
    read(recs(1:1), "(bz,g7.1)", iostat=ios) td(1)
    call read_done("(bz,g7.1)", "[363.77 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "363.77 "
    read(recs(1:1), "(i7)", iostat=ios) ti(1)
    call read_done("(i7)", "[363.77 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  - 19"
    read(recs(1:1), "(f6.4)", iostat=ios) td(1)
    call read_done("(f6.4)", "[  - 19]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+.23"
    read(recs(1:1), "(bz,d4.3)", iostat=ios) tr(1)
    call read_done("(bz,d4.3)", "[+.23]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +80.3703E13"
    read(recs(1:1), "(f14.5)", iostat=ios) td(1)
    call read_done("(f14.5)", "[   +80.3703E13]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-234.626"
    read(recs(1:1), "(g8.2)", iostat=ios) tr(1)
    call read_done("(g8.2)", "[-234.626]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-234.626"
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[-234.626]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " "
    read(recs(1:1), "(-2p,g1.1)", iostat=ios) td(1)
    call read_done("(-2p,g1.1)", "[ ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  34.167D+18"
    read(recs(1:1), "(f12.3)", iostat=ios) td(1)
    call read_done("(f12.3)", "[  34.167D+18]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+8.6 2  "
    read(recs(1:1), "(d8.0)", iostat=ios) tr(1)
    call read_done("(d8.0)", "[+8.6 2  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    406.4754e+20"
    read(recs(1:1), "(bz,f16.5)", iostat=ios) td(1)
    call read_done("(bz,f16.5)", "[    406.4754e+20]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    406.4754e+20"
    read(recs(1:1), "(i16)", iostat=ios) ti(1)
    call read_done("(i16)", "[    406.4754e+20]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +09e-3"
    read(recs(1:1), "(bz,e9.0)", iostat=ios) tr(1)
    call read_done("(bz,e9.0)", "[   +09e-3]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -602D+30"
    read(recs(1:1), "(-2p,f9.2)", iostat=ios) td(1)
    call read_done("(-2p,f9.2)", "[ -602D+30]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    8.6038"
    read(recs(1:1), "(e10.4)", iostat=ios) td(1)
    call read_done("(e10.4)", "[    8.6038]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " .6"
    read(recs(1:1), "(d3.4)", iostat=ios) td(1)
    call read_done("(d3.4)", "[ .6]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " .6"
    read(recs(1:1), "(i3)", iostat=ios) ti(1)
    call read_done("(i3)", "[ .6]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-58.5+16"
    read(recs(1:1), "(bz,e8.0)", iostat=ios) tr(1)
    call read_done("(bz,e8.0)", "[-58.5+16]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -.705 D+40"
    read(recs(1:1), "(1p,g11.1)", iostat=ios) tr(1)
    call read_done("(1p,g11.1)", "[ -.705 D+40]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -9E12"
    read(recs(1:1), "(1p,f7.1)", iostat=ios) td(1)
    call read_done("(1p,f7.1)", "[  -9E12]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "46.620e1 2"
    read(recs(1:1), "(g10.0)", iostat=ios) td(1)
    call read_done("(g10.0)", "[46.620e1 2]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "46.620e1 2"
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[46.620e1 2]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+.36 "
    read(recs(1:1), "(f5.3)", iostat=ios) td(1)
    call read_done("(f5.3)", "[+.36 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -1.76d17"
    read(recs(1:1), "(e9.3)", iostat=ios) td(1)
    call read_done("(e9.3)", "[ -1.76d17]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   358.e +5"
    read(recs(1:1), "(d11.1)", iostat=ios) td(1)
    call read_done("(d11.1)", "[   358.e +5]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -86.8"
    read(recs(1:1), "(1p,f7.2)", iostat=ios) td(1)
    call read_done("(1p,f7.2)", "[  -86.8]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -86.8"
    read(recs(1:1), "(i7)", iostat=ios) ti(1)
    call read_done("(i7)", "[  -86.8]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  0"
    read(recs(1:1), "(1p,e3.4)", iostat=ios) tr(1)
    call read_done("(1p,e3.4)", "[  0]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   - d33"
    read(recs(1:1), "(bz,f8.4)", iostat=ios) td(1)
    call read_done("(bz,f8.4)", "[   - d33]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -90.3-16"
    read(recs(1:1), "(e10.3)", iostat=ios) td(1)
    call read_done("(e10.3)", "[  -90.3-16]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 91.2E-19"
    read(recs(1:1), "(f9.1)", iostat=ios) td(1)
    call read_done("(f9.1)", "[ 91.2E-19]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 91.2E-19"
    read(recs(1:1), "(i9)", iostat=ios) ti(1)
    call read_done("(i9)", "[ 91.2E-19]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "006.158"
    read(recs(1:1), "(1p,f7.2)", iostat=ios) tr(1)
    call read_done("(1p,f7.2)", "[006.158]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+737.4D+11    "
    read(recs(1:1), "(d14.1)", iostat=ios) tr(1)
    call read_done("(d14.1)", "[+737.4D+11    ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +689D+29"
    read(recs(1:1), "(1p,g11.3)", iostat=ios) tr(1)
    call read_done("(1p,g11.3)", "[   +689D+29]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "774 9.  "
    read(recs(1:1), "(g8.5)", iostat=ios) td(1)
    call read_done("(g8.5)", "[774 9.  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "774 9.  "
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[774 9.  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -6027.2"
    read(recs(1:1), "(f11.2)", iostat=ios) tr(1)
    call read_done("(f11.2)", "[    -6027.2]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+85.0637E6   "
    read(recs(1:1), "(1p,d13.0)", iostat=ios) tr(1)
    call read_done("(1p,d13.0)", "[+85.0637E6   ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "5. 05"
    read(recs(1:1), "(-2p,d5.4)", iostat=ios) tr(1)
    call read_done("(-2p,d5.4)", "[5. 05]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-113.38"
    read(recs(1:1), "(-2p,e7.5)", iostat=ios) td(1)
    call read_done("(-2p,e7.5)", "[-113.38]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-113.38"
    read(recs(1:1), "(i7)", iostat=ios) ti(1)
    call read_done("(i7)", "[-113.38]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  2D 8"
    read(recs(1:1), "(e6.2)", iostat=ios) tr(1)
    call read_done("(e6.2)", "[  2D 8]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   5"
    read(recs(1:1), "(bz,d4.4)", iostat=ios) td(1)
    call read_done("(bz,d4.4)", "[   5]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1158e+7  "
    read(recs(1:1), "(bz,d9.0)", iostat=ios) tr(1)
    call read_done("(bz,d9.0)", "[1158e+7  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -6e"
    read(recs(1:1), "(-2p,e5.3)", iostat=ios) td(1)
    call read_done("(-2p,e5.3)", "[  -6e]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -6e"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[  -6e]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3065.66e-6"
    read(recs(1:1), "(f10.1)", iostat=ios) td(1)
    call read_done("(f10.1)", "[3065.66e-6]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+"
    read(recs(1:1), "(d1.1)", iostat=ios) tr(1)
    call read_done("(d1.1)", "[+]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "857"
    read(recs(1:1), "(-2p,d3.3)", iostat=ios) tr(1)
    call read_done("(-2p,d3.3)", "[857]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " .6 38"
    read(recs(1:1), "(f6.0)", iostat=ios) tr(1)
    call read_done("(f6.0)", "[ .6 38]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " .6 38"
    read(recs(1:1), "(i6)", iostat=ios) ti(1)
    call read_done("(i6)", "[ .6 38]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+167.50D-35"
    read(recs(1:1), "(e11.0)", iostat=ios) tr(1)
    call read_done("(e11.0)", "[+167.50D-35]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   1.4 5"
    read(recs(1:1), "(g8.1)", iostat=ios) td(1)
    call read_done("(g8.1)", "[   1.4 5]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "218.8269"
    read(recs(1:1), "(f8.0)", iostat=ios) tr(1)
    call read_done("(f8.0)", "[218.8269]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -4.+"
    read(recs(1:1), "(d8.0)", iostat=ios) td(1)
    call read_done("(d8.0)", "[    -4.+]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -4.+"
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[    -4.+]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 4.573"
    read(recs(1:1), "(-2p,f6.4)", iostat=ios) td(1)
    call read_done("(-2p,f6.4)", "[ 4.573]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +94.+"
    read(recs(1:1), "(1p,f8.0)", iostat=ios) td(1)
    call read_done("(1p,f8.0)", "[   +94.+]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "8.63"
    read(recs(1:1), "(-2p,f4.3)", iostat=ios) td(1)
    call read_done("(-2p,f4.3)", "[8.63]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "69d23  "
    read(recs(1:1), "(g7.1)", iostat=ios) tr(1)
    call read_done("(g7.1)", "[69d23  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "69d23  "
    read(recs(1:1), "(i7)", iostat=ios) ti(1)
    call read_done("(i7)", "[69d23  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  185.d+23"
    read(recs(1:1), "(f10.0)", iostat=ios) td(1)
    call read_done("(f10.0)", "[  185.d+23]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+05 .4"
    read(recs(1:1), "(g6.0)", iostat=ios) tr(1)
    call read_done("(g6.0)", "[+05 .4]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3980"
    read(recs(1:1), "(bz,d4.0)", iostat=ios) tr(1)
    call read_done("(bz,d4.0)", "[3980]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -175"
    read(recs(1:1), "(bz,f6.4)", iostat=ios) tr(1)
    call read_done("(bz,f6.4)", "[  -175]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -175"
    read(recs(1:1), "(i6)", iostat=ios) ti(1)
    call read_done("(i6)", "[  -175]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +1316. 1d+26"
    read(recs(1:1), "(bz,d15.5)", iostat=ios) td(1)
    call read_done("(bz,d15.5)", "[   +1316. 1d+26]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -7182+11"
    read(recs(1:1), "(1p,d10.4)", iostat=ios) td(1)
    call read_done("(1p,d10.4)", "[  -7182+11]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-92.517d+26  "
    read(recs(1:1), "(-2p,d13.2)", iostat=ios) tr(1)
    call read_done("(-2p,d13.2)", "[-92.517d+26  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  9 18.876"
    read(recs(1:1), "(1p,f10.1)", iostat=ios) td(1)
    call read_done("(1p,f10.1)", "[  9 18.876]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  9 18.876"
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[  9 18.876]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    7572.41E12"
    read(recs(1:1), "(f14.1)", iostat=ios) tr(1)
    call read_done("(f14.1)", "[    7572.41E12]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+14"
    read(recs(1:1), "(-2p,f3.0)", iostat=ios) td(1)
    call read_done("(-2p,f3.0)", "[+14]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+48.140d-9 "
    read(recs(1:1), "(1p,f11.4)", iostat=ios) tr(1)
    call read_done("(1p,f11.4)", "[+48.140d-9 ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "9440.83  "
    read(recs(1:1), "(1p,g9.5)", iostat=ios) td(1)
    call read_done("(1p,g9.5)", "[9440.83  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "9440.83  "
    read(recs(1:1), "(i9)", iostat=ios) ti(1)
    call read_done("(i9)", "[9440.83  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+1e+ 0"
    read(recs(1:1), "(e6.2)", iostat=ios) td(1)
    call read_done("(e6.2)", "[+1e+ 0]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " .928"
    read(recs(1:1), "(e5.5)", iostat=ios) td(1)
    call read_done("(e5.5)", "[ .928]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "273. 088d+21 "
    read(recs(1:1), "(1p,d13.1)", iostat=ios) tr(1)
    call read_done("(1p,d13.1)", "[273. 088d+21 ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-999 5E6"
    read(recs(1:1), "(f8.1)", iostat=ios) tr(1)
    call read_done("(f8.1)", "[-999 5E6]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-999 5E6"
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[-999 5E6]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +D26"
    read(recs(1:1), "(f5.0)", iostat=ios) td(1)
    call read_done("(f5.0)", "[ +D26]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +5857"
    read(recs(1:1), "(d6.2)", iostat=ios) td(1)
    call read_done("(d6.2)", "[ +5857]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    +3"
    read(recs(1:1), "(f6.0)", iostat=ios) td(1)
    call read_done("(f6.0)", "[    +3]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    85e34 "
    read(recs(1:1), "(1p,f10.1)", iostat=ios) td(1)
    call read_done("(1p,f10.1)", "[    85e34 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    85e34 "
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[    85e34 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 51"
    read(recs(1:1), "(f3.5)", iostat=ios) td(1)
    call read_done("(f3.5)", "[ 51]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " -89e31   "
    read(recs(1:1), "(f10.1)", iostat=ios) tr(1)
    call read_done("(f10.1)", "[ -89e31   ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-5.2"
    read(recs(1:1), "(f4.1)", iostat=ios) td(1)
    call read_done("(f4.1)", "[-5.2]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+e22"
    read(recs(1:1), "(g4.1)", iostat=ios) tr(1)
    call read_done("(g4.1)", "[+e22]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+e22"
    read(recs(1:1), "(i4)", iostat=ios) ti(1)
    call read_done("(i4)", "[+e22]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -4113.8 2d-36"
    read(recs(1:1), "(d17.4)", iostat=ios) td(1)
    call read_done("(d17.4)", "[    -4113.8 2d-36]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  7D-3"
    read(recs(1:1), "(f6.1)", iostat=ios) tr(1)
    call read_done("(f6.1)", "[  7D-3]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -917.02+1 0"
    read(recs(1:1), "(e15.3)", iostat=ios) td(1)
    call read_done("(e15.3)", "[    -917.02+1 0]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +9.689"
    read(recs(1:1), "(1p,f9.4)", iostat=ios) td(1)
    call read_done("(1p,f9.4)", "[   +9.689]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +9.689"
    read(recs(1:1), "(i9)", iostat=ios) ti(1)
    call read_done("(i9)", "[   +9.689]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+5.6254"
    read(recs(1:1), "(-2p,f7.4)", iostat=ios) td(1)
    call read_done("(-2p,f7.4)", "[+5.6254]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    -+"
    read(recs(1:1), "(-2p,e6.0)", iostat=ios) td(1)
    call read_done("(-2p,e6.0)", "[    -+]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "- "
    read(recs(1:1), "(f2.0)", iostat=ios) td(1)
    call read_done("(f2.0)", "[- ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +8.80"
    read(recs(1:1), "(g8.2)", iostat=ios) td(1)
    call read_done("(g8.2)", "[   +8.80]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +8.80"
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[   +8.80]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 423"
    read(recs(1:1), "(e4.3)", iostat=ios) tr(1)
    call read_done("(e4.3)", "[ 423]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "5 796"
    read(recs(1:1), "(d5.2)", iostat=ios) td(1)
    call read_done("(d5.2)", "[5 796]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  4920.609D-3 1"
    read(recs(1:1), "(d15.1)", iostat=ios) tr(1)
    call read_done("(d15.1)", "[  4920.609D-3 1]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "8.420"
    read(recs(1:1), "(1p,f5.0)", iostat=ios) td(1)
    call read_done("(1p,f5.0)", "[8.420]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "8.420"
    read(recs(1:1), "(i5)", iostat=ios) ti(1)
    call read_done("(i5)", "[8.420]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+051.7101   "
    read(recs(1:1), "(f12.4)", iostat=ios) td(1)
    call read_done("(f12.4)", "[+051.7101   ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    +6.-9"
    read(recs(1:1), "(f9.3)", iostat=ios) td(1)
    call read_done("(f9.3)", "[    +6.-9]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "676    "
    read(recs(1:1), "(g7.2)", iostat=ios) td(1)
    call read_done("(g7.2)", "[676    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2E35    "
    read(recs(1:1), "(-2p,e8.2)", iostat=ios) tr(1)
    call read_done("(-2p,e8.2)", "[2E35    ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2E35    "
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[2E35    ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   06 1d35"
    read(recs(1:1), "(bz,f10.3)", iostat=ios) td(1)
    call read_done("(bz,f10.3)", "[   06 1d35]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3 96.2309   "
    read(recs(1:1), "(f12.4)", iostat=ios) tr(1)
    call read_done("(f12.4)", "[3 96.2309   ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -5154.9663e-17"
    read(recs(1:1), "(d16.1)", iostat=ios) td(1)
    call read_done("(d16.1)", "[  -5154.9663e-17]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    0649"
    read(recs(1:1), "(-2p,g8.3)", iostat=ios) td(1)
    call read_done("(-2p,g8.3)", "[    0649]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    0649"
    read(recs(1:1), "(i8)", iostat=ios) ti(1)
    call read_done("(i8)", "[    0649]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "4.9763 "
    read(recs(1:1), "(e7.5)", iostat=ios) td(1)
    call read_done("(e7.5)", "[4.9763 ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-64.36 4"
    read(recs(1:1), "(f8.0)", iostat=ios) td(1)
    call read_done("(f8.0)", "[-64.36 4]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+97.6820d-32  "
    read(recs(1:1), "(g14.2)", iostat=ios) td(1)
    call read_done("(g14.2)", "[+97.6820d-32  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   746e+29"
    read(recs(1:1), "(e10.2)", iostat=ios) td(1)
    call read_done("(e10.2)", "[   746e+29]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   746e+29"
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[   746e+29]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  .5"
    read(recs(1:1), "(1p,g4.4)", iostat=ios) tr(1)
    call read_done("(1p,g4.4)", "[  .5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " +624"
    read(recs(1:1), "(-2p,f5.0)", iostat=ios) tr(1)
    call read_done("(-2p,f5.0)", "[ +624]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  07.0453"
    read(recs(1:1), "(d9.1)", iostat=ios) td(1)
    call read_done("(d9.1)", "[  07.0453]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-4985 .9   "
    read(recs(1:1), "(bz,f11.1)", iostat=ios) tr(1)
    call read_done("(bz,f11.1)", "[-4985 .9   ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-4985 .9   "
    read(recs(1:1), "(i11)", iostat=ios) ti(1)
    call read_done("(i11)", "[-4985 .9   ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+5353.e-4    "
    read(recs(1:1), "(f13.0)", iostat=ios) td(1)
    call read_done("(f13.0)", "[+5353.e-4    ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+986.x"
    read(recs(1:1), "(bz,e6.5)", iostat=ios) tr(1)
    call read_done("(bz,e6.5)", "[+986.x]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  +8.5d +16"
    read(recs(1:1), "(e11.1)", iostat=ios) tr(1)
    call read_done("(e11.1)", "[  +8.5d +16]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    .3489"
    read(recs(1:1), "(bz,e9.3)", iostat=ios) td(1)
    call read_done("(bz,e9.3)", "[    .3489]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "    .3489"
    read(recs(1:1), "(i9)", iostat=ios) ti(1)
    call read_done("(i9)", "[    .3489]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -9834.6 0"
    read(recs(1:1), "(-2p,g11.2)", iostat=ios) td(1)
    call read_done("(-2p,g11.2)", "[  -9834.6 0]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +168.3113"
    read(recs(1:1), "(1p,f12.2)", iostat=ios) td(1)
    call read_done("(1p,f12.2)", "[   +168.3113]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "   +.E+40"
    read(recs(1:1), "(1p,g9.3)", iostat=ios) tr(1)
    call read_done("(1p,g9.3)", "[   +.E+40]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".7D-34    "
    read(recs(1:1), "(f10.4)", iostat=ios) tr(1)
    call read_done("(f10.4)", "[.7D-34    ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".7D-34    "
    read(recs(1:1), "(i10)", iostat=ios) ti(1)
    call read_done("(i10)", "[.7D-34    ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1345.8124E3 "
    read(recs(1:1), "(bz,f12.5)", iostat=ios) tr(1)
    call read_done("(bz,f12.5)", "[1345.8124E3 ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+25"
    read(recs(1:1), "(bz,d3.2)", iostat=ios) td(1)
    call read_done("(bz,d3.2)", "[+25]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "703.31E-15"
    read(recs(1:1), "(bz,d10.5)", iostat=ios) td(1)
    call read_done("(bz,d10.5)", "[703.31E-15]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.d-23  -9  937.e12,"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[-.d-23  -9  937.e12,]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*,4."
    read(recs(1:1), *, iostat=ios) tr(1), td(1), ti(1)
    call read_done("*", "[1*,4.]", "RDI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/ ,23.318E-24 , -8160."
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), tr(1)
    call read_done("*", "[/ ,23.318E-24 , -8160.]", "IIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/ -10.43,"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), td(1)
    call read_done("*", "[/ -10.43,]", "RRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/  3*;+7 , -912,"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[/  3*;+7 , -912,]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*+5.3843-0;47  277.,"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1), tr(2)
    call read_done("*", "[1*+5.3843-0;47  277.,]", "RIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "9.x , 5051d-16 +. , .21 , "
    read(recs(1:1), *, iostat=ios) tr(1), td(1), td(2)
    call read_done("*", "[9.x , 5051d-16 +. , .21 , ]", "RDD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1), td(2), ti(1)
    call read_done("*", "[]", "DDI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*.79 , +.95"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2)
    call read_done("*", "[2*.79 , +.95]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/ 2*.812+ 7-6,"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), tr(3)
    call read_done("*", "[/ 2*.812+ 7-6,]", "RRR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2357.e+9  "
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[2357.e+9  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ";"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2)
    call read_done("*", "[;]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "279.;/,1*,"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2)
    call read_done("*", "[279.;/,1*,]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+9 , "
    read(recs(1:1), *, iostat=ios) td(1), tr(1), ti(1)
    call read_done("*", "[+9 , ]", "DRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1), ti(1), tr(1)
    call read_done("*", "[]", "DIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-753.3;"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[-753.3;]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-356d+29 +4.d-6 / , +6128d+14  "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[-356d+29 +4.d-6 / , +6128d+14  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*;+301.;"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2)
    call read_done("*", "[1*;+301.;]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "6754+4  8,59.17 , "
    read(recs(1:1), *, iostat=ios) tr(1), td(1)
    call read_done("*", "[6754+4  8,59.17 , ]", "RD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " ,  3*  2*0,"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[ ,  3*  2*0,]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+078.1+13  704.182,-D-10 -7e+10"
    read(recs(1:1), *, iostat=ios) td(1), tr(1), td(2)
    call read_done("*", "[+078.1+13  704.182,-D-10 -7e+10]", "DRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/;+859D-22 /  "
    read(recs(1:1), *, iostat=ios) td(1), td(2), tr(1)
    call read_done("*", "[/;+859D-22 /  ]", "DDR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*-22.x  3.140 -e+38;5.1 ,"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[3*-22.x  3.140 -e+38;5.1 ,]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1), ti(1)
    call read_done("*", "[]", "DI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), tr(2)
    call read_done("*", "[]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+371-17 ,"
    read(recs(1:1), *, iostat=ios) ti(1), tr(1)
    call read_done("*", "[+371-17 ,]", "IR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1), tr(1), tr(2)
    call read_done("*", "[]", "DRR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.d7,-0050.2061+ , -86  ;"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[-.d7,-0050.2061+ , -86  ;]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "7260d31  +053-2 -.1077E37  ,"
    read(recs(1:1), *, iostat=ios) td(1), ti(1), td(2)
    call read_done("*", "[7260d31  +053-2 -.1077E37  ,]", "DID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-6294;/,"
    read(recs(1:1), *, iostat=ios) td(1), ti(1), ti(2)
    call read_done("*", "[-6294;/,]", "DII", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*+02.0;e+17  /,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[2*+02.0;e+17  /,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1* , 3e-26;"
    read(recs(1:1), *, iostat=ios) tr(1), td(1), td(2)
    call read_done("*", "[1* , 3e-26;]", "RDD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-,65.,-327.1206,"
    read(recs(1:1), *, iostat=ios) td(1), ti(1), ti(2)
    call read_done("*", "[-,65.,-327.1206,]", "DII", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1), ti(1), td(2)
    call read_done("*", "[]", "DID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*15e-29 1*-099d+3 , "
    read(recs(1:1), *, iostat=ios) td(1), ti(1), td(2)
    call read_done("*", "[2*15e-29 1*-099d+3 , ]", "DID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1), ti(1)
    call read_done("*", "[]", "DI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*,+-2;1*+119.05;"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[3*,+-2;1*+119.05;]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+78;-49.60+3;"
    read(recs(1:1), *, iostat=ios) ti(1), td(1)
    call read_done("*", "[+78;-49.60+3;]", "ID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-84.610E19  -83  +  8.0"
    read(recs(1:1), *, iostat=ios) ti(1), td(1), tr(1)
    call read_done("*", "[-84.610E19  -83  +  8.0]", "IDR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.6+13;+45.533  7072  -43.e31 , "
    read(recs(1:1), *, iostat=ios) ti(1), td(1)
    call read_done("*", "[-.6+13;+45.533  7072  -43.e31 , ]", "ID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.8032E18 -,+1.d22  -9d-19 "
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[-.8032E18 -,+1.d22  -9d-19 ]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+.837"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[+.837]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ",5608.632D-13,/"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[,5608.632D-13,/]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), ti(1)
    call read_done("*", "[]", "RRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "4726. , -7 , +0.772D+12;;"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[4726. , -7 , +0.772D+12;;]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "71,"
    read(recs(1:1), *, iostat=ios) td(1), td(2), td(3)
    call read_done("*", "[71,]", "DDD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*;-7e-27, , "
    read(recs(1:1), *, iostat=ios) tr(1), td(1)
    call read_done("*", "[1*;-7e-27, , ]", "RD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "61;+0.68E1 , 205.2;/;"
    read(recs(1:1), *, iostat=ios) td(1), td(2), td(3)
    call read_done("*", "[61;+0.68E1 , 205.2;/;]", "DDD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " ,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[ ,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1), ti(1), tr(1)
    call read_done("*", "[]", "DIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*.7d40 ,/ , 1*9516D14"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[1*.7d40 ,/ , 1*9516D14]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "8934.414D-29 , 4e33;3* , 3*-924.8341;"
    read(recs(1:1), *, iostat=ios) tr(1), td(1), td(2)
    call read_done("*", "[8934.414D-29 , 4e33;3* , 3*-924.8341;]", "RDD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-825;+2671.99D-31;"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[-825;+2671.99D-31;]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*;-6.42E11 17.7D22;+;"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1), td(1)
    call read_done("*", "[2*;-6.42E11 17.7D22;+;]", "RID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "7.273E+22 , 2*-7239 ,"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[7.273E+22 , 2*-7239 ,]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*+766.8,3.e+1"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), td(1)
    call read_done("*", "[3*+766.8,3.e+1]", "RRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "577;1* "
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[577;1* ]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "673.743;.6130 , "
    read(recs(1:1), *, iostat=ios) td(1), ti(1), tr(1)
    call read_done("*", "[673.743;.6130 , ]", "DIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[/]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1), tr(1), ti(2)
    call read_done("*", "[]", "IRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "893.3683e5  8440+ , 641.65d+14;1*,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[893.3683e5  8440+ , 641.65d+14;1*,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-6858;"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), ti(1)
    call read_done("*", "[-6858;]", "RRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+9E1,+07D28,809 "
    read(recs(1:1), *, iostat=ios) tr(1), td(1)
    call read_done("*", "[+9E1,+07D28,809 ]", "RD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-785;;3*,"
    read(recs(1:1), *, iostat=ios) td(1), td(2)
    call read_done("*", "[-785;;3*,]", "DD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "6956e20;-."
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[6956e20;-.]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+388.04 ,  "
    read(recs(1:1), *, iostat=ios) td(1), td(2)
    call read_done("*", "[+388.04 ,  ]", "DD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1637.27e-38  -619.8e-23 "
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[1637.27e-38  -619.8e-23 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ";"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[;]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.6243e-33  -9.45,1* /"
    read(recs(1:1), *, iostat=ios) td(1), tr(1), tr(2)
    call read_done("*", "[-.6243e-33  -9.45,1* /]", "DRR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+2.d+11  "
    read(recs(1:1), *, iostat=ios) tr(1), tr(2)
    call read_done("*", "[+2.d+11  ]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  /,/;"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[  /,/;]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+  1* .39D17;+53. "
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[+  1* .39D17;+53. ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "08 "
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[08 ]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*+888.00+20  "
    read(recs(1:1), *, iostat=ios) ti(1), td(1)
    call read_done("*", "[1*+888.00+20  ]", "ID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*,"
    read(recs(1:1), *, iostat=ios) tr(1), td(1)
    call read_done("*", "[3*,]", "RD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".;+35.56  480. "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[.;+35.56  480. ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), td(1)
    call read_done("*", "[]", "RD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-5886.072E32;2*  253,/  "
    read(recs(1:1), *, iostat=ios) ti(1), td(1), ti(2)
    call read_done("*", "[-5886.072E32;2*  253,/  ]", "IDI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "472+6 , "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[472+6 , ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), ti(1)
    call read_done("*", "[]", "RRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/ 0124.2159e+26,"
    read(recs(1:1), *, iostat=ios) td(1), td(2)
    call read_done("*", "[/ 0124.2159e+26,]", "DD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1* ,/  "
    read(recs(1:1), *, iostat=ios) td(1), ti(1)
    call read_done("*", "[1* ,/  ]", "DI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ";3*  672;77+9;"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[;3*  672;77+9;]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/ , ;/"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), td(1)
    call read_done("*", "[/ , ;/]", "IID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1* , "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1* , ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ";76.  3*878.3 ,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[;76.  3*878.3 ,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+9.894 +22 , 2*-55D+19  -68 "
    read(recs(1:1), *, iostat=ios) td(1), tr(1), ti(1)
    call read_done("*", "[+9.894 +22 , 2*-55D+19  -68 ]", "DRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+.7  1666.0611D+14 , 252.09 1*;"
    read(recs(1:1), *, iostat=ios) ti(1), td(1)
    call read_done("*", "[+.7  1666.0611D+14 , 252.09 1*;]", "ID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+.889d+3  -2.D26,/;"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[+.889d+3  -2.D26,/;]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*e-8, , "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1*e-8, , ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "371.97E+9  665."
    read(recs(1:1), *, iostat=ios) td(1), td(2), td(3)
    call read_done("*", "[371.97E+9  665.]", "DDD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  -51.5  , "
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), ti(1)
    call read_done("*", "[  -51.5  , ]", "RRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), tr(2)
    call read_done("*", "[]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*987.4330;+053.775D+5;"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[3*987.4330;+053.775D+5;]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-71D-14 9 , 1*29.484+5 , /;"
    read(recs(1:1), *, iostat=ios) ti(1), td(1), td(2)
    call read_done("*", "[-71D-14 9 , 1*29.484+5 , /;]", "IDD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+20.318d+5;"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[+20.318d+5;]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*  , 1283E-18,1*.  "
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[3*  , 1283E-18,1*.  ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1), td(1), ti(2)
    call read_done("*", "[]", "IDI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*3.  /  +.2143 , 6218.D-34 , "
    read(recs(1:1), *, iostat=ios) td(1), ti(1), td(2)
    call read_done("*", "[1*3.  /  +.2143 , 6218.D-34 , ]", "DID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "5.937d+28  1*,"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[5.937d+28  1*,]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1), tr(1)
    call read_done("*", "[]", "IR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ","
    read(recs(1:1), *, iostat=ios) tr(1), ti(1), ti(2)
    call read_done("*", "[,]", "RII", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-1.,+.2093e;"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[-1.,+.2093e;]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 2*,0681.8e-5 , "
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[ 2*,0681.8e-5 , ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-180.2 3*  "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[-180.2 3*  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), ti(1)
    call read_done("*", "[]", "RRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/;3*-5674,2* , "
    read(recs(1:1), *, iostat=ios) ti(1), tr(1)
    call read_done("*", "[/;3*-5674,2* , ]", "IR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " /;-9655,"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[ /;-9655,]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  +D18;"
    read(recs(1:1), *, iostat=ios) tr(1), td(1)
    call read_done("*", "[  +D18;]", "RD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1* 1*,5.E+22  "
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1* 1*,5.E+22  ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*3649.7,+.81e-21 , "
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[2*3649.7,+.81e-21 , ]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-.38,"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), tr(1)
    call read_done("*", "[-.38,]", "IIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*+9496.955,/ , +01.E+11,/ , "
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[2*+9496.955,/ , +01.E+11,/ , ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-89d+16  +5.;"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), td(1)
    call read_done("*", "[-89d+16  +5.;]", "IID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), ti(1), td(1)
    call read_done("*", "[]", "RID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1), ti(2), tr(1)
    call read_done("*", "[]", "IIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ";/ , E+25 /;"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1), ti(2)
    call read_done("*", "[;/ , E+25 /;]", "RII", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3* , -0037  -307e;+33e-7  "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[3* , -0037  -307e;+33e-7  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1* , ;,3.22  "
    read(recs(1:1), *, iostat=ios) td(1), tr(1), td(2)
    call read_done("*", "[1* , ;,3.22  ]", "DRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1), td(2), tr(1)
    call read_done("*", "[]", "DDR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*.-2 -507.0 ,"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[3*.-2 -507.0 ,]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ",  +611.748;-E17  "
    read(recs(1:1), *, iostat=ios) ti(1), tr(1)
    call read_done("*", "[,  +611.748;-E17  ]", "IR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3689d16;-74 , ,"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1), td(1)
    call read_done("*", "[3689d16;-74 , ,]", "RID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-581.8; , /;"
    read(recs(1:1), *, iostat=ios) ti(1), tr(1)
    call read_done("*", "[-581.8; , /;]", "IR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "895.  -904.8890D+35;-058;16. , "
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[895.  -904.8890D+35;-058;16. , ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "  +9652 , "
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[  +9652 , ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-47.;1*+128.24  2* , 3*661.0183 ,"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2)
    call read_done("*", "[-47.;1*+128.24  2* , 3*661.0183 ,]", "RR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-987.17D5 +7783.85D28,4.1083-20"
    read(recs(1:1), *, iostat=ios) td(1), tr(1), td(2)
    call read_done("*", "[-987.17D5 +7783.85D28,4.1083-20]", "DRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-4.025,.1-13,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[-4.025,.1-13,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/,8.170  -461.0,;"
    read(recs(1:1), *, iostat=ios) tr(1), td(1), ti(1)
    call read_done("*", "[/,8.170  -461.0,;]", "RDI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "74  "
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[74  ]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-5e-16 -0907.2672+19"
    read(recs(1:1), *, iostat=ios) td(1), ti(1)
    call read_done("*", "[-5e-16 -0907.2672+19]", "DI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " , 8448;3*940d-11  .3848;"
    read(recs(1:1), *, iostat=ios) td(1), ti(1), tr(1)
    call read_done("*", "[ , 8448;3*940d-11  .3848;]", "DIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+.096d+13;+809 74e-24,+48e+30 "
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), td(1)
    call read_done("*", "[+.096d+13;+809 74e-24,+48e+30 ]", "RRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+8148.1e-14"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[+8148.1e-14]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-1406,21.9D33 +7060,;"
    read(recs(1:1), *, iostat=ios) tr(1), ti(1), tr(2)
    call read_done("*", "[-1406,21.9D33 +7060,;]", "RIR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1), td(1), td(2)
    call read_done("*", "[]", "IDD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*57.0791e+35  1*+2.7;2;3* , "
    read(recs(1:1), *, iostat=ios) tr(1), ti(1)
    call read_done("*", "[2*57.0791e+35  1*+2.7;2;3* , ]", "RI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3606e+6;1*+32+4  ,"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), tr(3)
    call read_done("*", "[3606e+6;1*+32+4  ,]", "RRR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/,2*"
    read(recs(1:1), *, iostat=ios) tr(1), td(1)
    call read_done("*", "[/,2*]", "RD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "271 , / , -D+32;3*75.6927e+37;"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), td(1)
    call read_done("*", "[271 , / , -D+32;3*75.6927e+37;]", "RRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*  3*;222.,"
    read(recs(1:1), *, iostat=ios) td(1), ti(1)
    call read_done("*", "[1*  3*;222.,]", "DI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*+.463d+14,+03.259d16,-.40,1* , "
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[1*+.463d+14,+03.259d16,-.40,1* , ]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "47.6 ,"
    read(recs(1:1), *, iostat=ios) ti(1), td(1), ti(2)
    call read_done("*", "[47.6 ,]", "IDI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3*;2*;"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[3*;2*;]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/ , +8885  8619.54+1 +6512.5367,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[/ , +8885  8619.54+1 +6512.5367,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/,  81 , .+,"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[/,  81 , .+,]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".2d+9;-47.2 "
    read(recs(1:1), *, iostat=ios) tr(1), td(1), ti(1)
    call read_done("*", "[.2d+9;-47.2 ]", "RDI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-9;/,"
    read(recs(1:1), *, iostat=ios) tr(1), tr(2), td(1)
    call read_done("*", "[-9;/,]", "RRD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+1d+21,-3352.261+11"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[+1d+21,-3352.261+11]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".4  2*+68 ,  , "
    read(recs(1:1), *, iostat=ios) ti(1), td(1), tr(1)
    call read_done("*", "[.4  2*+68 ,  , ]", "IDR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-3055.0,9 "
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[-3055.0,9 ]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*.4431e-20 , 306d-6 , -.257D-10  "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1*.4431e-20 , 306d-6 , -.257D-10  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-0632.8d22,76E30;"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[-0632.8d22,76E30;]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "4413E35;1*+08.660;/ +1.2638"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[4413E35;1*+08.660;/ +1.2638]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/ , 62.756e34  +18.0024,"
    read(recs(1:1), *, iostat=ios) td(1), ti(1)
    call read_done("*", "[/ , 62.756e34  +18.0024,]", "DI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*06.,+ , 3*2572"
    read(recs(1:1), *, iostat=ios) ti(1), td(1), ti(2)
    call read_done("*", "[2*06.,+ , 3*2572]", "IDI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1.14,"
    read(recs(1:1), *, iostat=ios) ti(1), tr(1)
    call read_done("*", "[1.14,]", "IR", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-E+9,2*;"
    read(recs(1:1), *, iostat=ios) ti(1), tr(1), ti(2)
    call read_done("*", "[-E+9,2*;]", "IRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "7D-37,,"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[7D-37,,]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1*438  "
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[1*438  ]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "56,+.4768+2 ,"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[56,+.4768+2 ,]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "3.,9778,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[3.,9778,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "/  3*,+.48e-5"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[/  3*,+.48e-5]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "1* , -571,1* , "
    read(recs(1:1), *, iostat=ios) td(1), ti(1)
    call read_done("*", "[1* , -571,1* , ]", "DI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-447d+2 3*-1.25d-32"
    read(recs(1:1), *, iostat=ios) td(1), td(2)
    call read_done("*", "[-447d+2 3*-1.25d-32]", "DD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-48.201  1717.5286D23 ,"
    read(recs(1:1), *, iostat=ios) tr(1)
    call read_done("*", "[-48.201  1717.5286D23 ,]", "R", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "2*76 , 3.5   , +0504;"
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[2*76 , 3.5   , +0504;]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1), td(1)
    call read_done("*", "[]", "ID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "-5982.8E+19,3*-32 ,"
    read(recs(1:1), *, iostat=ios) td(1), ti(1), ti(2)
    call read_done("*", "[-5982.8E+19,3*-32 ,]", "DII", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".7E-17"
    read(recs(1:1), *, iostat=ios) ti(1), ti(2)
    call read_done("*", "[.7E-17]", "II", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) td(1)
    call read_done("*", "[]", "D", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) ti(1), tr(1), ti(2)
    call read_done("*", "[]", "IRI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "8175.634-9 ,"
    read(recs(1:1), *, iostat=ios) ti(1), td(1)
    call read_done("*", "[8175.634-9 ,]", "ID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), td(1)
    call read_done("*", "[]", "RD", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ".5-12;+4366.643,848.6670"
    read(recs(1:1), *, iostat=ios) td(1), ti(1), td(2)
    call read_done("*", "[.5-12;+4366.643,848.6670]", "DID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = " 3*-3820.17  /;"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[ 3*-3820.17  /;]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = ""
    read(recs(1:1), *, iostat=ios) tr(1), ti(1), td(1)
    call read_done("*", "[]", "RID", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+  .d30,265;"
    read(recs(1:1), *, iostat=ios) td(1), ti(1)
    call read_done("*", "[+  .d30,265;]", "DI", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "34.0653,"
    read(recs(1:1), *, iostat=ios) ti(1)
    call read_done("*", "[34.0653,]", "I", ios, ti, tr, td, ta, tl)
    ti = -999; tr = -999.0_sp; td = -999.0_dp; ta = "????????"; tl = .false.
    recs = " "
    recs(1) = "+212;0393d11  "
    read(recs(1:1), *, iostat=ios) td(1), tr(1)
    call read_done("*", "[+212;0393d11  ]", "DR", ios, ti, tr, td, ta, tl)
  end subroutine
  subroutine read_done(f, recdesc, sig, ios, ti, tr, td, ta, tl)
    character(*), intent(in) :: f, recdesc, sig
    integer, intent(in) :: ios, ti(4)
    real(sp), intent(in) :: tr(4)
    real(dp), intent(in) :: td(4)
    character(len=8), intent(in) :: ta(4)
    logical, intent(in) :: tl(4)
    character(len=400) :: vals
    character(len=40) :: one
    integer :: k, c(5), p
    vals = ''
    c = 0
    do k = 1, len(sig)
      p = index('IRDAL', sig(k:k))
      c(p) = c(p) + 1
      select case (p)
      case (1); write(one, '(i0)') ti(c(p))
      case (2); write(one, '(z8.8)') transfer(tr(c(p)), 0_int32)
      case (3); write(one, '(z16.16)') transfer(td(c(p)), 0_int64)
      case (4); one = '[' // ta(c(p)) // ']'
      case (5); write(one, '(l1)') tl(c(p))
      end select
      if (k > 1) vals = trim(vals) // ';'
      vals = trim(vals) // trim(one)
    end do
    write(*, '(a,"|",a,"|",a,"|",a,"|",i0,"|",a)') 'read', f, recdesc, sig, ios, trim(vals)
  end subroutine
end program gen_cases
