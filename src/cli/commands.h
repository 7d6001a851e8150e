#pragma once

#include "cli/arguments.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"

namespace rsademo::cli {

// Each command returns the program's exit status: 0 when it did its work,
// 1 when it refused.
int runKeyPairCommand(const Arguments& arguments);
int runEncryptCommand(const Arguments& arguments);
int runDecryptCommand(const Arguments& arguments);
// Breaks a public key by factoring its modulus, or shows how long keys of
// each length hold (--size).
int runFactorCommand(const Arguments& arguments);

// Numbers typed on the console, encrypted or decrypted one by one until a
// stop word or the end of input.
void runInteractiveEncryption(const rsa::PublicKey& publicKey);
void runInteractiveDecryption(const rsa::PrivateKey& privateKey);

// The program: start-up, dispatch, and the exit status.
int runProgram(int count, const char* const* words);

}  // namespace rsademo::cli
