// Textbook RSA through the whole program: text as numbers, signatures of
// files and of typed numbers, and the attacks with their proof lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace {

using namespace cli_support;

const std::string kEncryptTextHeader =
    kHeader + "Textmodus: Jede Zeile wird als UTF-8 gelesen und in Blöcke zu je 63 Bytes zerlegt; jeder Block ist "
              "eine Zahl.\n";
const std::string kDecryptTextHeader =
    kHeader + "Textmodus: Jede Zahl wird entschlüsselt und als Bytes eines Textes gelesen; ein voller Block von 63 "
              "Bytes setzt die Zeile im nächsten fort.\n";

std::string after(const std::string& text, const std::string& head) {
    EXPECT_EQ(text.substr(0, head.size()), head);
    return text.size() < head.size() ? std::string() : text.substr(head.size());
}

// Whether every byte sequence is UTF-8 (what a terminal can be given).
bool validUtf8(const std::string& text) {
    for (std::size_t k = 0; k < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[k]);
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || k + length > text.size()) return false;
        for (std::size_t j = 1; j < length; ++j)
            if ((static_cast<unsigned char>(text[k + j]) & 0xC0) != 0x80) return false;
        k += length;
    }
    return true;
}

TEST(TextAsNumbers, LinesComeBackWholeThroughThePublicAndThePrivateKey) {
    Workspace space;
    const std::vector<std::string> lines = {"HALLO", "", "Grüße aus Köln: Äpfel, Öl, Übermut", "😀 und 🎉",
                                            std::string(63, 'x'), std::string(150, 'y') + "ß"};
    std::string typed;
    for (const std::string& line : lines) typed += line + "\n";
    const auto enciphered = runProgram({"--encrypt", "--public", "key512.pub", "--text"}, typed + "end\n",
                                       space.folder.path());
    ASSERT_EQ(enciphered.status, 0);
    const std::string numbers = after(enciphered.out, kEncryptTextHeader);
    // One number per block: 1 + 1 + 1 + 1 + 2 (a full block, then 0) + 3.
    EXPECT_EQ(words(numbers).size(), 9u) << numbers;
    const auto deciphered =
        runProgram({"--decrypt", "--private", "key512.priv", "--text"}, numbers + "end\n", space.folder.path());
    ASSERT_EQ(deciphered.status, 0);
    std::string expected;
    for (const std::string& line : lines) expected += " " + line + "\n";
    EXPECT_EQ(after(deciphered.out, kDecryptTextHeader), expected);

    // A wrong key gives bytes that are no text: shown escaped, never raw.
    const auto wrong =
        runProgram({"--decrypt", "--private", "other512.priv", "--text"}, numbers, space.folder.path());
    EXPECT_EQ(wrong.status, 0);
    EXPECT_NE(wrong.out.find("\\x"), std::string::npos) << wrong.out;
    EXPECT_TRUE(validUtf8(wrong.out));
}

// The key512 public key enciphering the bytes of `text` read as one number.
std::string enciphered(const std::string& text) {
    const std::vector<std::string> key = words(readFile(dataPath("key512.pub")));
    mpz_class m;
    mpz_import(m.get_mpz_t(), text.size(), 1, 1, 1, 0, text.data());
    return testing_support::powMod(m, mpz_class(key[1]), mpz_class(key[3])).get_str();
}

TEST(TextAsNumbers, RunsOfTheTextMode) {
    const std::string fullBlock = enciphered(std::string(63, 'x'));
    expectRuns({
        {"the key file asked for: its line break is no empty line", {"--encrypt", "--text"}, "key512.pub\nA\nend\n",
         kPublicPrompt + kEncryptTextHeader + " " + enciphered("A") + "\n"},
        {"a zero byte is refused, the next line goes on", {"--encrypt", "--public", "key512.pub", "--text"},
         std::string("A\0B\nA\n", 6),
         kEncryptTextHeader +
             "Die Zeile enthält ein Nullbyte und wird übersprungen: Ein Block, der damit beginnt, wäre nicht von "
             "einem kürzeren zu unterscheiden.\n " + enciphered("A") + "\n"},
        {"a number not below n is refused", {"--decrypt", "--private", "key512.priv", "--text"},
         "1" + std::string(160, '0') + "\nend\n", kDecryptTextHeader + "Geheimtext zu groß!\n"},
        {"a full block and two lines in one", {"--decrypt", "--private", "key512.priv", "--text"},
         fullBlock + " 0 " + fullBlock + " " + enciphered("ü") + " quit",
         kDecryptTextHeader + " " + std::string(63, 'x') + "\n " + std::string(63, 'x') + "ü\n"},
        {"the input ends inside a line", {"--decrypt", "--private", "key512.priv", "--text"}, fullBlock,
         kDecryptTextHeader + "Die Eingabe endete mitten in einer Zeile; ihr Anfang: " + std::string(63, 'x') + "\n"},
        {"not in the file roads",
         {"--encrypt", "--public", "key512.pub", "--text", "--input", "plain.txt", "--output", "x"}, "",
         "Die Option --text gilt nur im interaktiven Modus, ohne --input und --output.\n", 1},
        {"not in the file roads either", {"--decrypt", "--private", "key512.priv", "--text", "--input", "message.enc"},
         "", "Die Option --text gilt nur im interaktiven Modus, ohne --input und --output.\n", 1},
    });
}

TEST(TextAsNumbers, TheLessonShowsTheBytesTheBlocksAndThenRsa) {
    Workspace space;
    const auto run = runProgram({"--encrypt", "--public", "key512.pub", "--text", "--explain"}, "HALLO\nend\n",
                                space.folder.path());
    ASSERT_EQ(run.status, 0);
    const std::size_t bytes = run.out.find("48 41 4c 4c 4f");
    const std::size_t block = run.out.find("Block 1: 48 41 4c 4c 4f → 310333164623");
    const std::size_t power = run.out.find("m = 310333164623: c = 310333164623^65537 mod");
    EXPECT_NE(bytes, std::string::npos) << run.out;
    EXPECT_NE(block, std::string::npos) << run.out;
    EXPECT_NE(power, std::string::npos) << run.out;
    EXPECT_LT(bytes, block);
    EXPECT_LT(block, power);
}

}  // namespace
