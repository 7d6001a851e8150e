#include <iostream>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/messages.h"
#include "cli/texts.h"
#include "keyfile/key_files.h"
#include "rsa/key_generation.h"

namespace rsademo::cli {

int runKeyPairCommand(const Arguments& arguments) {
    const int bits = arguments.optionNumber("--size", texts::kKeyLengthPrompt, 32, 0);
    writeLine(texts::kKeyLengthEcho + std::to_string(bits));
    // Generation rounds the length down to a multiple of 16; what is refused
    // is a length still too long after that.
    if ((static_cast<unsigned>(bits) & ~15u) > rsa::kMaxKeyBits) {
        writeLine(texts::kKeyLengthTooLong);
        return 1;
    }
    const rsa::PrivateKey key = rsa::generateKeyPair(static_cast<std::uint32_t>(bits));

    const std::string publicName = arguments.optionText("--public", texts::kPublicKeyFilePrompt);
    writeLine(texts::kPublicKeyFileEcho + shown(publicName));
    if (storage::IoResult written = keyfile::writePublicKey(publicName, key.publicKey()); !written.ok())
        return refuse(written);

    const std::string privateName = arguments.optionText("--private", texts::kPrivateKeyFilePrompt);
    writeLine(texts::kPrivateKeyFileEcho + shown(privateName));
    if (storage::IoResult written = keyfile::writePrivateKey(privateName, key); !written.ok())
        return refuse(written);
    writeLine(texts::kKeyPairDone);
    return 0;
}

}  // namespace rsademo::cli
