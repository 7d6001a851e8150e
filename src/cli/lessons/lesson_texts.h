// Every console text of the lessons (--explain) and of key pairs from chosen
// primes, in one place. Formulas are plain UTF-8.
#pragma once

#include <string>

namespace rsademo::cli::lesson {

// Framing
inline const std::string kKeyTitle = "── Erklärung: so entsteht das Schlüsselpaar ──";
inline const std::string kEncryptTitle = "── Erklärung: Verschlüsseln mit c = mᵉ mod n ──";
inline const std::string kDecryptTitle =
    "── Erklärung: Entschlüsseln mit dem Chinesischen Restsatz, m = cᵈ mod n ──";
inline const std::string kFileEncryptTitle = "── Erklärung: so wird die Datei verschlüsselt ──";
inline const std::string kFileDecryptTitle = "── Erklärung: so wird die Datei entschlüsselt ──";
inline const std::string kEnd = "── Ende der Erklärung ──";

// Long numbers and tables
inline const std::string kDigits = " Stellen";
inline const std::string kRowsLeftOut = "… ausgelassen: ";
inline const std::string kRows = " Zeilen …";

// Key pair: how p and q were found
inline const std::string kSearchStartP = "Start der Suche nach p: ";
inline const std::string kSearchStartQ = "Start der Suche nach q: ";
inline const std::string kSearchStartExplained =
    "  (Zufallsbytes als Zahl gelesen, oberstes und unterstes Bit gesetzt: ungerade und genau halb so lang wie n)";
inline const std::string kSieved = "  ungerade Zahlen ab dem Start bis zur Primzahl: ";
inline const std::string kTested = ", davon ohne kleinen Primfaktor und daher im Primzahltest: ";
inline const std::string kFreshStarts = "Neue Starts, weil p und q zu nah beieinander lagen: ";
inline const std::string kLengthRetries =
    "Wiederholungen, weil n zu kurz war (jedes Mal wird in einem Start ein Bit knapp unter dem obersten gesetzt): ";
inline const std::string kChosenPrimes = "Gewählte Primzahlen (die kleinere ist p): ";

// Key pair: the numbers
inline const std::string kProductN = "n = p · q = ";
inline const std::string kBitsOpen = " (";
inline const std::string kBitsClose = " Bit)";
inline const std::string kPhi = "φ(n) = (p − 1)(q − 1) = ";
inline const std::string kWhyE = "Warum e: e muss teilerfremd zu φ(n) sein, also ggT(e, φ(n)) = 1.";
inline const std::string kNextE = "  → wo der ggT nicht 1 ist, sind e und φ(n) nicht teilerfremd: e + 2 wird versucht";
inline const std::string kEChosen = "  → e = ";
inline const std::string kDTitle =
    "d = e⁻¹ mod φ(n) mit dem erweiterten Euklidischen Algorithmus; jede Zeile: Rest = x · e + y · φ(n)";
inline const std::string kUTitle =
    "u = p⁻¹ mod q mit dem erweiterten Euklidischen Algorithmus; jede Zeile: Rest = x · p + y · q";
inline const std::string kQuotient = "Quotient";
inline const std::string kRemainder = "Rest";
inline const std::string kGcdRow = "Der letzte Rest vor 0 ist der ggT: ";
inline const std::string kCoefficient = ", sein x ist ";
inline const std::string kReduce = " mod ";
inline const std::string kPlusModulus = " (x ist negativ, daher + ";
inline const std::string kPlusModulusClose = ")";
inline const std::string kCheckD = "Probe: e · d mod φ(n) = ";
inline const std::string kCheckU = "Probe: u · p mod q = ";
inline const std::string kDp = "dp = d mod (p − 1) = ";
inline const std::string kDq = "dq = d mod (q − 1) = ";
inline const std::string kKeyFilesHold =
    "Die öffentliche Schlüsseldatei enthält e und n, die private e, n, d, p, q und u; dp und dq werden beim Lesen "
    "daraus berechnet.";

// Interactive encryption
inline const std::string kKeyIs = "Schlüssel: ";
inline const std::string kExponentBinary = "e binär: ";
inline const std::string kSquareMultiply =
    "Quadrieren und Multiplizieren: für jedes Bit von e, vom höchsten an, wird der Wert quadriert und bei einer 1 "
    "mit m multipliziert (alles mod n); der Wert beginnt bei 1.";
inline const std::string kBit = "Stelle";
inline const std::string kBitValue = "Bit";
inline const std::string kSquared = "Wert² mod n";
inline const std::string kTimesBase = "· m mod n";
inline const std::string kResultC = "  c = ";
inline const std::string kOutsideRange =
    "  (Erklärt werden Zahlen von 0 bis n − 1; RSA rechnet nur mit Resten modulo n.)";

// Interactive decryption
inline const std::string kM1 = "  m₁ = c^dp mod p = ";
inline const std::string kM2 = "  m₂ = c^dq mod q = ";
inline const std::string kDifference = "  m₂ − m₁ = ";
inline const std::string kDifferenceModQ = "  (m₂ − m₁) mod q = ";
inline const std::string kH = "  h = u · (m₂ − m₁) mod q = ";
inline const std::string kM = "  m = m₁ + h · p = ";
inline const std::string kCheckM = "  Probe: mᵉ mod n = ";
inline const std::string kEqualsC = " = c";
inline const std::string kNotEqualC = " ≠ c (die Zahlen des Schlüssels passen nicht zusammen)";

// Files
inline const std::string kModulusBits = "n hat ";
inline const std::string kSessionKeyLength = " Bit, der Sitzungsschlüssel daher min(Bit − 24, 2048) / 8 = ";
inline const std::string kBytes = " Byte";
inline const std::string kSessionKeyBytes = "Sitzungsschlüssel (zufällige Bytes, hexadezimal; nur zum Lernen gezeigt):";
inline const std::string kMarker = "Block B: das Markierungsbyte ";
inline const std::string kMarkerAbove = " über den Schlüsselbytes (Byte 0 zuunterst), ";
inline const std::string kBlock = "B = ";
inline const std::string kHexadecimal = " (hexadezimal)";
inline const std::string kWrapped = "RSA-Schritt: W = Bᵉ mod n = ";
inline const std::string kHexStored = "W hexadezimal, so steht es in ";
inline const std::string kColon = ": ";
// The value after the formula is K, not the check word, which follows on its own line.
inline const std::string kCheckWordFormed =
    "Prüfwort = HMAC-SHA-256(K, verschlüsselte Bytes der Datei) mit K = SHA-256(\"";
inline const std::string kCheckWordKey = "\" ‖ Sitzungsschlüssel) = ";
inline const std::string kCheckWordIs = "Prüfwort: ";
inline const std::string kCheckWordStored = "Prüfwort aus der Schlüsseldatei: ";
inline const std::string kCheckWordComputed = "Prüfwort über die verschlüsselte Datei: ";
inline const std::string kCheckWordNone = "(keine, eine ältere Schlüsseldatei: ihr wird vertraut)";
inline const std::string kCheckWordsMatch = "Die Prüfwörter stimmen überein.";
inline const std::string kCheckWordsDiffer = "Die Prüfwörter sind verschieden: entschlüsselt wird nichts.";
inline const std::string kKeystream = "ARC4: die ersten 256 Bytes des Schlüsselstroms werden verworfen, die nächsten:";
inline const std::string kDataBefore = "Die ersten Bytes vorher: ";
inline const std::string kDataAfter = "Die ersten Bytes nachher (vorher ⊕ Schlüsselstrom): ";
inline const std::string kEmptyFile = "(die Datei ist leer)";
inline const std::string kReadWord = "Erstes Wort der Schlüsseldatei ";
inline const std::string kAsNumber = "W als Zahl: ";
inline const std::string kBlockBits = "B hat ";
inline const std::string kTopByte = " Bit; die obersten 8 Bit sind ";
inline const std::string kMarkerFits = ", das Markierungsbyte: passt";
inline const std::string kMarkerWrong = ", nicht das Markierungsbyte ";
inline const std::string kLengthFromBlock = "Schlüssellänge aus B: Bit / 8 − 1 = ";
inline const std::string kLengthExpected = ", aus n erwartet: ";
inline const std::string kNotBelowModulus = "W ist nicht kleiner als n: kein Block dieses Schlüssels.";

// Refusals
inline const std::string kExplainNeedsOutput =
    "--explain geht nicht mit der Ausgabe auf die Standardausgabe: sie gehört den Daten. Bitte --output angeben!";
inline const std::string kValueOf = "Der Wert von ";
inline const std::string kNotANumber = " ist keine Zahl: ";
inline const std::string kNotPrime = " ist keine Primzahl: ";
inline const std::string kIsTwo = " ist 2: p und q müssen ungerade Primzahlen sein, sonst wäre n gerade und verbärge nichts!";
inline const std::string kPrimeTooLong = " hat mehr als 16384 Bit!";
inline const std::string kEqualPrimes = "p und q müssen verschieden sein!";
inline const std::string kModulusTooLong = "n = p · q hat mehr als 16384 Bit!";
inline const std::string kExponentTooSmall = "e muss größer als 1 sein!";
inline const std::string kExponentEven = "e muss ungerade sein!";
inline const std::string kExponentTooLarge = "e muss kleiner als φ(n) = ";
inline const std::string kExponentTooLargeEnd = " sein!";
inline const std::string kExponentTooLargeForLength = "e ist zu groß für diese Schlüssellänge!";
inline const std::string kExponentShares = "e hat mit φ(n) = ";
inline const std::string kExponentSharesFactor = " den gemeinsamen Teiler ";
inline const std::string kExponentSharesEnd = ": e muss teilerfremd zu φ(n) sein!";

}  // namespace rsademo::cli::lesson
