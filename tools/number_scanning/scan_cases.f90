! Reads texts (one per line: the text in hexadecimal, two digits a byte) and writes, for each, what the
! GETNUM and Scan_Numbers_Sigma algorithms give for it in single precision, one line, '|' separated:
!   hex|g|count|flag|message|6 real bits|6 integers|s|count|flag|message|3 value bits|3 sigma bits|w|...
! where w repeats the Scan_Numbers_Sigma fields for arrays of one element. Fed by gen_number_cases.py.
module scanning
  use, intrinsic :: iso_fortran_env, only: int32, int64
  implicit none
  integer, parameter :: sp = kind(1.0), dp = kind(1.0d0)
  logical :: err_flag = .false.
  character(len=150) :: err_text = ' '
contains
  subroutine set_error(text)
    character(*), intent(in) :: text
    err_flag = .true.
    err_text = text
  end subroutine

  real(sp) function pow10f(p)
    integer, intent(in) :: p
    real(dp) :: x
    x = real(max(-400, min(400, p)), dp)
    pow10f = real(10.0_dp ** x, sp)
  end function

  ! The next blank-separated word of line(pos:n): first and last index, 0 when there is none.
  subroutine next_word(line, n, pos, first, last)
    character(*), intent(in) :: line
    integer, intent(in) :: n
    integer, intent(inout) :: pos
    integer, intent(out) :: first, last
    first = 0
    last = 0
    do while (pos <= n)
      if (line(pos:pos) /= ' ') exit
      pos = pos + 1
    end do
    if (pos > n) return
    first = pos
    do while (pos <= n)
      if (line(pos:pos) == ' ') exit
      pos = pos + 1
    end do
    last = pos - 1
  end subroutine

  ! 0 read, 1 not a number, 2 digit limits.
  integer function getnum_word(w, real_value, int_value)
    character(*), intent(in) :: w
    real(sp), intent(out) :: real_value
    integer(int32), intent(out) :: int_value
    integer :: i, n, start, kpos, mlen, dot, p, d, e, k
    logical :: negative, eneg
    real(sp) :: value, scale
    integer(int64) :: ivalue
    character :: c
    n = len(w)
    real_value = 0.0_sp
    int_value = 0
    do i = 1, n
      c = w(i:i)
      if (c == 'E') cycle
      if (c == '+' .and. i > 1) then
        if (w(i-1:i-1) == 'E') cycle
      end if
      if (index('0123456789.-', c) == 0) then
        getnum_word = 1
        return
      end if
    end do
    negative = w(1:1) == '-'
    start = 1
    if (negative) start = 2
    kpos = index(w, 'E')
    mlen = n
    if (kpos > 0) mlen = kpos - 1
    dot = index(w(1:mlen), '.')
    if (dot > 0) then
      p = dot - start - 1
    else
      p = mlen - start
    end if
    value = 0.0_sp
    ivalue = 0
    do i = start, mlen
      c = w(i:i)
      if (c == '.') then
        if (i /= dot) then
          getnum_word = 1 ! a second point: no number has two
          return
        end if
        cycle
      end if
      if (c < '0' .or. c > '9') then
        getnum_word = 2
        return
      end if
      d = ichar(c) - ichar('0')
      value = value + real(d, sp) * pow10f(p)
      if (p >= 0) ivalue = min(ivalue * 10_int64 + int(d, int64), ishft(1_int64, 40))
      p = p - 1
    end do
    e = 0
    eneg = .false.
    if (kpos > 0) then
      k = kpos + 1
      if (k <= n) then
        if (w(k:k) == '-' .or. w(k:k) == '+') then
          eneg = w(k:k) == '-'
          k = k + 1
        end if
      end if
      do while (k <= n)
        if (w(k:k) < '0' .or. w(k:k) > '9') then
          getnum_word = 2
          return
        end if
        e = min(e * 10 + (ichar(w(k:k)) - ichar('0')), 100000)
        k = k + 1
      end do
    end if
    int_value = int(min(ivalue, int(huge(1_int32), int64)), int32)
    if (negative) then
      int_value = -int_value
      value = -value
    end if
    scale = real(10.0_dp ** real(min(e, 400), dp), sp)
    if (eneg) then
      real_value = value / scale
    else
      real_value = value * scale
    end if
    getnum_word = 0
  end function

  subroutine getnum(line, vet, ivet, iv)
    character(*), intent(in) :: line
    real(sp), intent(out) :: vet(:)
    integer(int32), intent(out) :: ivet(:)
    integer, intent(out) :: iv
    character(len=len(line)) :: upper
    integer :: i, pos, first, last, status, capacity
    real(sp) :: r
    integer(int32) :: k
    err_flag = .false.
    err_text = ' '
    iv = 0
    vet = 0.0_sp
    ivet = 0
    capacity = min(size(vet), size(ivet))
    upper = line
    do i = 1, len(upper)
      if (upper(i:i) >= 'a' .and. upper(i:i) <= 'z') upper(i:i) = achar(iachar(upper(i:i)) - 32)
    end do
    pos = 1
    do
      call next_word(upper, len(upper), pos, first, last)
      if (first == 0) exit
      status = getnum_word(upper(first:last), r, k)
      if (status == 1) then
        call set_error('The variable cannot be computed as a number in GETNUM ')
        return
      else if (status == 2) then
        call set_error('Limits of digit variable exceeded in GETNUM')
        return
      end if
      if (iv >= capacity) then
        call set_error('Dimension of arrays exceeded in GETNUM')
        return
      end if
      vet(iv + 1) = r
      ivet(iv + 1) = k
      iv = iv + 1
    end do
  end subroutine

  logical function one_number(piece, out)
    character(*), intent(in) :: piece
    real(sp), intent(out) :: out
    real(sp) :: v(2)
    integer(int32) :: iv(2)
    integer :: n
    call getnum(piece, v, iv, n)
    out = v(1)
    one_number = n == 1 .and. .not. err_flag
  end function

  subroutine scan_numbers_sigma(line, value, sigma, ic)
    character(*), intent(in) :: line
    real(sp), intent(out) :: value(:), sigma(:)
    integer, intent(out) :: ic
    integer :: cut, n, pos, first, last, a, b, p, capacity
    real(sp) :: v, s
    value = 0.0_sp
    sigma = 0.0_sp
    ic = 0
    err_flag = .false.
    err_text = ' '
    if (len_trim(line) == 0) then
      call set_error('Blank line')
      return
    end if
    cut = index(line, '!')
    if (cut == 0) cut = index(line, '#')
    n = len(line)
    if (cut > 0) n = cut - 1
    capacity = min(size(value), size(sigma))
    pos = 1
    do
      call next_word(line, n, pos, first, last)
      if (first == 0) exit
      a = index(line(first:last), '(')
      b = index(line(first:last), ')')
      if ((a > 0 .neqv. b > 0) .or. (a > 0 .and. b < a)) then
        call set_error('Wrong format using Standard values')
        return
      end if
      if (ic >= capacity) then
        call set_error('Dimension of arrays exceeded in Scan_Numbers_Sigma')
        return
      end if
      if (a > 0) then
        if (.not. one_number(line(first:first + a - 2), v)) then
          call set_error('Bad format')
          return
        end if
      else
        if (.not. one_number(line(first:last), v)) then
          call set_error('Bad format')
          return
        end if
      end if
      value(ic + 1) = v
      ic = ic + 1
      if (a == 0) cycle
      if (.not. one_number(line(first + a:first + b - 2), s)) then
        call set_error('Bad format')
        return
      end if
      p = index(line(first:first + a - 2), '.')
      if (p > 0) s = s / pow10f(a - p - 1)
      sigma(ic) = s
    end do
  end subroutine
