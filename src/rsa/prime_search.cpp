#include "rsa/prime_search.h"

#include "rsa/prime_test.h"

namespace rsademo::rsa {

void searchPrimePlainForTesting(mpz_class& candidate) {
    while (!isProbablePrime(candidate)) candidate += 2;
}

void searchPrimeSieved(mpz_class& candidate) {
    SurvivorSieve sieve(candidate);
    for (;;) {
        mpz_class trial = atOffset(candidate, sieve.next());
        if (isProbablePrime(trial)) {
            candidate = trial;
            return;
        }
    }
}

}  // namespace rsademo::rsa
