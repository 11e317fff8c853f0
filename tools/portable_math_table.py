#!/usr/bin/env python3
"""Prints the correctly rounded float results of the portable maths' table test.

Each row is an input (float bit patterns) and the float nearest the true value, computed with
mpmath at 200 bits and rounded once to single precision: an answer that owes nothing to any C
library or to the code under test. Paste the output into tests/platform/core/PortableMathBitsTest.cpp.
Needs python3-mpmath.
"""
import struct

from mpmath import mp, mpf

mp.prec = 200


def f32(x):
    """The float nearest x (a Python float or str), as a float, exactly."""
    return struct.unpack('<f', struct.pack('<f', float(x)))[0]


def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def from_bits(u):
    return struct.unpack('<f', struct.pack('<I', u))[0]


def nearest_float(v):
    """The float nearest the mpf v (normal results only), found among the neighbours of a guess."""
    guess = bits(f32(float(v)))
    best = None
    for u in (guess - 1, guess, guess + 1):
        c = from_bits(u)
        d = abs(mpf(c) - v)
        if best is None or d < best[0] or (d == best[0] and (u & 1) == 0):
            best = (d, u)
    assert abs(v) > mpf(2) ** -126, 'subnormal results are not rounded by this script'
    return best[1]


unary = {
    'Sin': (mp.sin, [0.5, 1, 2, 3, -0.7853982, 1.5707964, 3.1415927, 10, -100, 12345.678, 1e6, 1e20, 3.4e38, 1e-20]),
    'Cos': (mp.cos, [0.5, 1, 2, 3, -0.7853982, 1.5707964, 3.1415927, 10, -100, 12345.678, 1e6, 1e20, 3.4e38, 1e-20]),
    'Tan': (mp.tan, [0.5, 1, -2, 3, 0.7853982, 1.5707964, 3.1415927, 10, 100, 12345.678, 1e6, 1e20, 3.4e38]),
    'Asin': (mp.asin, [0.1, 0.5, -0.5, 0.7071068, 0.99, -0.999, 0.99999994, 1e-8, -1e-30]),
    'Acos': (mp.acos, [0.1, 0.5, -0.5, 0.7071068, 0.99, -0.999, 0.99999994, -0.99999994, 1e-8]),
    'Atan': (mp.atan, [0.1, 0.5, 1, 2, -3, 10, 1e5, 1e30, -1e-30, 0.0625, 0.9375]),
    'Exp': (mp.exp, [-87, -10, -1, -0.1, 1e-9, 0.5, 1, 2.5, 10, 50, 88.5]),
    'Log': (mp.log, [1e-40, 0.001, 0.5, 0.9, 0.99999994, 1.0000001, 1.1, 2, 10, 1e10, 3.4e38]),
    'Log10': (mp.log10, [1e-40, 0.001, 0.5, 2, 10, 12345, 3.4e38]),
}
binary = {
    'Atan2': (mp.atan2, [(1, 1), (1, -1), (-1, -1), (0.3, 2), (2, 0.3), (-1e-3, -5), (1e20, 1e-20), (-3e-30, 7),
                         (0.70710677, 0.70710677), (5, -1e-6)]),
    'Pow': (mp.power, [(10, -2.5), (10, 0.35), (2, 10), (0.5, 3.3), (-2, 3), (-2, -3), (7.5, 1.7), (1.0001, 10000),
                       (3, -20), (0.9, 100)]),
}

for name, (fn, xs) in unary.items():
    print('      // %s' % name)
    for x in xs:
        x = f32(x)
        print('      {"%s", 0x%08xu, 0, 0x%08xu},  // %r' % (name, bits(x), nearest_float(fn(mpf(x))), x))
for name, (fn, pairs) in binary.items():
    print('      // %s' % name)
    for a, b in pairs:
        a, b = f32(a), f32(b)
        print('      {"%s", 0x%08xu, 0x%08xu, 0x%08xu},  // (%r, %r)' % (name, bits(a), bits(b),
                                                                     nearest_float(fn(mpf(a), mpf(b))), a, b))
