#pragma once

#include <optional>

#include <gmpxx.h>

#include "rsa/private_key.h"

namespace rsademo::rsa {

// What is wrong with the numbers a student chose for a key pair.
enum class ChosenKeyFault {
    none,
    firstTooLong,  // the first prime has more bits than any key of this program
    secondTooLong,
    firstNotPrime,  // not a prime by the test key generation uses (numbers below 2 included)
    secondNotPrime,
    firstIsTwo,  // 2 is prime, but an even n hides nothing and no key file takes it
    secondIsTwo,
    equalPrimes,
    modulusTooLong,    // n longer than the longest key this program reads
    exponentTooSmall,  // e of 1 or less
    exponentEven,
    exponentTooLarge,    // e not below phi
    exponentNotCoprime,  // gcd(e, phi) is not 1
};

// The exponent a key from chosen primes gets when none is given, and where
// its search began: 65537 and its steps of 2, as key generation takes them,
// as long as they stay below phi; otherwise the smallest odd e >= 3 coprime
// to phi. phi must be even and at least 4.
struct ExponentChoice {
    mpz_class start;
    mpz_class e;
};
ExponentChoice defaultExponent(const mpz_class& phi);

// Tests a given e against phi, in the order of the faults above.
ChosenKeyFault checkExponent(const mpz_class& e, const mpz_class& phi);

struct ChosenKey {
    ChosenKeyFault fault = ChosenKeyFault::none;
    // Where the search for e began (e itself when it was given).
    mpz_class exponentStart;
    std::optional<PrivateKey> key;  // set when fault is none
};

// The key pair of two chosen primes in either order: the smaller becomes p,
// n = p*q, e as given or by defaultExponent, d and u by inverseModulo as key
// generation computes them, so that the key is the one key generation would
// give for these primes.
ChosenKey keyFromPrimes(const mpz_class& first, const mpz_class& second, const std::optional<mpz_class>& e);

}  // namespace rsademo::rsa
