      REAL FUNCTION SPMPAR(I)
      INTEGER I
C     Single-precision machine parameters of IEEE arithmetic, in place of
C     the shipped IBM 360 constants: precision, smallest and largest magnitude.
      REAL RMACH(3)
      DATA RMACH(1) / 1.1920929E-07 /
      DATA RMACH(2) / 1.1754944E-38 /
      DATA RMACH(3) / 3.4028235E+38 /
      SPMPAR = RMACH(I)
      RETURN
      END
