#include <iostream>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "keyfile/parse_number.h"

namespace rsademo::cli {

namespace {

bool isStopWord(const std::string& word) { return word == "end" || word == "quit" || word == "exit"; }

// Reads words until a stop word or the end of input; each number's result
// is printed after one blank. `helpStops` tells whether "help" ends the loop
// once a number has been processed.
template <typename Operation>
void runLoop(Operation operation, bool helpStops) {
    writeLine(texts::kInteractiveHeader);
    bool numberProcessed = false;
    std::string word;
    while (readWord(word)) {
        if (isStopWord(word) || (helpStops && numberProcessed && word == "help")) return;
        mpz_class number;
        try {
            number = keyfile::parseNumber(word);
        } catch (const std::invalid_argument&) {
            writeLine(texts::kNotANumber + shown(word));
            continue;
        }
        mpz_class result = operation(number);
        std::cout << ' ' << result << std::endl;
        numberProcessed = true;
    }
}

}  // namespace

void runInteractiveEncryption(const rsa::PublicKey& publicKey) {
    runLoop([&publicKey](const mpz_class& m) { return publicKey.encrypt(m); }, false);
}

void runInteractiveDecryption(const rsa::PrivateKey& privateKey) {
    runLoop([&privateKey](const mpz_class& c) { return privateKey.decrypt(c); }, true);
}

}  // namespace rsademo::cli
