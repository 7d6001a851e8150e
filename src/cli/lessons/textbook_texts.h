// Every console text of text as numbers, the signatures and the attacks on
// textbook RSA, in one place.
#pragma once

#include <string>

namespace rsademo::cli::textbook_texts {

// Text as numbers
inline const std::string kTextModeHeader =
    "Textmodus: Jede Zeile wird als UTF-8 gelesen und in Blöcke zu je ";
inline const std::string kTextModeHeaderEnd = " Bytes zerlegt; jeder Block ist eine Zahl.";
inline const std::string kTextDecryptHeader =
    "Textmodus: Jede Zahl wird entschlüsselt und als Bytes eines Textes gelesen; ein voller Block von ";
inline const std::string kTextDecryptHeaderEnd = " Bytes setzt die Zeile im nächsten fort.";
inline const std::string kTextOnlyInteractive =
    "Die Option --text gilt nur im interaktiven Modus, ohne --input und --output.";
inline const std::string kKeyTooShortForText =
    "Der Modulus ist zu kurz für Text: Ein Block braucht mindestens ein Byte unter n.";
inline const std::string kZeroByteInLine =
    "Die Zeile enthält ein Nullbyte und wird übersprungen: Ein Block, der damit beginnt, wäre nicht von einem "
    "kürzeren zu unterscheiden.";
inline const std::string kLineCutOff = "Die Eingabe endete mitten in einer Zeile; ihr Anfang: ";
inline const std::string kTextTitle = "── Erklärung: Text als Zahlen ──";
inline const std::string kLineBytes = "Die Zeile als UTF-8-Bytes (hexadezimal): ";
inline const std::string kNoBytes = "(keine)";
inline const std::string kBlocksOf = "Blöcke zu je ⌊(bits(n) − 1)/8⌋ = ";
inline const std::string kBlocksOfEnd =
    " Bytes, jeder als Zahl gelesen (das erste Byte ist das höchste); der letzte Block ist immer kürzer, "
    "notfalls leer (0), damit das Ende der Zeile erkennbar ist:";
inline const std::string kBlock = "Block ";
inline const std::string kBlockBytes = "Die Bytes des Blocks: ";
inline const std::string kBlockFull = "Ein voller Block: Die Zeile geht im nächsten Block weiter.";
inline const std::string kBlockEnds = "Ein kürzerer Block: Er beendet die Zeile.";
inline const std::string kBlockTooLong =
    "Länger als ein Block: Diese Zahl stammt von keinem Text dieses Schlüssels (falscher Schlüssel?). Bytes, "
    "die kein UTF-8 sind, werden als \\xHH gezeigt.";

}  // namespace rsademo::cli::textbook_texts
