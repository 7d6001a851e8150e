#include "rsa/extended_gcd.h"

namespace rsademo::rsa {

GcdResult extendedGcd(mpz_class a, mpz_class b) {
    mpz_class x = 0, lastX = 1, y = 1, lastY = 0;
    mpz_class quotient, remainder, next;
    while (b != 0) {
        mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        // Each step moves the pairs on by one, (a, b) to (b, remainder) and
        // the coefficients alike. Swaps pass the numbers on without copying
        // them; what they leave in remainder and next is overwritten before
        // it is read again.
        a.swap(b);
        b.swap(remainder);
        next = lastX - quotient * x;
        lastX.swap(x);
        x.swap(next);
        next = lastY - quotient * y;
        lastY.swap(y);
        y.swap(next);
    }
    return {lastX, lastY, a};
}

}  // namespace rsademo::rsa
