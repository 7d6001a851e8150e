#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cli/notices.h"
#include "cli/texts.h"
#include "test_support.h"

using rsademo::cipher::RandomNotice;
using rsademo::rsa::KeyGenerationNotice;
using testing_support::CapturedOutput;

namespace {

std::string printed(const std::function<void()>& write) {
    CapturedOutput output;
    write();
    return output.text();
}

}  // namespace

TEST(Notices, KeyGenerationAndRandomSourceInTheConsolesWords) {
    struct Case {
        std::function<void()> write;
        std::string text;
    } cases[] = {
        {[] { rsademo::cli::writeKeyGenerationNotice(KeyGenerationNotice::lengthNotMultipleOf16, 0); },
         "Die Bitlänge soll ein Vielfaches von 16 sein!\n"},
        {[] { rsademo::cli::writeKeyGenerationNotice(KeyGenerationNotice::lengthCorrected, 992); },
         "Neue Schlüssellänge: 992\n"},
        {[] { rsademo::cli::writeKeyGenerationNotice(KeyGenerationNotice::modulusTooShort, 255); },
         "255 ist die falsche Länge, erneuter Durchlauf\n"},
        {[] { rsademo::cli::writeKeyGenerationNotice(KeyGenerationNotice::modulusLength, 256); },
         "\nGröße von N: 256 Bit\n"},
        {[] { rsademo::cli::writeKeyGenerationNotice(KeyGenerationNotice::primesTooClose, 0); },
         "p und q zu nah aneinander\n"},
        {[] { rsademo::cli::writeKeyGenerationNotice(KeyGenerationNotice::exponentRaised, 0); },
         "\ne nicht teilerfremd zu phi!\n"},
        {[] { rsademo::cli::writeRandomNotice(RandomNotice::noBlockingDevice); },
         "\n/dev/random ist nicht verfügbar, Zeitabhängiger Pseudo-Zufall muss benutzt werden.\n"},
        {[] { rsademo::cli::writeRandomNotice(RandomNotice::gathering); },
         "\nGeneriere Zufall: Bewegen Sie die Maus, tippen Sie, arbeiten Sie mit dem PC und benutzen Sie die "
         "Festplatte.\n"},
        {[] { rsademo::cli::writeRandomNotice(RandomNotice::noNonBlockingDevice); },
         "/dev/urandom ist nicht verfügbar, Zeitabhängiger Pseudo-Zufall wird teilweise hinzugezogen.\n"},
        {[] { rsademo::cli::writeRandomNotice(RandomNotice::blockingByte); }, "*"},
        {[] { rsademo::cli::writeRandomNotice(RandomNotice::gathered); }, "\n"},
        {rsademo::cli::writePlaintextTooLarge, "Klartext zu groß!"},
        {rsademo::cli::writeCiphertextTooLarge, "Geheimtext zu groß!"},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.write), c.text);
}

TEST(Texts, FillTakesTheValuesInTurnAndNeverSearchesThem) {
    using rsademo::cli::texts::fill;
    EXPECT_EQ(fill("Die Datei {} im Ordner {}.", {"{}", "a{}b"}), "Die Datei {} im Ordner a{}b.");
    EXPECT_EQ(fill("{}{}", {"x", "y"}), "xy");
    EXPECT_EQ(fill("ohne", {"x"}), "ohne");
}
