#include <iostream>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/lessons/explain.h"
#include "cli/messages.h"
#include "cli/notices.h"
#include "cli/texts.h"
#include "keyfile/parse_number.h"

namespace rsademo::cli {

namespace {

bool isStopWord(const std::string& word) { return word == "end" || word == "quit" || word == "exit"; }

// Reads words until a stop word or the end of input; each number's result
// is printed after one blank. `helpStops` tells whether "help" ends the loop
// once a number has been processed.
template <typename Operation, typename Header, typename Lesson>
void runLoop(Operation operation, bool helpStops, Header lessonHeader, Lesson lesson) {
    writeLine(texts::kInteractiveHeader);
    lessonHeader();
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
        lesson(number);
        numberProcessed = true;
    }
}

}  // namespace

// With a lesson, its header comes once after the mode's own, and each
// number's steps after its result line.
void runInteractiveEncryption(const rsa::PublicKey& publicKey, bool explain) {
    runLoop(
        [&publicKey](const mpz_class& m) {
            if (!publicKey.fitsBelowModulus(m)) writePlaintextTooLarge();
            return publicKey.encrypt(m);
        },
        false,
        [&publicKey, explain] {
            if (explain) explainEncryptionHeader(publicKey);
        },
        [&publicKey, explain](const mpz_class& m) {
            if (explain) explainEncryptionOf(publicKey, m);
        });
}

void runInteractiveDecryption(const rsa::PrivateKey& privateKey, bool explain) {
    runLoop(
        [&privateKey](const mpz_class& c) {
            if (!privateKey.publicKey().fitsBelowModulus(c)) writeCiphertextTooLarge();
            return privateKey.decrypt(c);
        },
        true,
        [&privateKey, explain] {
            if (explain) explainDecryptionHeader(privateKey);
        },
        [&privateKey, explain](const mpz_class& c) {
            if (explain) explainDecryptionOf(privateKey, c);
        });
}

}  // namespace rsademo::cli
