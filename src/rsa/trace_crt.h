#pragma once

#include <gmpxx.h>

#include "rsa/private_key.h"

namespace rsademo::rsa {

// PrivateKey::decrypt step by step (Garner's recombination):
// m1 = c^dp mod p, m2 = c^dq mod q, h = u*((m2 - m1) mod q) mod q,
// m = m1 + h*p, and the check m^e mod n, which gives c back for a key whose
// numbers belong together.
struct CrtSteps {
    mpz_class m1;
    mpz_class m2;
    mpz_class difference;  // m2 - m1, as it comes
    mpz_class reduced;     // the difference mod q (q added when it was negative)
    mpz_class h;
    mpz_class m;
    mpz_class check;
};

// The key must be usable and c below n, as for decrypt().
CrtSteps traceCrt(const PrivateKey& key, const mpz_class& c);

}  // namespace rsademo::rsa
