#include "rsa/trace_power.h"

namespace rsademo::rsa {

PowerTrace tracePower(const mpz_class& base, const mpz_class& exponent, const mpz_class& modulus) {
    PowerTrace trace;
    mpz_mod(trace.base.get_mpz_t(), base.get_mpz_t(), modulus.get_mpz_t());
    mpz_class value = 1;
    mpz_mod(value.get_mpz_t(), value.get_mpz_t(), modulus.get_mpz_t());
    const std::size_t bits = exponent > 0 ? mpz_sizeinbase(exponent.get_mpz_t(), 2) : 0;
    trace.rows.reserve(bits);
    for (std::size_t k = bits; k-- > 0;) {
        PowerRow row;
        row.bit = k;
        row.set = mpz_tstbit(exponent.get_mpz_t(), k) != 0;
        row.squared = value * value;
        mpz_mod(row.squared.get_mpz_t(), row.squared.get_mpz_t(), modulus.get_mpz_t());
        row.value = row.squared;
        if (row.set) {
            row.value *= trace.base;
            mpz_mod(row.value.get_mpz_t(), row.value.get_mpz_t(), modulus.get_mpz_t());
        }
        value = row.value;
        trace.rows.push_back(std::move(row));
    }
    trace.result = value;
    return trace;
}

}  // namespace rsademo::rsa
