! Writes the two atom-block fixtures of refine/controlfile/tests/data with gfortran's own edit
! descriptors, so the expected text of the engine's writer does not come from the engine itself.
! Build and run: gfortran atom_lines.f90 -o atom_lines && ./atom_lines  (writes both files here).
program atom_lines
  implicit none
  character(len=*), parameter :: fa = '(a,1x,a,2x,4f9.5,f10.5,3i4,i5,2x,a/13x,4f9.2,f10.2)'
  character(len=*), parameter :: head = &
       '!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes'
  character(len=*), parameter :: bhead = &
       '!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes'
  character(len=6) :: lab
  character(len=4) :: typ
  real :: b

  ! PbSO4 (P n m a) as refined from the Wyckoff model: Uiso 0.010 gives Biso 8 pi^2 U; occupancies are
  ! site multiplicity over the general one (4/8, and 8/8 for O3). O1 carries betas.
  b = 0.78957
  open(10, file='pbso4_atoms.pcr', status='replace')
  write(10, '(a)') head
  write(10, '(a)') bhead
  lab = 'Pb'; typ = 'PB'
  write(10, fa) lab, typ, 0.18820, 0.25, 0.16700, b, 0.5, 0, 0, 0, 0, '#  CONN Pb O 3.0', &
       21., 0., 31., 41., 0.
  lab = 'S'; typ = 'S'
  write(10, fa) lab, typ, 0.06300, 0.25, 0.68600, b, 0.5, 0, 0, 0, 0, '', 51., 0., 61., 71., 0.
  lab = 'O1'; typ = 'O'
  write(10, fa) lab, typ, -0.09500, 0.25, 0.60000, b, 0.5, 0, 0, 2, 0, '', 81., 0., 91., 0., 0.
  write(10, '(4x,5f9.5,f10.5,a)') 0.00310, 0.00510, 0.00420, 0.0, 0.00021, 0.0, ''
  write(10, '(4x,5f9.2,f10.2)') 101., 111., 121., 0., 131., 0.
  lab = 'O2'; typ = 'O'
  write(10, fa) lab, typ, 0.18100, 0.25, 0.54300, b, 0.5, 0, 0, 0, 0, '', 141., 0., 151., 0., 0.
  lab = 'O3'; typ = 'O'
  write(10, fa) lab, typ, 0.08500, 0.02600, 0.80600, b, 1.0, 0, 0, 0, 0, '', 161., 171., 181., 0., 0.
  close(10)

  ! Scattering objects and form-factor lines: a ylmp object after N_t 4, a klj object of twelve
  ! pairs on one line with betas after it (N_t 5), a negative N_t (form factors, no betas), N_t 3.
  open(11, file='sash_atoms.pcr', status='replace')
  write(11, '(a)') head
  write(11, '(a)') bhead
  lab = 'Ob1'; typ = 'SASH'
  write(11, fa) lab, typ, 0.1, 0.2, 0.3, 0.5, 1.0, 1, 4, 4, 1, '', 0., 0., 0., 0., 0.
  write(11, '(a)') '! Form-factor refinable parameters'
  write(11, '(7f10.4)') 1.5, 0.25, -0.125, 0., 0., 0., 0.
  write(11, '(7f10.2)') 0., 191., 0., 0., 0., 0., 0.
  write(11, '(7f10.4)') 0., 0., 0., 0., 0., 0., 2.
  write(11, '(7f10.2)') 0., 0., 0., 0., 0., 0., -201.
  write(11, '(a,i3,9f8.4)') 'ylmp', 3, 1., 0., 0., 0., 1., 0., 0., 0., 1.
  write(11, '(12(1x,3i3))') 2, 0, 1, 2, 2, -1, 4, 4, 1
  lab = 'Ob2'; typ = 'SASH'
  write(11, fa) lab, typ, 0.5, 0.5, 0.0, 1.25, 0.5, 0, 0, 5, 2, '# cubic object', 0., 0., 0., 211., 0.
  write(11, '(a)') '! Form-factor refinable parameters'
  write(11, '(7f10.4)') 0.75, 0., 0., 0., 0., 0., 0.
  write(11, '(7f10.2)') 0., 0., 0., 0., 0., 0., 0.
  write(11, '(7f10.4)') 0., 0., 0., 0., 0., 0., 0.
  write(11, '(7f10.2)') 0., 0., 0., 0., 0., 0., 0.
  write(11, '(a,i3,9f8.4)') 'klj ', 12, 0.5, 0., 0., 0., 0.5, 0., 0., 0., 0.5
  write(11, '(12(2x,2i3))') 0, 1, 4, 1, 6, 1, 6, 2, 8, 1, 8, 2, 10, 1, 10, 2, 10, 3, 12, 1, 12, 2, 12, 3
  write(11, '(4x,5f9.5,f10.5,a)') 0.001, 0.002, 0.003, 0.0001, 0., 0., ' <- Betas 11,22,33,12,13,21'
  write(11, '(4x,5f9.2,f10.2)') 221., 231., 241., 0., 0., 0.
  lab = 'Fe1'; typ = 'FE3+'
  write(11, fa) lab, typ, 0.0, 0.0, 0.0, 0.3, 0.25, 0, 0, -4, 0, '# CONN Fe O 2.1', 0., 0., 0., 0., 0.
  write(11, '(a)') '! Form-factor refinable parameters'
  write(11, '(7f10.4)') 11.0764, 4.3611, 7.3749, 0.3057, 3.0946, 11.2299, 1.2364
  write(11, '(7f10.2)') 0., 0., 0., 0., 0., 0., 0.
  write(11, '(7f10.4)') 0., 0., 0., 0., 0., 0., 0.
  write(11, '(7f10.2)') 0., 0., 0., 0., 0., 0., 0.
  lab = 'C1'; typ = 'C'
  write(11, fa) lab, typ, 0.3333, 0.6667, 0.25, -0.5, 1.0, 2, 1, 3, 0, '', 0., 0., 0., 0., 0.
  close(11)
end program atom_lines
