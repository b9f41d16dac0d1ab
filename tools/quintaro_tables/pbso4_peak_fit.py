#!/usr/bin/python3
# Reference fit of the PbSO4 peak at 20.78 degrees (plot/fit/tests/data/pbso4_20deg.xy) with
# scipy.optimize.least_squares on the constant-wavelength model with a symmetric pseudo-Voigt: Ka1 + Ka2
# (ratio 0.5), H = sqrt(W), eta = Eta0, a linear background between 20.1 and 21.5, variances = counts.
# Its chi2, values and standard deviations are the expected figures of cw_fit_test.cpp (run from the
# repository root).
import numpy as np
from scipy.optimize import least_squares
d=np.loadtxt('plot/fit/tests/data/pbso4_20deg.xy')
x=d[:,0]; y=d[:,1]
m=(x>20.1+1e-6)&(x<21.5-1e-6); x=x[m]; y=y[m]
sig=np.sqrt(np.maximum(y,1))
l1,l2=1.5405,1.5443; R=0.5; rat=l2/l1
def pv(x,p,H,eta):
    dx=x-p
    L=(2/(np.pi*H))/(1+4*dx*dx/(H*H))
    G=(2*np.sqrt(np.log(2)/np.pi)/H)*np.exp(-4*np.log(2)*dx*dx/(H*H))
    G=np.where(np.abs(dx)>6*H,0,G)
    v=eta*L+(1-eta)*G
    return np.where(np.abs(2*dx)/H<80,v,0)
def model(q):
    b1,b2,pos,I,W,eta0=q
    bg=b1+(x-20.1)/(21.5-20.1)*(b2-b1)
    H=np.sqrt(W)
    th=0.5*pos/57.29578
    p2=114.59156*np.arcsin(rat*np.sin(th))
    i1=I/(1+R)
    return bg+i1*pv(x,pos,H,max(eta0,1e-6))+i1*R*pv(x,p2,H,eta0)
def res(q): return (y-model(q))/sig
q0=[130,170,20.78,2000,0.005,0.5]
r=least_squares(res,q0,method='lm',xtol=1e-12,ftol=1e-12)
J=r.jac; n=len(q0); mm=len(x)
chi2=np.sum(r.fun**2)/(mm-n)
cov=np.linalg.inv(J.T@J)*chi2
print('chi2',repr(chi2)); print('params',list(r.x)); print('sd',list(np.sqrt(np.diag(cov))))
print('npts',mm)
