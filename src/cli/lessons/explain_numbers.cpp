#include <string>

#include "cli/console.h"
#include "cli/lessons/explain.h"
#include "cli/lessons/lesson_format.h"
#include "cli/lessons/lesson_texts.h"
#include "rsa/trace_crt.h"
#include "rsa/trace_power.h"

namespace rsademo::cli {

namespace {

using lesson::shortNumber;

bool explainable(const mpz_class& x, const mpz_class& n) { return x >= 0 && x < n; }

}  // namespace

void explainEncryptionHeader(const rsa::PublicKey& key) {
    writeLine(lesson::kEncryptTitle);
    writeLine(lesson::kKeyIs + "e = " + shortNumber(key.e()) + ", n = " + shortNumber(key.n()));
    writeLine(lesson::kExponentBinary + shortNumber(key.e(), 2));
    writeLine(lesson::kSquareMultiply);
}

void explainEncryptionOf(const rsa::PublicKey& key, const mpz_class& m) {
    if (!explainable(m, key.n())) {
        writeLine(lesson::kOutsideRange);
        return;
    }
    const rsa::PowerTrace trace = rsa::tracePower(m, key.e(), key.n());
    writeLine("  m = " + shortNumber(m) + ": c = " + shortNumber(m) + "^" + shortNumber(key.e()) + " mod " +
              shortNumber(key.n()));
    lesson::Table table{{lesson::kBit, lesson::kBitValue, lesson::kSquared, lesson::kTimesBase}, {}};
    for (const rsa::PowerRow& row : trace.rows)
        table.rows.push_back({std::to_string(row.bit), row.set ? "1" : "0", shortNumber(row.squared),
                              row.set ? shortNumber(row.value) : std::string("–")});
    lesson::writeIndented(lesson::tableLines(table));
    writeLine(lesson::kResultC + shortNumber(trace.result));
}

void explainDecryptionHeader(const rsa::PrivateKey& key) {
    writeLine(lesson::kDecryptTitle);
    writeLine(lesson::kKeyIs + "p = " + shortNumber(key.p()) + ", q = " + shortNumber(key.q()) +
              ", dp = " + shortNumber(key.dp()) + ", dq = " + shortNumber(key.dq()) + ", u = " + shortNumber(key.u()));
}

void explainDecryptionOf(const rsa::PrivateKey& key, const mpz_class& c) {
    if (!explainable(c, key.publicKey().n())) {
        writeLine(lesson::kOutsideRange);
        return;
    }
    writeLine("  c = " + shortNumber(c));
    explainCrt(key, c, rsa::traceCrt(key, c));
}

void explainCrt(const rsa::PrivateKey& key, const mpz_class& c, const rsa::CrtSteps& steps) {
    writeLine(lesson::kM1 + shortNumber(c) + "^" + shortNumber(key.dp()) + " mod " + shortNumber(key.p()) + " = " +
              shortNumber(steps.m1));
    writeLine(lesson::kM2 + shortNumber(c) + "^" + shortNumber(key.dq()) + " mod " + shortNumber(key.q()) + " = " +
              shortNumber(steps.m2));
    writeLine(lesson::kDifference + shortNumber(steps.m2) + " − " + shortNumber(steps.m1) + " = " +
              shortNumber(steps.difference));
    if (steps.difference != steps.reduced)
        writeLine(lesson::kDifferenceModQ + shortNumber(steps.reduced));
    writeLine(lesson::kH + shortNumber(key.u()) + " · " + shortNumber(steps.reduced) + " mod " + shortNumber(key.q()) +
              " = " + shortNumber(steps.h));
    writeLine(lesson::kM + shortNumber(steps.m1) + " + " + shortNumber(steps.h) + " · " + shortNumber(key.p()) +
              " = " + shortNumber(steps.m));
    writeLine(lesson::kCheckM + shortNumber(steps.m) + "^" + shortNumber(key.publicKey().e()) + " mod " +
              shortNumber(key.publicKey().n()) + " = " + shortNumber(steps.check) +
              (steps.check == c ? lesson::kEqualsC : lesson::kNotEqualC));
}

}  // namespace rsademo::cli
