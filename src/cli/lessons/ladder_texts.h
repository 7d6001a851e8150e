// The console texts of the ladder of factoring methods and of the warnings
// about weak keys.
#pragma once

#include <string>

namespace rsademo::cli::texts {

// One line per rung: its name with its bound, then time and result.
inline const std::string kRungWiener = "Wiener (Kettenbruch von e/n)";
inline const std::string kRungProbe = "Probedivision (Primzahlen bis ";
inline const std::string kRungFermat = "Fermat (";
inline const std::string kRungFermatEnd = " Schritte ab a = ⌈√n⌉)";
inline const std::string kRungRho = "Pollard-Rho nach Brent (";
inline const std::string kRungRhoEnd = " Schritte)";
inline const std::string kRungPMinus1 = "Pollard p − 1 (Schranke B = ";
inline const std::string kRungPPlus1 = "Williams p + 1 (Schranke B = ";
inline const std::string kRungEcm = "ECM (";
inline const std::string kRungEcmMiddle = " Kurven, B1 = ";
inline const std::string kRungEcmOneCurve = " Kurve, B1 = ";
inline const std::string kRungEcmEnd = ", B2 nach GMP-ECM)";
inline const std::string kRungClose = ")";
inline const std::string kRungNothing = ", kein Faktor";
inline const std::string kRungFound = ", Faktor gefunden";

// What the rung that found a factor tells about the key.
inline const std::string kTellsSmallD = "  d ist klein: d = ";
inline const std::string kTellsSmallDEnd = " (Wiener findet jedes d unter n^0,25/3)";
inline const std::string kTellsClose = "  p und q liegen nah beieinander: |p − q| = ";
inline const std::string kTellsSmoothEnd = " hat nur kleine Primfaktoren";
inline const std::string kTellsFewBits = "  ein Faktor hat nur ";
inline const std::string kTellsFewBitsEnd = " Bit";

inline const std::string kNothingFast = "Die schnellen Verfahren fanden keinen Faktor; versucht wurden: ";
inline const std::string kNothingFastAnd = " und ";
inline const std::string kNothingFastEnd = ".";
inline const std::string kShortWiener = "Wiener";
inline const std::string kShortProbe = "Probedivision";
inline const std::string kShortFermat = "Fermat";
inline const std::string kShortRho = "Pollard-Rho";
inline const std::string kShortPMinus1 = "Pollard p − 1";
inline const std::string kShortPPlus1 = "Williams p + 1";
inline const std::string kShortEcm = "ECM";
inline const std::string kUnknownMethod = "--method kennt nur probe, fermat, rho, p-1, p+1, ecm und sieb, nicht ";
inline const std::string kMethodAlone = "Nur ein Verfahren, bis es einen Faktor findet (Strg-C bricht ab): ";

// Weak keys, one line each where a key is made or read.
inline const std::string kWeakSmallD =
    "Warnung: d ist kleiner als n^0,25 oder gleich e: Wiener findet d aus e und n allein.";
inline const std::string kWeakClose =
    "Warnung: |p − q| ist kleiner als 2·n^0,25: Fermats Verfahren findet p und q im ersten Schritt.";
inline const std::string kWeakSmooth =
    "Warnung: p − 1 oder q − 1 hat nur Primfaktoren unter 2^20: Pollards p − 1 findet den Faktor in Sekunden.";
inline const std::string kWeakSmallFactor =
    "Warnung: ein Primfaktor ist kleiner als 2^32: Probedivision und Pollard-Rho finden ihn sofort.";
inline const std::string kWeakSessionKey =
    "Warnung: e ist so klein, dass e · 8 · L höchstens die Bitlänge von n plus 64 ist (L die Länge des "
    "Sitzungsschlüssels): der Sitzungsschlüssel einer Datei fiele einer e-ten Wurzel zum Opfer.";
inline const std::string kWeakTiny = "Warnung: n ist kleiner als 2^64 und in Millisekunden faktorisiert.";

// --new --size with --e that the primes found cannot keep.
inline const std::string kExponentMovedBefore = "e = ";
inline const std::string kExponentMovedMiddle = " ließ sich mit diesen Primzahlen nicht halten: ";
inline const std::string kExponentMovedTaken = ". Genommen wurde e = ";
inline const std::string kExponentMovedEnd = " (mit --streng sucht das Programm stattdessen neue Primzahlen).";
inline const std::string kExponentNeedsThree = " bräuchte p ≡ q ≡ 2 mod 3";
inline const std::string kExponentNeedsPrime = " bräuchte p − 1 und q − 1 ohne den Teiler ";
inline const std::string kExponentNeedsCoprime = " bräuchte p − 1 und q − 1 teilerfremd zu e";
inline const std::string kExponentStrictBefore = "Neue Primzahlen, da ";
inline const std::string kExponentStrictEnd = ".";

// --factor --ordner: the keys of a folder that share primes.
inline const std::string kFolderEcho = "Ordner: ";
inline const std::string kFolderUnreadable = "Der Ordner lässt sich nicht lesen: ";
inline const std::string kFolderKeys = "Schlüssel: ";
inline const std::string kFolderKeysFiles = " verschiedene Moduli; Schlüsseldateien: ";
inline const std::string kFolderSkipped = "; ohne lesbaren Schlüssel übergangen: ";
inline const std::string kFolderPair = "Gemeinsame Primzahl: ";
inline const std::string kFolderPairAnd = " und ";
inline const std::string kFolderPairPrime = ": ";
inline const std::string kFolderBroken = "Gebrochen: ";
inline const std::string kFolderBrokenOf = " von ";
inline const std::string kFolderBrokenIn = " Schlüsseln, Dauer der ggT-Bäume: ";
inline const std::string kFolderKeyBroken = "  ";
inline const std::string kFolderKeyP = ": p = ";
inline const std::string kFolderKeyQ = ", q = ";

}  // namespace rsademo::cli::texts
