#include "rsa/trace_euclid.h"

#include <utility>

namespace rsademo::rsa {

EuclidTrace traceExtendedGcd(const mpz_class& a0, const mpz_class& b0) {
    EuclidTrace trace;
    trace.a = a0;
    trace.b = b0;
    trace.rows.push_back({0, a0, 1, 0});
    trace.rows.push_back({0, b0, 0, 1});
    mpz_class a = a0, b = b0;
    mpz_class x = 0, lastX = 1, y = 1, lastY = 0;
    mpz_class quotient, remainder;
    while (b != 0) {
        mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        a = std::move(b);
        b = remainder;
        mpz_class nextX = lastX - quotient * x;
        lastX = std::move(x);
        x = std::move(nextX);
        mpz_class nextY = lastY - quotient * y;
        lastY = std::move(y);
        y = std::move(nextY);
        trace.rows.push_back({quotient, remainder, x, y});
    }
    trace.result = {lastX, lastY, a};
    return trace;
}

InverseTrace traceInverse(const mpz_class& a, const mpz_class& modulus) {
    InverseTrace trace;
    trace.euclid = traceExtendedGcd(a, modulus);
    mpz_tdiv_r(trace.reduced.get_mpz_t(), trace.euclid.result.x.get_mpz_t(), modulus.get_mpz_t());
    trace.corrected = trace.reduced < 0;
    trace.inverse = trace.corrected ? mpz_class(trace.reduced + modulus) : trace.reduced;
    mpz_class product = a * trace.inverse;
    mpz_mod(trace.check.get_mpz_t(), product.get_mpz_t(), modulus.get_mpz_t());
    return trace;
}

}  // namespace rsademo::rsa
