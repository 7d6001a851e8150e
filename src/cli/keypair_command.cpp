#include <iostream>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/progress_line.h"
#include "cli/texts.h"
#include "keyfile/key_files.h"
#include "rsa/key_generation.h"

namespace rsademo::cli {

int runKeyPairCommand(const Arguments& arguments) {
    const int bits = arguments.optionNumber("--size", texts::kKeyLengthPrompt, 32, 0);
    writeLine(texts::kKeyLengthEcho + std::to_string(bits));
    if (static_cast<unsigned>(bits) > rsa::kMaxKeyBits) {
        writeLine(texts::kKeyLengthTooLong);
        return 1;
    }
    const rsa::PrivateKey key = [bits] {
        ProgressLine progress;
        rsa::KeyGenerationObserver observer;
        observer.candidatesTested = [&progress](std::uint64_t tested, std::uint32_t length) {
            progress.update([=](double) { return keySearchProgressText(tested, length); });
        };
        observer.beforeOutput = [&progress] { progress.erase(); };
        return rsa::generateKeyPair(static_cast<std::uint32_t>(bits), observer);
    }();

    const std::string publicName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    writeLine(texts::kPublicKeyFileEcho + publicName);
    if (!keyfile::writePublicKey(publicName, key.publicKey())) {
        writeLine(texts::kFile + publicName + texts::kWriteFailed);
        return 1;
    }

    const std::string privateName = arguments.optionText("--private", texts::kPrivateKeyFilePrompt);
    writeLine(texts::kPrivateKeyFileEcho + privateName);
    if (!keyfile::writePrivateKey(privateName, key)) {
        writeLine(texts::kFile + privateName + texts::kWriteFailed);
        return 1;
    }
    writeLine(texts::kKeyPairDone);
    return 0;
}

}  // namespace rsademo::cli
