// A file through the cipher as the file commands take it, for the cipher's
// own tests: a replacement file for the output, the pass, then install.
#pragma once

#include <string>

#include "cipher/arc4.h"
#include "cipher/file_cipher.h"
#include "storage/replacement_file.h"

namespace testing_support {

// `from` enciphered into `to` (the same name for in place); `to` is replaced
// in one step or stays as it was.
inline rsademo::storage::IoResult cipherFile(const std::string& from, const std::string& to, const unsigned char* key,
                                             std::size_t keyLength,
                                             const rsademo::cipher::PassObservers& observers = {}) {
    rsademo::cipher::Arc4 cipher(key, keyLength);
    rsademo::storage::ReplacementFile output;
    rsademo::storage::IoResult result =
        output.open(to, from == to ? rsademo::storage::Target::dataInPlace : rsademo::storage::Target::dataCopy,
                    rsademo::storage::ModeChoice::keepOrDefault());
    if (result.ok()) result = rsademo::cipher::arc4CryptInto(from, output, cipher, observers);
    if (result.ok()) result = output.finish();
    if (result.ok()) result = output.install();
    return result;
}

}  // namespace testing_support
