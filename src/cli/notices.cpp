#include "cli/notices.h"

#include <string>

#include "cli/console.h"
#include "cli/texts.h"

namespace rsademo::cli {

void writeKeyGenerationNotice(rsa::KeyGenerationNotice notice, std::size_t bits) {
    using Notice = rsa::KeyGenerationNotice;
    const std::string length = std::to_string(bits);
    switch (notice) {
        case Notice::lengthNotMultipleOf16: return writeLine(texts::kNotMultipleOf16);
        case Notice::lengthCorrected: return writeLine(texts::fill(texts::kNewKeyLength, {length}));
        case Notice::modulusTooShort: return writeLine(texts::fill(texts::kWrongLength, {length}));
        case Notice::modulusLength: return writeLine("\n" + texts::fill(texts::kModulusLength, {length}));
        case Notice::primesTooClose: return writeLine(texts::kPrimesTooClose);
        case Notice::exponentRaised: return writeLine("\n" + texts::kExponentNotCoprime);
    }
}

void writeRandomNotice(cipher::RandomNotice notice) {
    using Notice = cipher::RandomNotice;
    switch (notice) {
        case Notice::noBlockingDevice: return writeLine("\n" + texts::kNoBlockingRandom);
        case Notice::gathering: return writeLine("\n" + texts::kGatheringRandom);
        case Notice::noNonBlockingDevice: return writeLine(texts::kNoNonBlockingRandom);
        // Shown before the read, which may wait for the kernel.
        case Notice::blockingByte: return writePrompt(texts::kRandomProgressMark);
        case Notice::gathered: return writeLine("");
    }
}

std::vector<unsigned char> shownRandomBytes(int count) { return cipher::randomBytes(count, writeRandomNotice); }

void writePlaintextTooLarge() { writePrompt(texts::kPlaintextTooLarge); }

void writeCiphertextTooLarge() { writePrompt(texts::kCiphertextTooLarge); }

}  // namespace rsademo::cli
