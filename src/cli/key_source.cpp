#include "cli/key_source.h"

#include <stdexcept>
#include <string>

#include "cipher/random_source.h"
#include "cli/console.h"
#include "cli/explain.h"
#include "cli/lesson_format.h"
#include "cli/lesson_texts.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "cli/texts.h"
#include "keyfile/parse_number.h"
#include "rsa/chosen_primes.h"
#include "rsa/extended_gcd.h"
#include "rsa/key_generation.h"

namespace rsademo::cli {

namespace {

// The number after an option, asked for when it is missing; a refusal
// names the option and the word when it is no number.
std::optional<mpz_class> optionValue(const Arguments& arguments, const std::string& option) {
    const std::string word = arguments.optionText(option, texts::kPlaceholderPrompt);
    try {
        return keyfile::parseNumber(word);
    } catch (const std::invalid_argument&) {
        refuse(lesson::kValueOf + option + lesson::kNotANumber + shown(word));
        return std::nullopt;
    }
}

std::string faultMessage(rsa::ChosenKeyFault fault, const mpz_class& p, const mpz_class& q, const mpz_class& e,
                         const mpz_class& phi) {
    using rsa::ChosenKeyFault;
    switch (fault) {
        case ChosenKeyFault::firstTooLong: return lesson::kValueOf + "--p" + lesson::kPrimeTooLong;
        case ChosenKeyFault::secondTooLong: return lesson::kValueOf + "--q" + lesson::kPrimeTooLong;
        case ChosenKeyFault::firstNotPrime: return lesson::kValueOf + "--p" + lesson::kNotPrime + lesson::shortNumber(p);
        case ChosenKeyFault::secondNotPrime:
            return lesson::kValueOf + "--q" + lesson::kNotPrime + lesson::shortNumber(q);
        case ChosenKeyFault::firstIsTwo: return lesson::kValueOf + "--p" + lesson::kIsTwo;
        case ChosenKeyFault::secondIsTwo: return lesson::kValueOf + "--q" + lesson::kIsTwo;
        case ChosenKeyFault::equalPrimes: return lesson::kEqualPrimes;
        case ChosenKeyFault::modulusTooLong: return lesson::kModulusTooLong;
        case ChosenKeyFault::exponentTooSmall: return lesson::kExponentTooSmall;
        case ChosenKeyFault::exponentEven: return lesson::kExponentEven;
        case ChosenKeyFault::exponentTooLarge:
            return lesson::kExponentTooLarge + lesson::shortNumber(phi) + lesson::kExponentTooLargeEnd;
        case ChosenKeyFault::exponentNotCoprime:
            return lesson::kExponentShares + lesson::shortNumber(phi) + lesson::kExponentSharesFactor +
                   lesson::shortNumber(rsa::extendedGcd(e, phi).g) + lesson::kExponentSharesEnd;
        case ChosenKeyFault::none: break;
    }
    return std::string();
}

std::optional<rsa::PrivateKey> keyFromChosenPrimes(const Arguments& arguments) {
    const std::optional<mpz_class> p = optionValue(arguments, "--p");
    if (!p) return std::nullopt;
    const std::optional<mpz_class> q = optionValue(arguments, "--q");
    if (!q) return std::nullopt;
    std::optional<mpz_class> e;
    if (arguments.hasOption("--e") && !(e = optionValue(arguments, "--e"))) return std::nullopt;

    rsa::ChosenKey chosen = rsa::keyFromPrimes(*p, *q, e);
    if (chosen.fault != rsa::ChosenKeyFault::none) {
        const mpz_class phi = (*p - 1) * (*q - 1);
        refuse(faultMessage(chosen.fault, *p, *q, e ? *e : mpz_class(), phi));
        return std::nullopt;
    }
    const rsa::PrivateKey& key = *chosen.key;
    writeLine(texts::kKeyLengthEcho + std::to_string(mpz_sizeinbase(key.publicKey().n().get_mpz_t(), 2)));
    if (wantsExplanation(arguments)) explainChosenKey(key, chosen.exponentStart);
    return chosen.key;
}

// Every e up to a quarter of the smallest modulus of this length lies below
// its phi, whatever the primes: phi > n/2 >= 2^(bits-2).
bool exponentFitsLength(const mpz_class& e, int bits) {
    const std::size_t length = static_cast<std::size_t>(bits) & ~std::size_t{15};
    return mpz_sizeinbase(e.get_mpz_t(), 2) + 2 <= (length < 32 ? 32 : length);
}

std::optional<rsa::PrivateKey> generatedKey(const Arguments& arguments) {
    const int bits = arguments.optionNumber("--size", texts::kKeyLengthPrompt, 32, 0);
    writeLine(texts::kKeyLengthEcho + std::to_string(bits));
    // Generation rounds the length down to a multiple of 16; what is refused
    // is a length still too long after that.
    if ((static_cast<unsigned>(bits) & ~15u) > rsa::kMaxKeyBits) {
        writeLine(texts::kKeyLengthTooLong);
        return std::nullopt;
    }
    rsa::KeyGenerationOptions options;
    if (arguments.hasOption("--e")) {
        const std::optional<mpz_class> e = optionValue(arguments, "--e");
        if (!e) return std::nullopt;
        if (*e <= 1) return refuse(lesson::kExponentTooSmall), std::nullopt;
        if (mpz_even_p(e->get_mpz_t())) return refuse(lesson::kExponentEven), std::nullopt;
        if (!exponentFitsLength(*e, bits)) return refuse(lesson::kExponentTooLargeForLength), std::nullopt;
        options.firstExponent = *e;
    }
    rsa::KeyGenerationRecord record;
    if (wantsExplanation(arguments)) options.record = &record;

    rsa::PrivateKey key = [bits, &options] {
        ProgressLine progress;
        options.observer.candidatesTested = [&progress](std::uint64_t tested, std::uint32_t length) {
            progress.update([=](double) { return keySearchProgressText(tested, length); });
        };
        options.observer.beforeOutput = [&progress] { progress.erase(); };
        rsa::PrivateKey made = rsa::generateKeyPair(static_cast<std::uint32_t>(bits), cipher::randomBytes, options);
        options.observer = {};
        return made;
    }();
    if (options.record) explainGeneratedKey(key, record, options.firstExponent);
    return key;
}

}  // namespace

std::optional<rsa::PrivateKey> keyForNewPair(const Arguments& arguments) {
    if (arguments.hasOption("--p") || arguments.hasOption("--q")) return keyFromChosenPrimes(arguments);
    return generatedKey(arguments);
}

}  // namespace rsademo::cli
