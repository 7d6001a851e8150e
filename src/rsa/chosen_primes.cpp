#include "rsa/chosen_primes.h"

#include <utility>

#include "rsa/extended_gcd.h"
#include "rsa/modular_inverse.h"
#include "rsa/prime_test.h"
#include "rsa/public_key.h"

namespace rsademo::rsa {

namespace {

bool coprime(const mpz_class& a, const mpz_class& b) { return extendedGcd(a, b).g == 1; }

// Too long is tested on the length alone, before the prime test, whose time
// grows with the cube of the length.
bool tooLong(const mpz_class& x) { return x > 0 && mpz_sizeinbase(x.get_mpz_t(), 2) > kMaxKeyBits; }

ChosenKeyFault primeFault(const mpz_class& x, ChosenKeyFault tooLongFault, ChosenKeyFault notPrime,
                          ChosenKeyFault isTwo) {
    if (tooLong(x)) return tooLongFault;
    if (x < 2 || !isProbablePrime(x)) return notPrime;
    if (x == 2) return isTwo;
    return ChosenKeyFault::none;
}

}  // namespace

ExponentChoice defaultExponent(const mpz_class& phi) {
    mpz_class e("65537", 10);
    while (e < phi && !coprime(e, phi)) e += 2;
    if (e < phi) return {mpz_class("65537", 10), e};
    // phi - 1 is odd and coprime to phi, so this ends below phi.
    e = 3;
    while (!coprime(e, phi)) e += 2;
    return {3, e};
}

ChosenKeyFault checkExponent(const mpz_class& e, const mpz_class& phi) {
    if (e <= 1) return ChosenKeyFault::exponentTooSmall;
    if (mpz_even_p(e.get_mpz_t())) return ChosenKeyFault::exponentEven;
    if (e >= phi) return ChosenKeyFault::exponentTooLarge;
    if (!coprime(e, phi)) return ChosenKeyFault::exponentNotCoprime;
    return ChosenKeyFault::none;
}

ChosenKey keyFromPrimes(const mpz_class& first, const mpz_class& second, const std::optional<mpz_class>& e) {
    ChosenKey result;
    result.fault =
        primeFault(first, ChosenKeyFault::firstTooLong, ChosenKeyFault::firstNotPrime, ChosenKeyFault::firstIsTwo);
    if (result.fault == ChosenKeyFault::none)
        result.fault = primeFault(second, ChosenKeyFault::secondTooLong, ChosenKeyFault::secondNotPrime,
                                  ChosenKeyFault::secondIsTwo);
    if (result.fault == ChosenKeyFault::none && first == second) result.fault = ChosenKeyFault::equalPrimes;
    if (result.fault != ChosenKeyFault::none) return result;

    mpz_class p = first, q = second;
    if (p > q) std::swap(p, q);
    const mpz_class n = p * q;
    if (mpz_sizeinbase(n.get_mpz_t(), 2) > kMaxKeyBits) {
        result.fault = ChosenKeyFault::modulusTooLong;
        return result;
    }
    const mpz_class phi = (p - 1) * (q - 1);
    mpz_class exponent;
    if (e) {
        result.fault = checkExponent(*e, phi);
        if (result.fault != ChosenKeyFault::none) return result;
        result.exponentStart = exponent = *e;
    } else {
        ExponentChoice choice = defaultExponent(phi);
        result.exponentStart = choice.start;
        exponent = choice.e;
    }
    result.key.emplace(exponent, n, inverseModulo(exponent, phi), p, q, inverseModulo(p, q));
    return result;
}

}  // namespace rsademo::rsa
