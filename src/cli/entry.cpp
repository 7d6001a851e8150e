#include <iostream>
#include <new>

#include "cipher/random_source.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/help_page.h"
#include "cli/texts.h"

namespace rsademo::cli {

namespace {

int dispatch(const Arguments& arguments) {
    if (arguments.count() <= 2 && !arguments.hasOption("--new")) {
        showBannerAndHelp(arguments.programName());
        return 0;
    }
    if (arguments.hasOption("--new")) return runKeyPairCommand(arguments);
    if (arguments.hasOption("--encrypt")) return runEncryptCommand(arguments);
    if (arguments.hasOption("--decrypt")) return runDecryptCommand(arguments);
    if (arguments.hasOption("--factor")) return runFactorCommand(arguments);
    return 0;
}

}  // namespace

int runProgram(int count, const char* const* words) {
    cipher::seedRandomFromTime();
    Arguments arguments(count, words);
    try {
        return dispatch(arguments);
    } catch (const InputEnded&) {
        // The prompt that waited has no line break of its own.
        std::cout << '\n';
        writeLine(texts::kInputEnded);
        return 1;
    } catch (const std::bad_alloc&) {
        std::cout << '\n';
        writeLine(texts::kOutOfMemory);
        return 1;
    }
}

}  // namespace rsademo::cli
