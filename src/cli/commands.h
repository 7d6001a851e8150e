#pragma once

#include "cli/arguments.h"
#include "cli/lessons/lesson_writer.h"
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
// Exercises the user computes step by step (--uebung), or their sheet with
// the solutions (--loesung).
int runPracticeCommand(const Arguments& arguments);

// Numbers typed on the console, encrypted or decrypted one by one until a
// stop word or the end of input.
// With a hook that wants a lesson, each number's steps follow its result.
void runInteractiveEncryption(const rsa::PublicKey& publicKey, const lesson::LessonHook& hook = {});
void runInteractiveDecryption(const rsa::PrivateKey& privateKey, const lesson::LessonHook& hook = {});

// The program: start-up, dispatch, and the exit status.
int runProgram(int count, const char* const* words);

// SIGINT, SIGTERM and SIGHUP taken by a thread of their own, which cleans up
// (storage/signal_cleanup.h); call first thing in main, before any other
// thread exists. Where the system allows no thread (a limit on processes),
// the signals keep their default action instead.
void takeInterruptions();
// False when they could not be taken: a command that writes files then
// refuses, since an interruption could not clean up after it.
bool interruptionsHandled();

}  // namespace rsademo::cli
