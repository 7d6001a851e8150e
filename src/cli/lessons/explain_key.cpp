#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/lessons/explain.h"
#include "cli/lessons/lesson_format.h"
#include "cli/lessons/lesson_texts.h"
#include "rsa/trace_key.h"

namespace rsademo::cli {

namespace {

using lesson::shortNumber;

std::string bitsOf(const mpz_class& x) {
    return lesson::kBitsOpen + std::to_string(mpz_sizeinbase(x.get_mpz_t(), 2)) + lesson::kBitsClose;
}

void writeSearch(const std::string& title, const mpz_class& start, const mpz_class& prime) {
    writeLine(title + shortNumber(start) + bitsOf(start));
    const rsa::CandidateCount count = rsa::countCandidates(start, prime);
    writeLine(lesson::kSieved + std::to_string(count.sieved) + lesson::kTested + std::to_string(count.tested));
}

void writeInverse(const std::string& title, const rsa::InverseTrace& trace, const std::string& modulus) {
    writeLine(title);
    lesson::Table table{{lesson::kQuotient, lesson::kRemainder, "x", "y"}, {}};
    for (std::size_t k = 0; k < trace.euclid.rows.size(); ++k) {
        const rsa::EuclidRow& row = trace.euclid.rows[k];
        table.rows.push_back({k < 2 ? std::string() : shortNumber(row.quotient), shortNumber(row.remainder),
                              shortNumber(row.x), shortNumber(row.y)});
    }
    lesson::writeIndented(lesson::tableLines(table));
    std::string line = lesson::kGcdRow + shortNumber(trace.euclid.result.g) + lesson::kCoefficient +
                       shortNumber(trace.euclid.result.x) + "; x" + lesson::kReduce + modulus + " = ";
    // x mod m is never negative: a negative remainder is shown with the modulus added, not as the result.
    if (trace.corrected)
        line += shortNumber(trace.reduced) + " + " + shortNumber(trace.euclid.b) + " = " + shortNumber(trace.inverse) +
                lesson::kPlusModulus + modulus + lesson::kPlusModulusClose;
    else
        line += shortNumber(trace.inverse);
    writeLine(line);
}

void writeKeySteps(const rsa::PrivateKey& key, const mpz_class& exponentStart) {
    const rsa::KeySteps steps = rsa::traceKeySteps(key.p(), key.q(), exponentStart);
    writeLine("p = " + shortNumber(steps.p) + bitsOf(steps.p));
    writeLine("q = " + shortNumber(steps.q) + bitsOf(steps.q));
    writeLine(lesson::kProductN + shortNumber(steps.n) + lesson::kBitsOpen + std::to_string(steps.modulusBits) +
              lesson::kBitsClose);
    writeLine(lesson::kPhi + shortNumber(steps.p - 1) + " · " + shortNumber(steps.q - 1) + " = " +
              shortNumber(steps.phi));
    writeLine(lesson::kWhyE);
    lesson::Table tries{{"e", "ggT(e, φ(n))"}, {}};
    for (const rsa::ExponentTry& t : steps.exponentTries) tries.rows.push_back({shortNumber(t.e), shortNumber(t.gcd)});
    lesson::writeIndented(lesson::tableLines(tries));
    if (steps.exponentTries.size() > 1) writeLine(lesson::kNextE);
    writeLine(lesson::kEChosen + shortNumber(steps.e));

    writeInverse(lesson::kDTitle, steps.d, "φ(n)");
    writeLine("d = " + shortNumber(steps.d.inverse));
    writeLine(lesson::kCheckD + shortNumber(steps.e) + " · " + shortNumber(steps.d.inverse) + lesson::kReduce +
              shortNumber(steps.phi) + " = " + shortNumber(steps.d.check));
    writeInverse(lesson::kUTitle, steps.u, "q");
    writeLine("u = " + shortNumber(steps.u.inverse));
    writeLine(lesson::kCheckU + shortNumber(steps.u.inverse) + " · " + shortNumber(steps.p) + lesson::kReduce +
              shortNumber(steps.q) + " = " + shortNumber(steps.u.check));
    writeLine(lesson::kDp + shortNumber(steps.d.inverse) + lesson::kReduce + shortNumber(steps.p - 1) + " = " +
              shortNumber(steps.dp));
    writeLine(lesson::kDq + shortNumber(steps.d.inverse) + lesson::kReduce + shortNumber(steps.q - 1) + " = " +
              shortNumber(steps.dq));
    writeLine(lesson::kKeyFilesHold);
    writeLine(lesson::kEnd);
}

}  // namespace

void explainGeneratedKey(const rsa::PrivateKey& key, const rsa::KeyGenerationRecord& record,
                         const mpz_class& firstExponent) {
    writeLine(lesson::kKeyTitle);
    writeSearch(lesson::kSearchStartP, record.pStart, key.p());
    writeSearch(lesson::kSearchStartQ, record.qStart, key.q());
    writeLine(lesson::kSearchStartExplained);
    if (record.freshStarts > 1) writeLine(lesson::kFreshStarts + std::to_string(record.freshStarts - 1));
    if (record.lengthRetries > 0) writeLine(lesson::kLengthRetries + std::to_string(record.lengthRetries));
    writeKeySteps(key, firstExponent);
}

void explainChosenKey(const rsa::PrivateKey& key, const mpz_class& exponentStart) {
    writeLine(lesson::kKeyTitle);
    writeLine(lesson::kChosenPrimes + "p = " + shortNumber(key.p()) + ", q = " + shortNumber(key.q()));
    writeKeySteps(key, exponentStart);
}

}  // namespace rsademo::cli
