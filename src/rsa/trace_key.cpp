#include "rsa/trace_key.h"

#include "rsa/extended_gcd.h"
#include "rsa/prime_sieve.h"

namespace rsademo::rsa {

CandidateCount countCandidates(const mpz_class& start, const mpz_class& prime) {
    CandidateCount count;
    if (prime < start) return count;
    const mpz_class steps = (prime - start) / 2;
    count.sieved = steps.get_ui() + 1;
    SurvivorSieve sieve(start);
    for (;;) {
        const std::uint64_t offset = sieve.next();
        if (offset > count.sieved - 1) break;
        ++count.tested;
        if (offset == count.sieved - 1) break;
    }
    return count;
}

KeySteps traceKeySteps(const mpz_class& p, const mpz_class& q, const mpz_class& firstExponent) {
    KeySteps steps;
    steps.p = p;
    steps.q = q;
    steps.n = p * q;
    steps.modulusBits = mpz_sizeinbase(steps.n.get_mpz_t(), 2);
    steps.phi = (p - 1) * (q - 1);
    mpz_class e = firstExponent;
    for (;;) {
        mpz_class g = extendedGcd(e, steps.phi).g;
        steps.exponentTries.push_back({e, g});
        if (g == 1) break;
        e += 2;
    }
    steps.e = e;
    steps.d = traceInverse(e, steps.phi);
    steps.k = (e * steps.d.inverse - 1) / steps.phi;
    steps.u = traceInverse(p, q);
    mpz_tdiv_r(steps.dp.get_mpz_t(), steps.d.inverse.get_mpz_t(), mpz_class(p - 1).get_mpz_t());
    mpz_tdiv_r(steps.dq.get_mpz_t(), steps.d.inverse.get_mpz_t(), mpz_class(q - 1).get_mpz_t());
    return steps;
}

}  // namespace rsademo::rsa
