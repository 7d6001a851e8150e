#include "rsa/extended_gcd.h"

#include <utility>

namespace rsademo::rsa {

GcdResult extendedGcd(mpz_class a, mpz_class b) {
    mpz_class x = 0, lastX = 1, y = 1, lastY = 0;
    mpz_class quotient, remainder;
    while (b != 0) {
        mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        a = std::move(b);
        b = std::move(remainder);
        mpz_class nextX = lastX - quotient * x;
        lastX = std::move(x);
        x = std::move(nextX);
        mpz_class nextY = lastY - quotient * y;
        lastY = std::move(y);
        y = std::move(nextY);
    }
    return {lastX, lastY, a};
}

}  // namespace rsademo::rsa
