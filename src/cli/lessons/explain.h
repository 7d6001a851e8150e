// The lessons of --explain: each shows the steps the program computed, with
// the real numbers, after the command's own lines. Each is a value that the
// command hands to its LessonHook, which writes it at the reader's width or
// as Markdown.
#pragma once

#include <gmpxx.h>

#include "cli/arguments.h"
#include "cli/lessons/lesson.h"
#include "cli/lessons/lesson_writer.h"
#include "cli/road.h"
#include "rsa/key_generation.h"
#include "rsa/private_key.h"
#include "rsa/public_key.h"
#include "rsa/trace_crt.h"

namespace rsademo::cli {

inline bool wantsExplanation(const Arguments& arguments) { return arguments.hasOption("--explain"); }

// How a generated key came about: the search starts and candidates of the
// record, then the numbers of the key.
lesson::Lesson generatedKeyLesson(const rsa::PrivateKey& key, const rsa::KeyGenerationRecord& record,
                                  const mpz_class& firstExponent);
// The numbers of a key from chosen primes.
lesson::Lesson chosenKeyLesson(const rsa::PrivateKey& key, const mpz_class& exponentStart);

// The interactive mode: a header once, then one lesson for each number.
lesson::Lesson encryptionHeaderLesson(const rsa::PublicKey& key);
lesson::Lesson encryptionLesson(const rsa::PublicKey& key, const mpz_class& m);
lesson::Lesson decryptionHeaderLesson(const rsa::PrivateKey& key);
lesson::Lesson decryptionLesson(const rsa::PrivateKey& key, const mpz_class& c);
// The CRT steps on c, as the interactive mode and the file lesson show them.
lesson::Lesson crtLesson(const rsa::PrivateKey& key, const mpz_class& c, const rsa::CrtSteps& steps);

// Carries out a file road as runRoad does. When the hook wants a lesson, the
// road's trace collects the session key, the first bytes of the input before
// the pass and the check words, and once the road has done its work the
// lesson follows its lines: how the session key was made and wrapped (or
// unwrapped), the check word, and the start of the keystream on the first
// bytes of the data. A refused road shows no lesson, but for a wrong key or
// a changed file the steps up to where it failed.
int runRoadWithLesson(const Road& road, RoadContext context, const lesson::LessonHook& hook);

}  // namespace rsademo::cli
