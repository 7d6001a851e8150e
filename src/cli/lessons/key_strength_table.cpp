#include "cli/lessons/key_strength_table.h"

#include <iomanip>
#include <random>
#include <sstream>

#include "attack/factoring.h"
#include "attack/time_estimate.h"
#include "cli/console.h"
#include "cli/lessons/factor_report.h"
#include "cli/lessons/factor_texts.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "rsa/key_generation.h"
#include "storage/private_folder.h"

namespace rsademo::cli {

namespace {

rsa::PrivateKey freshKey(std::uint32_t bits) {
    // Keys that are thrown away after the table: the kernel's random numbers
    // through the standard library, and no observer for key generation's
    // notices, which would only bury the table.
    std::random_device device;
    rsa::ByteSource source = [&device](int count) {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
        return bytes;
    };
    return rsa::generateKeyPair(bits, source);
}

std::string padLeft(const std::string& text, std::size_t width) {
    // Widths count characters; every text padded here is ASCII.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

int runKeyStrengthTable(const Arguments& arguments) {
    const unsigned threads = attack::defaultThreadCount();
    const std::uint32_t limit = attack::largestFactorableBits(threads);
    const int requested = arguments.optionNumber("--size", texts::kTablePrompt, 32, 0);
    const auto largest = static_cast<std::uint32_t>(requested);
    if (largest > limit) {
        return refuse(texts::kTableTooLongBefore + std::to_string(limit) + texts::kTableTooLongAfter +
                      texts::kHopelessBefore + std::to_string(largest) + texts::kHopelessMiddle +
                      durationInWordsOfLog10(attack::estimatedLog10Seconds(largest, threads)) + ".");
    }
    storage::PrivateCurrentFolder folder;
    if (!folder.ready()) return refuse(texts::kNoWorkFolder);

    writeLine(texts::kTableTitle + std::to_string(threads) + texts::kTableTitleEnd);
    writeLine("");
    writeLine(texts::kTableHeader);
    for (std::uint32_t bits = 32; bits <= largest; bits += 32) {
        ProgressLine progress;
        const rsa::PrivateKey key = freshKey(bits);
        const mpz_class& n = key.publicKey().n();
        const double estimate = attack::estimatedSeconds(bits, threads);
        attack::FactoringObserver observer;
        observer.working = [&progress, estimate, bits](double seconds) {
            progress.update([=](double) { return sieveProgressText(seconds, estimate, bits); });
        };
        const attack::Factorization factors = attack::factorModulus(n, threads, observer);
        progress.erase();
        writeLine(padLeft(std::to_string(bits), 6) + padLeft(std::to_string(n.get_str().size()), 9) +
                  padLeft(secondsText(factors.seconds), 12) + "  " + timeBar(factors.seconds));
    }
    writeLine("");
    writeLine(texts::kReferencesTitle);
    for (const std::string& line : texts::kReferences) writeLine(line);
    writeLine(texts::kOwnEstimate + std::to_string(threads) + texts::kOwnEstimateThreads + "2048 Bit " +
              durationInWords(attack::estimatedSeconds(2048, threads)) + ", 4096 Bit " +
              durationInWords(attack::estimatedSeconds(4096, threads)));
    return 0;
}

}  // namespace rsademo::cli