end module

program scan_cases
  use scanning
  implicit none
  character(len=20000) :: hex
  character(len=10000) :: text
  integer :: ios, n, i, byte, count
  real(sp) :: vet(6), val(3), sig(3), val1(1), sig1(1)
  integer(int32) :: ivet(6)
  do
    read(*, '(a)', iostat=ios) hex
    if (ios /= 0) exit
    n = len_trim(hex) / 2
    do i = 1, n
      read(hex(2*i-1:2*i), '(z2)') byte
      text(i:i) = achar(byte)
    end do
    vet = 7.0_sp
    ivet = 7
    call getnum(text(1:n), vet, ivet, count)
    write(*, '(a,"|g|",i0,"|",l1,"|",a,"|",5(z0," "),z0,"|",5(i0," "),i0)', advance='no') &
      hex(1:2*n), count, err_flag, trim(err_text), vet, ivet
    val = 7.0_sp
    sig = 7.0_sp
    call scan_numbers_sigma(text(1:n), val, sig, count)
    write(*, '("|s|",i0,"|",l1,"|",a,"|",5(z0," "),z0)', advance='no') count, err_flag, trim(err_text), val, sig
    val1 = 7.0_sp
    sig1 = 7.0_sp
    call scan_numbers_sigma(text(1:n), val1, sig1, count)
    write(*, '("|w|",i0,"|",l1,"|",a,"|",z0," ",z0)') count, err_flag, trim(err_text), val1, sig1
  end do
end program
