#include "cli/help_page.h"

#include <iostream>

namespace rsademo::cli {

namespace {

constexpr const char* kBanner =
    "RSA-Beispielimplementierung durch Benutzung der\n"
    "GNU Multiple Precision Arithmetic Library <https://gmplib.org/>\n"
    "Copyright (C) 2026 die Entwickler des Projekts rsademo\n"
    "\n"
    "Lizenz: GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n"
    "Das Programm ist enthält nur die RSA-Grundlagen und ist in dieser Form noch\n"
    "nicht zur Praktischen Anwendung geeignet. Es fehlen:\n"
    "\u00b7 OAEP\t\t\u00b7 ein Protokoll\n"
    "\u00b7 Hybride Verschlüsselung mit AES, Twofish, Serpent o.ä.\n"
    "Das alles liefert der OpenPGP-Standard, welcher von GnuPG unterstützt wird,\n"
    "daher empfehle ich die Benutzung von GnuPG.\n"
    "<Enter>";

}  // namespace

void showBannerAndHelp(const std::string& programName) {
    std::cout << kBanner << std::flush;
    std::cin.get();
    const std::string& p = programName;
    std::cout << "\n"
                 "~Hilfe~\n"
                 " --help ist diese Seite\n"
                 " --new erzeugt ein neues Schlüsselpaar\n"
                 " --size <Zahl> gibt die zu verwendende Bitlänge des Modulus an\n"
                 " --public <Dateiname> gibt die Datei für den Public-Key an\n"
                 " --private <Dateiname> gibt die Datei für den Private-Key an\n"
                 " --encrypt verschlüsselt (ARC4) und erstellt <Dateiname>.schluessel\n"
                 " --decrypt entschlüsselt unter Verwendung von <Dateiname>.schluessel\n"
                 "           und dem Private-Key\n"
                 " --output <Dateiname> dort wird gespeichert (am besten so wie input), sonst cout\n"
                 " --input <Dateiname> diese Datei wird gelesen und ent-/verschlüsselt\n"
                 " ohne die letzte Angabe wird dezimal interaktiv ver- oder entschlüsselt\n"
              << " Beispiele: " << p << " --new --size 4096 --public pub.txt --private priv.txt\n"
              << "        erstellt ein Schlüsselpaar, pub.txt darf jeder haben\n"
              << "  " << p << " --encrypt --input viel.dat --output viel.dat --public pub.txt\n"
              << "        erzeugt viel.dat.schluessel (immer bei Datei) und verschlüsselt viel.dat  " << p
              << " --decrypt --private priv.txt --input viel.dat --output vielEnt.dat\n"
              << "        entschlüsselt viel.dat[.schluessel], speichert aber in vielEnt.dat" << std::endl;
}

}  // namespace rsademo::cli
