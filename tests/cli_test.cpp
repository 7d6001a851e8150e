// The program as a whole: arguments and standard input in, standard output,
// files and exit status out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <sstream>

#include "process_runner.h"
#include "test_support.h"

using testing_support::dataPath;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

const std::string kLengthPrompt = "Geben sie die Schlüssellänge in Bit ein (ca. 1024 bis 4096): ";
const std::string kPublicPrompt = "Geben sie den Namen für die öffentliche Schlüsseldatei an: ";
const std::string kPrivatePrompt = "Geben sie den Namen für die private Schlüsseldatei an: ";
const std::string kInputEnded = "\nDie Eingabe ist zu Ende, ohne dass ein Wert angegeben wurde.\n";
const std::string kDone = "Schlüsselpaar erfolgreich generiert!\n";
const std::string kHeader =
    "~Interaktiver Modus~Beenden mit 'quit', 'exit' oder 'end'\n"
    "Gib Zahlen ein, die durch RSA verschlüsselt werden sollen…\n";
// The random source's lines for the 61 session-key bytes of a 512-bit key.
const std::string kRandom512 =
    "\nGeneriere Zufall: Bewegen Sie die Maus, tippen Sie, arbeiten Sie mit dem PC und benutzen Sie die "
    "Festplatte.\n********\n";

// A scratch folder holding copies of the test keys and data.
struct Workspace {
    ScratchFolder folder;
    Workspace() {
        for (const char* name : {"key512.pub", "key512.priv", "other512.priv", "small.pub", "small.priv",
                                 "message.txt", "message.enc", "message.enc.schluessel"})
            writeFile(folder.file(name), readFile(dataPath(name)));
        writeFile(folder.file("plain.txt"), "Ein kleiner Text.\n");
    }
    std::string read(const std::string& name) const { return readFile(folder.file(name)); }
    bool exists(const std::string& name) const {
        struct stat st {};
        return ::lstat(folder.file(name).c_str(), &st) == 0;
    }
};

// One run of the program whose whole output is known.
struct ExactCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    int status;
    std::function<void(Workspace&)> prepare = nullptr;
    std::function<void(const Workspace&)> check = nullptr;
};

void runExact(const std::vector<ExactCase>& cases) {
    for (const ExactCase& c : cases) {
        Workspace space;
        if (c.prepare) c.prepare(space);
        testing_support::RunResult result = runProgram(c.arguments, c.input, space.folder.path());
        EXPECT_EQ(result.out, c.output) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_FALSE(result.timedOut) << c.name;
        if (c.check) c.check(space);
    }
}

void unchanged(const Workspace& space) {
    EXPECT_EQ(space.read("message.enc"), readFile(dataPath("message.enc")));
    EXPECT_EQ(space.read("message.enc.schluessel"), readFile(dataPath("message.enc.schluessel")));
    EXPECT_EQ(space.read("plain.txt"), "Ein kleiner Text.\n");
}

}  // namespace

TEST(Cli, HelpPageAndDispatch) {
    const std::string help = readFile(dataPath("help_page.txt"));
    runExact({
        {"no argument", {}, "\n", help, 0},
        {"--help", {"--help"}, "x", help, 0},
        {"end of input at the wait", {"--help"}, "", help, 0},
        {"--encrypt alone", {"--encrypt"}, "\n", help, 0},
        {"--decrypt alone", {"--decrypt"}, "\n", help, 0},
        {"any other word", {"hallo"}, "\n", help, 0},
        {"two words without a command", {"--foo", "--bar"}, "", "", 0},
        {"--encrypt wins over --decrypt", {"--encrypt", "--decrypt"}, "", kPublicPrompt + kInputEnded, 1},
        {"--new wins", {"--decrypt", "--new"}, "", kLengthPrompt + kInputEnded, 1},
        {"--help --new runs the key-pair command", {"--help", "--new"}, "", kLengthPrompt + kInputEnded, 1},
        {"--decrypt with another word", {"--decrypt", "x"}, "", kPrivatePrompt + kInputEnded, 1},
    });
}

TEST(Cli, ProgramNameCountsAsAWord) {
    Workspace space;
    auto result = runProgram({}, "", space.folder.path(), "--new");
    EXPECT_EQ(result.out, kLengthPrompt + kInputEnded);
    auto help = runProgram({}, "\n", space.folder.path(), "./bin/rsa");
    EXPECT_NE(help.out.find(" Beispiele: ./bin/rsa --new --size 4096"), std::string::npos);
}

TEST(Cli, KeyPairRefusals) {
    runExact({
        {"length beyond the limit",
         {"--new", "--size", "99999999999", "--public", "pub", "--private", "priv"},
         "",
         "Schlüssellänge: 2147483647\nDie Schlüssellänge darf höchstens 16384 Bit betragen!\n",
         1,
         nullptr,
         [](const Workspace& s) { EXPECT_FALSE(s.exists("pub")); }},
        {"end of input at the length prompt", {"--new"}, "", kLengthPrompt + kInputEnded, 1},
        {"only wrong answers", {"--new", "--size", "8"}, "x 12 -5", kLengthPrompt + kLengthPrompt + kLengthPrompt +
                                                                         kLengthPrompt + kInputEnded, 1},
    });
}

// Key-pair runs: the generation's lines between are random, the rest is not.
TEST(Cli, KeyPairCommand) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string prefix, suffix;
        int status;
    } cases[] = {
        {"all options", {"--new", "--size", "64", "--public", "pub", "--private", "priv"}, "",
         "Schlüssellänge: 64\n\nGeneriere Zufall: ", "Public-Key-Dateiname: pub\nPrivate-Key-Dateiname: priv\n" + kDone, 0},
        {"everything asked", {"--new"}, "64\npub\npriv\n", kLengthPrompt + "Schlüssellänge: 64\n\nGeneriere",
         kPublicPrompt + "Public-Key-Dateiname: pub\n" + kPrivatePrompt + "Private-Key-Dateiname: priv\n" + kDone, 0},
        {"a mix", {"--new", "--private", "priv"}, "  64 pub", kLengthPrompt + "Schlüssellänge: 64\n",
         kPublicPrompt + "Public-Key-Dateiname: pub\nPrivate-Key-Dateiname: priv\n" + kDone, 0},
        {"option as last word is asked", {"--new", "--size", "64", "--private", "priv", "--public"}, "pub",
         "Schlüssellänge: 64\n", kPublicPrompt + "Public-Key-Dateiname: pub\nPrivate-Key-Dateiname: priv\n" + kDone, 0},
        {"too short, asked until long enough", {"--new", "--size", "20", "--public", "pub", "--private", "priv"},
         "16\n48\n", kLengthPrompt + kLengthPrompt + "Schlüssellänge: 48\n", kDone, 0},
        {"answers that are no number are dropped", {"--new", "--size", "x", "--public", "pub", "--private", "priv"},
         "abc 99999999999 64x 64", kLengthPrompt + kLengthPrompt + kLengthPrompt + kLengthPrompt +
         "Schlüssellänge: 64\n", kDone, 0},
        {"length corrected", {"--new", "--size", "1000", "--public", "pub", "--private", "priv"}, "",
         "Schlüssellänge: 1000\nDie Bitlänge soll ein Vielfaches von 16 sein!\nNeue Schlüssellänge: 992\n", kDone, 0},
        {"trailing text of the value word", {"--new", "--size", "64Bit", "--public", "pub", "--private", "priv"}, "",
         "Schlüssellänge: 64\n", kDone, 0},
        {"end of input at a name prompt", {"--new", "--size", "64", "--private", "priv"}, "",
         "Schlüssellänge: 64\n", kPublicPrompt + kInputEnded, 1},
    };
    for (const Case& c : cases) {
        Workspace space;
        auto result = runProgram(c.arguments, c.input, space.folder.path());
        EXPECT_EQ(result.out.substr(0, c.prefix.size()), c.prefix) << c.name << "\n" << result.out;
        ASSERT_GE(result.out.size(), c.suffix.size()) << c.name;
        EXPECT_EQ(result.out.substr(result.out.size() - c.suffix.size()), c.suffix) << c.name << "\n" << result.out;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        if (c.status == 0) {
            EXPECT_EQ(space.read("pub").substr(0, 3), "e: ") << c.name;
            EXPECT_EQ(space.read("priv").substr(0, 3), "e:\n") << c.name;
            EXPECT_EQ(testing_support::permissionBits(space.folder.file("priv")), 0600u) << c.name;
        }
    }
}

TEST(Cli, KeyPairFilesThatCannotBeWritten) {
    Workspace space;
    auto result = runProgram({"--new", "--size", "64", "--public", "nowhere/pub", "--private", "priv"}, "",
                             space.folder.path());
    const std::string suffix =
        "Public-Key-Dateiname: nowhere/pub\nDie Datei nowhere/pub kann nicht angelegt werden! (Grund: nicht vorhanden)\n";
    EXPECT_EQ(result.out.substr(result.out.size() - suffix.size()), suffix);
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(space.exists("priv"));

    result = runProgram({"--new", "--size", "64", "--public", "pub", "--private", "nowhere/priv"}, "",
                        space.folder.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.find("erfolgreich"), std::string::npos);
    EXPECT_FALSE(space.exists("pub")) << "a public key without its private half is taken back";

    // The same name twice: the private-key file, written second, stays.
    result = runProgram({"--new", "--size", "64", "--public", "k", "--private", "k"}, "", space.folder.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(space.read("k").substr(0, 3), "e:\n");
    EXPECT_EQ(testing_support::permissionBits(space.folder.file("k")), 0600u);
}

TEST(Cli, InteractiveMode) {
    const std::vector<std::string> encrypt = {"--encrypt", "--public", "small.pub"};
    const std::vector<std::string> decrypt = {"--decrypt", "--private", "small.priv"};
    runExact({
        {"empty input", encrypt, "", kHeader, 0},
        {"numbers until a stop word", encrypt, "5 7\nend 9", kHeader + " 3086\n 2369\n", 0},
        {"numbers until the end of input", encrypt, "5\n\n7", kHeader + " 3086\n 2369\n", 0},
        {"prefixed forms", encrypt, "0x5 07 0X07", kHeader + " 3086\n 2369\n 2369\n", 0},
        {"too large", encrypt, "3233 3232 quit", kHeader + "Klartext zu groß! 0\n 3232\n", 0},
        {"no number, and stop words are exact",
         encrypt,
         "abc END 5 exit",
         kHeader + "Keine Zahl, wird übersprungen: abc\nKeine Zahl, wird übersprungen: END\n 3086\n",
         0},
        {"help never stops encryption", encrypt, "5 help 7", kHeader + " 3086\nKeine Zahl, wird übersprungen: help\n 2369\n", 0},
        {"decryption", decrypt, "2369 3086 exit", kHeader + " 7\n 5\n", 0},
        {"help first is no stop word", decrypt, "help 2369", kHeader + "Keine Zahl, wird übersprungen: help\n 7\n", 0},
        {"help after a number stops", decrypt, "2369 help 3086", kHeader + " 7\n", 0},
        {"too large to decrypt", decrypt, "4000 1", kHeader + "Geheimtext zu groß! 0\n 1\n", 0},
        {"encryption with --input alone", {"--encrypt", "--public", "small.pub", "--input", "plain.txt"}, "5",
         kHeader + " 3086\n", 0, nullptr, unchanged},
        {"encryption with --output alone", {"--encrypt", "--public", "small.pub", "--output", "plain.txt"}, "",
         kHeader, 0, nullptr, unchanged},
        {"decryption with --output alone", {"--decrypt", "--private", "small.priv", "--output", "x"}, "", kHeader, 0,
         nullptr, [](const Workspace& s) { EXPECT_FALSE(s.exists("x")); }},
        {"key asked on the console", {"--encrypt", "--input", "x"}, "small.pub 5", kPublicPrompt + kHeader + " 3086\n",
         0},
    });
}

TEST(Cli, KeyFileRefusals) {
    auto put = [](const std::string& name, const std::string& content) {
        return [name, content](Workspace& s) { writeFile(s.folder.file(name), content); };
    };
    runExact({
        {"public key missing", {"--encrypt", "--public", "none", "--input", "plain.txt", "--output", "plain.txt"}, "",
         "Öffentlicher Schlüssel nicht verfügbar\n", 1, nullptr, unchanged},
        {"public key empty", {"--encrypt", "--public", "empty"}, "", "Öffentlicher Schlüssel nicht verfügbar\n", 1,
         put("empty", "")},
        {"public key a folder", {"--encrypt", "--public", "."}, "", "Öffentlicher Schlüssel nicht verfügbar\n", 1},
        {"public key asked, then missing", {"--encrypt", "--input", "a", "--output", "a"}, "none\nmore",
         kPublicPrompt + "Öffentlicher Schlüssel nicht verfügbar\n", 1},
        {"public key short", {"--encrypt", "--public", "bad"}, "", "Die Schlüsseldatei bad enthält zu wenige Angaben!\n", 1,
         put("bad", "e: 17\n")},
        {"public key letters", {"--encrypt", "--public", "bad"}, "",
         "Die Schlüsseldatei bad enthält einen Wert, der keine Zahl ist!\n", 1, put("bad", "e: 17\nn: zwei")},
        {"public key n = 0", {"--encrypt", "--public", "bad"}, "",
         "Die Schlüsseldatei bad enthält keinen brauchbaren Schlüssel!\n", 1, put("bad", "e: 17\nn: 0")},
        {"private key missing", {"--decrypt", "--private", "none", "--input", "message.enc"}, "",
         "Private Schlüssel nicht verfügbar\n", 1, nullptr, unchanged},
        {"public key given as private key", {"--decrypt", "--private", "key512.pub", "--input", "message.enc"}, "",
         "Die Schlüsseldatei key512.pub enthält zu wenige Angaben!\n", 1, nullptr, unchanged},
        {"private key with p = 1", {"--decrypt", "--private", "bad", "--input", "message.enc", "--output", "message.enc"},
         "", "Die Schlüsseldatei bad enthält keinen brauchbaren Schlüssel!\n", 1,
         put("bad", "e:\n17\nn:\n3233\nd:\n2753\np:\n1\nq:\n61\nu:\n38"), unchanged},
    });
}

TEST(Cli, Encryption) {
    const std::vector<std::string> inPlace = {"--encrypt", "--input", "plain.txt", "--output", "plain.txt", "--public",
                                              "key512.pub"};
    runExact({
        {"in place", inPlace, "", kRandom512 + "Fertig!\n", 0, nullptr,
         [](const Workspace& s) {
             EXPECT_NE(s.read("plain.txt"), "Ein kleiner Text.\n");
             EXPECT_EQ(s.read("plain.txt").size(), 18u);
             // The wrapped key, one blank, the check word of 64 digits.
             std::string key = s.read("plain.txt.schluessel");
             const std::size_t blank = key.find(' ');
             ASSERT_NE(blank, std::string::npos) << key;
             EXPECT_GT(blank, 0u);
             EXPECT_EQ(key.substr(0, blank).find_first_not_of("0123456789abcdef"), std::string::npos);
             EXPECT_EQ(key.size() - blank - 1, 64u) << key;
             EXPECT_EQ(key.find_first_not_of("0123456789abcdef", blank + 1), std::string::npos) << key;
         }},
        {"already enciphered", inPlace, "", "Ist bereits verschlüsselt, da plain.txt.schluessel existiert!\n", 1,
         [](Workspace& s) { writeFile(s.folder.file("plain.txt.schluessel"), "ab"); },
         [](const Workspace& s) {
             EXPECT_EQ(s.read("plain.txt"), "Ein kleiner Text.\n");
             EXPECT_EQ(s.read("plain.txt.schluessel"), "ab");
         }},
        {"an empty session-key file does not count", inPlace, "", kRandom512 + "Fertig!\n", 0,
         [](Workspace& s) { writeFile(s.folder.file("plain.txt.schluessel"), ""); },
         [](const Workspace& s) { EXPECT_FALSE(s.read("plain.txt.schluessel").empty()); }},
        {"into a copy", {"--encrypt", "--input", "plain.txt", "--output", "copy", "--public", "key512.pub"}, "",
         kRandom512 + "Fertig!\n", 0, [](Workspace& s) { writeFile(s.folder.file("copy.schluessel"), "old"); },
         [](const Workspace& s) {
             EXPECT_EQ(s.read("plain.txt"), "Ein kleiner Text.\n");
             EXPECT_EQ(s.read("copy").size(), 18u);
             EXPECT_NE(s.read("copy.schluessel"), "old");
             EXPECT_FALSE(s.exists("plain.txt.schluessel"));
         }},
        {"two spellings of one file are in place", {"--encrypt", "--input", "./plain.txt", "--output", "plain.txt",
                                                     "--public", "key512.pub"}, "", kRandom512 + "Fertig!\n", 0,
         nullptr,
         [](const Workspace& s) {
             EXPECT_EQ(s.read("plain.txt").size(), 18u);
             EXPECT_NE(s.read("plain.txt"), "Ein kleiner Text.\n");
             EXPECT_TRUE(s.exists("plain.txt.schluessel"));
         }},
        {"a link and its target", {"--encrypt", "--input", "link", "--output", "plain.txt", "--public", "key512.pub"},
         "", kRandom512 + "Fertig!\n", 0,
         [](Workspace& s) { ASSERT_EQ(::symlink("plain.txt", s.folder.file("link").c_str()), 0); },
         [](const Workspace& s) {
             EXPECT_NE(s.read("plain.txt"), "Ein kleiner Text.\n");
             EXPECT_EQ(s.read("plain.txt").size(), 18u);
         }},
        {"in place with the other name's key file", {"--encrypt", "--input", "link", "--output", "plain.txt",
                                                      "--public", "key512.pub"}, "",
         "Ist bereits verschlüsselt, da plain.txt.schluessel existiert!\n", 1,
         [](Workspace& s) {
             ASSERT_EQ(::symlink("plain.txt", s.folder.file("link").c_str()), 0);
             writeFile(s.folder.file("plain.txt.schluessel"), "ab");
         },
         [](const Workspace& s) { EXPECT_EQ(s.read("plain.txt"), "Ein kleiner Text.\n"); }},
        {"empty file", {"--encrypt", "--input", "empty", "--output", "empty", "--public", "key512.pub"}, "",
         kRandom512 + "Fertig!\n", 0, [](Workspace& s) { writeFile(s.folder.file("empty"), ""); },
         [](const Workspace& s) {
             EXPECT_EQ(s.read("empty"), "");
             EXPECT_TRUE(s.exists("empty.schluessel"));
         }},
        {"missing input", {"--encrypt", "--input", "none", "--output", "out", "--public", "key512.pub"}, "",
         "Die Datei none ist nicht vorhanden oder keine lesbare Datei!\n", 1, nullptr,
         [](const Workspace& s) {
             EXPECT_FALSE(s.exists("out"));
             EXPECT_FALSE(s.exists("out.schluessel"));
         }},
        {"folder as input", {"--encrypt", "--input", ".", "--output", ".", "--public", "key512.pub"}, "",
         "Die Datei . ist nicht vorhanden oder keine lesbare Datei!\n", 1, nullptr,
         [](const Workspace& s) { EXPECT_FALSE(s.exists("..schluessel")); }},
        {"modulus too short for a session key", {"--encrypt", "--input", "plain.txt", "--output", "plain.txt",
                                                  "--public", "small.pub"}, "",
         "Der Modulus des öffentlichen Schlüssels ist zu kurz für einen Sitzungsschlüssel (mindestens 32 Bit)!\n", 1,
         nullptr, unchanged},
        {"output folder missing", {"--encrypt", "--input", "plain.txt", "--output", "nowhere/x", "--public",
                                   "key512.pub"}, "",
         kRandom512 + "Die Datei nowhere/x kann nicht angelegt werden! (Grund: nicht vorhanden)\n", 1, nullptr, unchanged},
    });
}

TEST(Cli, Decryption) {
    const std::string plain = readFile(dataPath("message.txt"));
    const std::vector<std::string> base = {"--decrypt", "--private", "key512.priv", "--input", "message.enc"};
    auto with = [&base](std::vector<std::string> more) {
        std::vector<std::string> all = base;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    auto put = [](const std::string& name, const std::string& content) {
        return [name, content](Workspace& s) { writeFile(s.folder.file(name), content); };
    };
    auto reader = std::make_shared<testing_support::PipeReader>();
    runExact({
        {"to standard output", base, "", plain + "\n", 0, nullptr, unchanged},
        {"into a copy", with({"--output", "copy"}), "", "Fertig!\n", 0, nullptr,
         [&plain](const Workspace& s) {
             unchanged(s);
             EXPECT_EQ(s.read("copy"), plain);
         }},
        {"in place", with({"--output", "message.enc"}), "", "Fertig!\n", 0, nullptr,
         [&plain](const Workspace& s) {
             EXPECT_EQ(s.read("message.enc"), plain);
             EXPECT_FALSE(s.exists("message.enc.schluessel"));
         }},
        {"in place under another spelling", with({"--output", "./message.enc"}), "", "Fertig!\n", 0, nullptr,
         [&plain](const Workspace& s) {
             EXPECT_EQ(s.read("message.enc"), plain);
             EXPECT_FALSE(s.exists("message.enc.schluessel"));
         }},
        {"session-key file missing", with({"--output", "message.enc"}), "",
         "message.enc.schluessel ist nicht vorhanden!\nDiese Datei enthält den verschlüsselten ARC4-Schlüssel der "
         "Datei!\n",
         1, [](Workspace& s) { ::unlink(s.folder.file("message.enc.schluessel").c_str()); },
         [](const Workspace& s) { EXPECT_EQ(s.read("message.enc"), readFile(dataPath("message.enc"))); }},
        {"wrong private key", {"--decrypt", "--private", "other512.priv", "--input", "message.enc", "--output",
                               "message.enc"}, "", "Ungültiger Sitzungsschlüssel oder falscher Private-Key\n", 1,
         nullptr, unchanged},
        {"session key not hexadecimal", with({"--output", "message.enc"}), "",
         "Die Datei message.enc.schluessel enthält keine Hexadezimalzahl!\n", 1,
         put("message.enc.schluessel", "Schlüssel"),
         [](const Workspace& s) { EXPECT_EQ(s.read("message.enc"), readFile(dataPath("message.enc"))); }},
        {"session key only white space", base, "", "Die Datei message.enc.schluessel enthält keine Hexadezimalzahl!\n",
         1, put("message.enc.schluessel", " \n\t")},
        {"session key with a minus sign", base, "", "Ungültiger Sitzungsschlüssel oder falscher Private-Key\n", 1,
         put("message.enc.schluessel", "-" + readFile(dataPath("message.enc.schluessel")))},
        {"session key not below the modulus", base, "",
         "Geheimtext zu groß!Ungültiger Sitzungsschlüssel oder falscher Private-Key\n", 1,
         put("message.enc.schluessel", std::string(200, 'f'))},
        {"empty enciphered file to standard output", {"--decrypt", "--private", "key512.priv", "--input", "e"}, "",
         "\n", 0, [](Workspace& s) {
             writeFile(s.folder.file("e"), "");
             writeFile(s.folder.file("e.schluessel"), readFile(dataPath("message.enc.schluessel")));
         }},
        {"missing data file", {"--decrypt", "--private", "key512.priv", "--input", "gone", "--output", "gone"}, "",
         "Die Datei gone ist nicht vorhanden oder keine lesbare Datei!\n", 1,
         put("gone.schluessel", readFile(dataPath("message.enc.schluessel"))),
         [](const Workspace& s) { EXPECT_TRUE(s.exists("gone.schluessel")); }},
        {"missing data file to standard output", {"--decrypt", "--private", "key512.priv", "--input", "gone"}, "",
         "Die Datei gone ist nicht vorhanden oder keine lesbare Datei!\n", 1,
         put("gone.schluessel", readFile(dataPath("message.enc.schluessel")))},
        {"output folder missing", with({"--output", "nowhere/x"}), "",
         "Die Datei nowhere/x kann nicht angelegt werden! (Grund: nicht vorhanden)\n", 1, nullptr, unchanged},
        {"a device as output stays a device", with({"--output", "/dev/null"}), "", "Fertig!\n", 0, nullptr,
         [](const Workspace& s) {
             unchanged(s);
             struct stat st {};
             ASSERT_EQ(::stat("/dev/null", &st), 0);
             EXPECT_TRUE(S_ISCHR(st.st_mode));
         }},
        {"a pipe as output", with({"--output", "pipe"}), "", "Fertig!\n", 0,
         [reader](Workspace& s) {
             // A reader that keeps the pipe open and copies what comes.
             ASSERT_EQ(::mkfifo(s.folder.file("pipe").c_str(), 0600), 0);
             ASSERT_TRUE(reader->start(s.folder.file("pipe"), s.folder.file("got")));
         },
         [reader, &plain](const Workspace& s) {
             EXPECT_TRUE(reader->finish(10)) << "the reader saw no end of the pipe";
             EXPECT_EQ(s.read("got"), plain);
             struct stat st {};
             ASSERT_EQ(::lstat(s.folder.file("pipe").c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
    });
}

TEST(Cli, RoundTripsThroughEveryRoad) {
    Workspace space;
    std::string content(300000, '\0');
    for (std::size_t k = 0; k < content.size(); ++k) content[k] = static_cast<char>(k * k >> 5);
    writeFile(space.folder.file("data"), content);
    auto run = [&space](std::vector<std::string> arguments) {
        return runProgram(arguments, "", space.folder.path());
    };
    ASSERT_EQ(run({"--encrypt", "--input", "data", "--output", "enc", "--public", "key512.pub"}).status, 0);
    ASSERT_EQ(run({"--encrypt", "--input", "data", "--output", "data", "--public", "key512.pub"}).status, 0);
    ASSERT_EQ(space.read("data").size(), content.size());
    EXPECT_NE(space.read("data"), space.read("enc")) << "each run has a fresh session key";

    auto toOutput = run({"--decrypt", "--input", "enc", "--private", "key512.priv"});
    EXPECT_TRUE(toOutput.out == content + "\n");
    ASSERT_EQ(run({"--decrypt", "--input", "enc", "--output", "copy", "--private", "key512.priv"}).status, 0);
    EXPECT_TRUE(space.read("copy") == content);
    ASSERT_EQ(run({"--decrypt", "--input", "data", "--output", "data", "--private", "key512.priv"}).status, 0);
    EXPECT_TRUE(space.read("data") == content);
    EXPECT_FALSE(space.exists("data.schluessel"));
    EXPECT_TRUE(space.exists("enc.schluessel"));
}

namespace {

using Snapshot = std::map<std::string, std::string>;

// Every name in the folder and its subfolders with its content; a link, a
// pipe or a file too large to read whole is recorded by what it is instead.
void record(const std::string& folder, const std::string& prefix, Snapshot& files) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = prefix + entry.path().filename().string();
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        if (S_ISLNK(st.st_mode)) {
            files[name] = "<link to " + std::filesystem::read_symlink(entry.path()).string() + ">";
        } else if (S_ISDIR(st.st_mode)) {
            files[name] = "<folder>";
            record(entry.path().string(), name + "/", files);
        } else if (!S_ISREG(st.st_mode)) {
            files[name] = "<special>";
        } else if (st.st_size > (1 << 20)) {
            files[name] = "<" + std::to_string(st.st_size) + " bytes, changed " + std::to_string(st.st_mtim.tv_sec) +
                          "." + std::to_string(st.st_mtim.tv_nsec) + ">";
        } else {
            files[name] = readFile(entry.path().string());
        }
    }
}

Snapshot snapshot(const Workspace& space) {
    Snapshot files;
    record(space.folder.path(), "", files);
    return files;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

// The key512 private-key file with value `index` (0 = e ... 5 = u) replaced.
std::string privateWith(int index, const std::string& value) {
    std::vector<std::string> w = words(readFile(dataPath("key512.priv")));
    w[static_cast<std::size_t>(2 * index + 1)] = value;
    std::string text;
    for (std::size_t k = 0; k < w.size(); k += 2) text += w[k] + "\n" + w[k + 1] + (k + 2 < w.size() ? "\n" : "");
    return text;
}

struct Invocation {
    std::vector<std::string> arguments;
    std::string input;
};

// Runs one malformed input through a command: the expected status, a message
// on standard output, nothing on standard error, and on a refusal no file changed.
void expectHandled(const std::string& what, const Invocation& run, int status,
                   const std::function<void(Workspace&)>& prepare) {
    Workspace space;
    prepare(space);
    const Snapshot before = snapshot(space);
    auto result = runProgram(run.arguments, run.input, space.folder.path());
    std::string command;
    for (const std::string& word : run.arguments) command += word + " ";
    EXPECT_FALSE(result.timedOut) << what << ": " << command;
    EXPECT_EQ(result.status, status) << what << ": " << command << "\n" << result.out;
    EXPECT_EQ(result.err, "") << what << ": " << command;
    EXPECT_FALSE(result.out.empty()) << what << ": " << command;
    if (status == 1) {
        EXPECT_EQ(result.out.back(), '\n') << what << ": " << command;
        EXPECT_EQ(result.out.find("Fertig!"), std::string::npos) << what << ": " << command;
        EXPECT_TRUE(snapshot(space) == before) << what << ": " << command;
    }
}

}  // namespace

TEST(Cli, MalformedKeyFilesInEveryCommand) {
    struct Case {
        const char* name;
        std::string content;  // empty: the key's path is a folder
        bool validAsPublicKey;
    } cases[] = {
        {"white space only", " \n\t\n ", false},
        {"too few words", "e: 65537", false},
        {"letters", privateWith(1, "zwölf"), false},
        {"NUL byte", privateWith(1, std::string("12\0" "34", 5)), false},
        {"n = 0", privateWith(1, "0"), false},
        {"negative n", privateWith(1, "-3233"), false},
        {"p = 1", privateWith(3, "1"), true},
        {"q = 1", privateWith(4, "1"), true},
        {"p even", privateWith(3, "10"), true},
        {"d = 0", privateWith(2, "0"), true},
        {"a public-key file given as private key", readFile(dataPath("key512.pub")), true},
        {"a folder", "", false},
        {"e = n", privateWith(0, words(readFile(dataPath("key512.pub")))[3]), false},
        {"d = n", privateWith(2, words(readFile(dataPath("key512.pub")))[3]), true},
        {"u = n", privateWith(5, words(readFile(dataPath("key512.pub")))[3]), true},
        {"p * q is not n", privateWith(1, mpz_class(mpz_class(words(readFile(dataPath("key512.pub")))[3]) + 2).get_str()),
         true},
        {"p = q", privateWith(4, words(readFile(dataPath("key512.priv")))[7]), true},
        {"over the size cap", readFile(dataPath("key512.priv")) + std::string(65537, ' '), false},
    };
    for (const Case& c : cases) {
        auto prepare = [&c](Workspace& s) {
            if (c.content.empty())
                ::mkdir(s.folder.file("bad").c_str(), 0700);
            else
                writeFile(s.folder.file("bad"), c.content);
        };
        const int publicStatus = c.validAsPublicKey ? 0 : 1;
        expectHandled(c.name, {{"--encrypt", "--public", "bad", "--input", "plain.txt", "--output", "plain.txt"}, ""},
                      publicStatus, prepare);
        expectHandled(c.name, {{"--encrypt", "--public", "bad"}, "5 end"}, publicStatus, prepare);
        expectHandled(c.name, {{"--decrypt", "--private", "bad", "--input", "message.enc", "--output", "message.enc"}, ""},
                      1, prepare);
        expectHandled(c.name, {{"--decrypt", "--private", "bad", "--input", "message.enc"}, ""}, 1, prepare);
        expectHandled(c.name, {{"--decrypt", "--private", "bad"}, "5 end"}, 1, prepare);
    }
}

TEST(Cli, MalformedSessionKeyFilesAndDataPaths) {
    const std::string key = readFile(dataPath("message.enc.schluessel"));
    const std::string n = words(readFile(dataPath("key512.pub")))[3];
    struct Case {
        const char* name;
        std::string content;
        int status;
    } cases[] = {
        {"not hexadecimal", "Schlüssel", 1},
        {"only white space", "  \n\t ", 1},
        {"not below the modulus", mpz_class(n).get_str(16), 1},
        {"a minus sign", "-" + key, 1},
        {"a NUL byte", key.substr(0, 10) + std::string(1, '\0') + key.substr(10), 1},
        {"trailing words, valid after all", key + "\n noch etwas", 0},
        {"over the size cap", key + std::string(65537, ' '), 1},
        {"a number of 60000 digits", std::string(60000, 'f'), 1},
    };
    const std::vector<std::string> base = {"--decrypt", "--private", "key512.priv", "--input", "message.enc"};
    for (const Case& c : cases) {
        auto prepare = [&c](Workspace& s) { writeFile(s.folder.file("message.enc.schluessel"), c.content); };
        for (std::vector<std::string> more : {std::vector<std::string>{"--output", "message.enc"},
                                              std::vector<std::string>{"--output", "copy"}, std::vector<std::string>{}}) {
            std::vector<std::string> arguments = base;
            arguments.insert(arguments.end(), more.begin(), more.end());
            expectHandled(c.name, {arguments, ""}, c.status, prepare);
        }
    }
    auto folders = [](Workspace& s) {
        ::mkdir(s.folder.file("dir").c_str(), 0700);
        writeFile(s.folder.file("dir.schluessel"), readFile(dataPath("message.enc.schluessel")));
    };
    for (const Invocation& run : std::vector<Invocation>{
             {{"--encrypt", "--public", "key512.pub", "--input", "dir", "--output", "dir"}, ""},
             {{"--encrypt", "--public", "key512.pub", "--input", "plain.txt", "--output", "dir"}, ""},
             {{"--decrypt", "--private", "key512.priv", "--input", "dir", "--output", "dir"}, ""},
             {{"--decrypt", "--private", "key512.priv", "--input", "dir", "--output", "copy"}, ""},
             {{"--decrypt", "--private", "key512.priv", "--input", "dir"}, ""},
             {{"--decrypt", "--private", "key512.priv", "--input", "message.enc", "--output", "dir"}, ""},
         })
        expectHandled("a folder as data path", run, 1, folders);
}

namespace {

const std::string kMismatch =
    " passt nicht zum Prüfwort ihres Sitzungsschlüssels: falscher Private-Key, oder die Datei wurde nach dem "
    "Verschlüsseln verändert!\n";

// The three roads of a decryption of `name`.
std::vector<std::vector<std::string>> decryptionRoads(const std::string& name) {
    const std::vector<std::string> base = {"--decrypt", "--private", "key512.priv", "--input", name};
    std::vector<std::vector<std::string>> roads(3, base);
    roads[0].insert(roads[0].end(), {"--output", name});
    roads[1].insert(roads[1].end(), {"--output", "copy"});
    return roads;
}

void encipherInPlace(const Workspace& space, const std::string& name) {
    ASSERT_EQ(runProgram({"--encrypt", "--input", name, "--output", name, "--public", "key512.pub"}, "",
                         space.folder.path()).status, 0);
}

// A program started in the background, with a standard input kept open.
struct Started {
    pid_t pid = -1;
    int input = -1;
    std::string out;
};

Started start(const std::vector<std::string>& command, const std::string& folder, const ScratchFolder& io) {
    int in[2];
    if (::pipe(in) != 0) return {};
    Started started;
    started.out = io.file("out");
    started.pid = ::fork();
    if (started.pid == 0) {
        int out = ::open(io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in[0], 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::close(in[1]);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    started.input = in[1];
    return started;
}

// Waits at most `seconds` for the end; a program still running then is
// killed and the result is -1.
int finish(Started& started, int seconds = 30) {
    const int status = testing_support::waitBounded(started.pid, seconds);
    ::close(started.input);
    return status;
}

// Waits, boundedly, until `ready` holds.
bool waitFor(const std::function<bool()>& ready, int seconds = 20) {
    for (int waited = 0; waited < seconds * 1000; ++waited) {
        if (ready()) return true;
        ::usleep(1000);
    }
    return false;
}

// Why a run as an ordinary user cannot be made here; empty when it can.
std::string noOrdinaryUser() {
    if (::geteuid() != 0) return "only root can start a run as another user";
    if (std::system("command -v setpriv > /dev/null 2>&1") != 0) return "setpriv is missing";
    return "";
}

testing_support::RunResult runAsNobody(const std::vector<std::string>& arguments, const std::string& folder) {
    testing_support::RunOptions options;
    options.folder = folder;
    options.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    return runProgram(arguments, options);
}

uid_t ownerOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_uid;
}

// Refusals of hostile input come at once; this bound only keeps a run that
// would hang (a FIFO opened for reading, minutes of arithmetic) from holding
// up the suite, and leaves room for the sanitizer build.
constexpr int kPromptly = 10000;

// One hostile input through one command: refused with exactly `message` on
// standard output, within the bound, and no file changed.
void expectRefusal(const std::string& what, const Invocation& run, const std::string& message,
                   const std::function<void(Workspace&)>& prepare) {
    Workspace space;
    prepare(space);
    const Snapshot before = snapshot(space);
    auto result = runProgram(run.arguments, run.input, space.folder.path(), "rsademo", kPromptly);
    std::string command;
    for (const std::string& word : run.arguments) command += word + " ";
    EXPECT_FALSE(result.timedOut) << what << ": " << command;
    EXPECT_EQ(result.status, 1) << what << ": " << command;
    EXPECT_EQ(result.out, message) << what << ": " << command;
    EXPECT_EQ(result.err, "") << what << ": " << command;
    EXPECT_TRUE(snapshot(space) == before) << what << ": " << command;
}

std::function<void(Workspace&)> fifo(const std::string& name) {
    return [name](Workspace& s) { ASSERT_EQ(::mkfifo(s.folder.file(name).c_str(), 0600), 0); };
}

std::function<void(Workspace&)> linkTo(const std::string& name, const std::string& target) {
    return [name, target](Workspace& s) { ASSERT_EQ(::symlink(target.c_str(), s.folder.file(name).c_str()), 0); };
}

std::function<void(Workspace&)> sparseGigabyte(const std::string& name) {
    return [name](Workspace& s) {
        writeFile(s.folder.file(name), "");
        ASSERT_EQ(::truncate(s.folder.file(name).c_str(), 1L << 30), 0);
    };
}

std::function<void(Workspace&)> content(const std::string& name, const std::string& text) {
    return [name, text](Workspace& s) { writeFile(s.folder.file(name), text); };
}

// `text` followed by blanks up to `size` bytes.
std::string padded(const std::string& text, std::size_t size) { return text + std::string(size - text.size(), ' '); }

mpz_class key512(int index) { return mpz_class(words(readFile(dataPath("key512.priv")))[static_cast<std::size_t>(2 * index + 1)]); }

mpz_class powerOfTwo(unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 2, exponent);
    return result;
}

struct Hostile {
    const char* name;
    std::function<void(Workspace&)> prepare;
    std::string message;
};

}  // namespace

TEST(Cli, HostilePublicKeyFiles) {
    const std::string unavailable = "Öffentlicher Schlüssel nicht verfügbar\n";
    const std::string unusable = "Die Schlüsseldatei bad enthält keinen brauchbaren Schlüssel!\n";
    const std::string n = key512(1).get_str();
    const Hostile cases[] = {
        {"a FIFO", fifo("bad"), unavailable},
        {"a device", linkTo("bad", "/dev/zero"), unavailable},
        {"a sparse file of 1 GiB", sparseGigabyte("bad"), unusable},
        {"over the size cap", content("bad", padded(readFile(dataPath("key512.pub")), 65537)), unusable},
        {"e and n of 30000 digits", content("bad", "e: " + std::string(30000, '7') + "\nn: " + std::string(30000, '9')),
         unusable},
        {"n of 16385 bits", content("bad", "e: 3\nn: " + mpz_class(powerOfTwo(16384) + 5).get_str()), unusable},
        {"e = n", content("bad", "e: " + n + "\nn: " + n), unusable},
    };
    for (const Hostile& c : cases)
        for (const Invocation& run : std::vector<Invocation>{
                 {{"--encrypt", "--public", "bad", "--input", "plain.txt", "--output", "plain.txt"}, ""},
                 {{"--encrypt", "--public", "bad", "--input", "plain.txt", "--output", "copy"}, ""},
                 {{"--encrypt", "--public", "bad"}, "5 end"},
             })
            expectRefusal(c.name, run, c.message, c.prepare);
}

TEST(Cli, HostilePrivateKeyFiles) {
    const std::string unavailable = "Private Schlüssel nicht verfügbar\n";
    const std::string unusable = "Die Schlüsseldatei bad enthält keinen brauchbaren Schlüssel!\n";
    const mpz_class n = key512(1);
    const mpz_class hugePrime("1" + std::string(7998, '0') + "1");  // odd; primality does not matter here
    auto key = [](const mpz_class& e, const mpz_class& n, const mpz_class& d, const mpz_class& p, const mpz_class& q,
                  const mpz_class& u) {
        return "e:\n" + e.get_str() + "\nn:\n" + n.get_str() + "\nd:\n" + d.get_str() + "\np:\n" + p.get_str() +
               "\nq:\n" + q.get_str() + "\nu:\n" + u.get_str();
    };
    const mpz_class e = key512(0), d = key512(2), p = key512(3), q = key512(4), u = key512(5);
    const std::string twentyThousand = "1" + std::string(19998, '0') + "1";
    const Hostile cases[] = {
        {"a FIFO", fifo("bad"), unavailable},
        {"a device", linkTo("bad", "/dev/zero"), unavailable},
        {"a sparse file of 1 GiB", sparseGigabyte("bad"), unusable},
        {"over the size cap", content("bad", padded(readFile(dataPath("key512.priv")), 65537)), unusable},
        {"p = q of 20000 digits", content("bad", key(3, mpz_class(twentyThousand) * mpz_class(twentyThousand), 5,
                                                     mpz_class(twentyThousand), mpz_class(twentyThousand), 1)),
         unusable},
        {"p = q of 8000 digits, n = p * q", content("bad", key(3, hugePrime * hugePrime, 5, hugePrime, hugePrime, 1)),
         unusable},
        {"p and q of 9000 digits, the modulus of 512 bits",
         content("bad", key(e, n, d, mpz_class(std::string(9000, '9')), mpz_class(std::string(9000, '9')), u)),
         unusable},
        {"n of 16385 bits", content("bad", key(3, powerOfTwo(16384) + 5, 5, 3, (powerOfTwo(16384) + 5) / 3, 1)),
         unusable},
        {"e = n", content("bad", key(n, n, d, p, q, u)), unusable},
        {"d = n", content("bad", key(e, n, n, p, q, u)), unusable},
        {"u = n", content("bad", key(e, n, d, p, q, n)), unusable},
        {"p * q is not n", content("bad", key(e, n + 2, d, p, q, u)), unusable},
    };
    for (const Hostile& c : cases)
        for (const Invocation& run : std::vector<Invocation>{
                 {{"--decrypt", "--private", "bad", "--input", "message.enc", "--output", "message.enc"}, ""},
                 {{"--decrypt", "--private", "bad", "--input", "message.enc", "--output", "copy"}, ""},
                 {{"--decrypt", "--private", "bad", "--input", "message.enc"}, ""},
                 {{"--decrypt", "--private", "bad"}, "5 end"},
             })
            expectRefusal(c.name, run, c.message, c.prepare);
}

TEST(Cli, HostileSessionKeyFilesAndDataFiles) {
    const std::string missing =
        "message.enc.schluessel ist nicht vorhanden!\nDiese Datei enthält den verschlüsselten ARC4-Schlüssel der "
        "Datei!\n";
    const std::string notHex = "Die Datei message.enc.schluessel enthält keine Hexadezimalzahl!\n";
    const std::string sessionKey = readFile(dataPath("message.enc.schluessel"));
    const Hostile cases[] = {
        {"a FIFO", fifo("message.enc.schluessel"), missing},
        {"a device", [](Workspace& s) {
             ::unlink(s.folder.file("message.enc.schluessel").c_str());
             linkTo("message.enc.schluessel", "/dev/zero")(s);
         }, missing},
        {"a sparse file of 1 GiB", sparseGigabyte("message.enc.schluessel"), notHex},
        {"over the size cap", content("message.enc.schluessel", padded(sessionKey, 65537)), notHex},
        {"a number of 60000 digits", content("message.enc.schluessel", std::string(60000, 'f')),
         "Geheimtext zu groß!Ungültiger Sitzungsschlüssel oder falscher Private-Key\n"},
    };
    auto replacing = [](const std::function<void(Workspace&)>& prepare) {
        return [prepare](Workspace& s) {
            ::unlink(s.folder.file("message.enc.schluessel").c_str());
            prepare(s);
        };
    };
    for (const Hostile& c : cases)
        for (const Invocation& run : std::vector<Invocation>{
                 {{"--decrypt", "--private", "key512.priv", "--input", "message.enc", "--output", "message.enc"}, ""},
                 {{"--decrypt", "--private", "key512.priv", "--input", "message.enc", "--output", "copy"}, ""},
                 {{"--decrypt", "--private", "key512.priv", "--input", "message.enc"}, ""},
             })
            expectRefusal(c.name, run, c.message, replacing(c.prepare));

    // Data files: a FIFO and a device named as the input are never opened for reading.
    const std::string noFile = " ist nicht vorhanden oder keine lesbare Datei!\n";
    auto withKey = [&sessionKey](const std::function<void(Workspace&)>& prepare, const std::string& name) {
        return [prepare, name, sessionKey](Workspace& s) {
            prepare(s);
            writeFile(s.folder.file(name + ".schluessel"), sessionKey);
        };
    };
    for (const auto& [name, prepare] : std::vector<std::pair<std::string, std::function<void(Workspace&)>>>{
             {"fifo", fifo("fifo")}, {"dev", linkTo("dev", "/dev/zero")}}) {
        const std::string message = "Die Datei " + name + noFile;
        expectRefusal(name, {{"--encrypt", "--public", "key512.pub", "--input", name, "--output", name}, ""}, message,
                      prepare);
        expectRefusal(name, {{"--encrypt", "--public", "key512.pub", "--input", name, "--output", "copy"}, ""}, message,
                      prepare);
        for (const std::vector<std::string>& more : {std::vector<std::string>{"--output", name},
                                                     std::vector<std::string>{"--output", "copy"},
                                                     std::vector<std::string>{}}) {
            std::vector<std::string> arguments = {"--decrypt", "--private", "key512.priv", "--input", name};
            arguments.insert(arguments.end(), more.begin(), more.end());
            expectRefusal(name, {arguments, ""}, message, withKey(prepare, name));
        }
    }
}

// Keys that hide nothing: file encryption refuses them, the interactive mode
// shows what they do.
TEST(Cli, FileEncryptionNeedsAKeyThatHides) {
    const std::string n = key512(1).get_str();
    const std::string refused =
        "Die Schlüsseldatei bad enthält einen Schlüssel, der nichts verbirgt (e muss ungerade und mindestens 3 sein, "
        "n ungerade)!\n";
    struct Case {
        const char* name;
        std::string key;
        std::string interactive;  // the result line for 5
    } cases[] = {
        {"e = 0", "e: 0\nn: " + n, " 1\n"},
        {"e = 1", "e: 1\nn: " + n, " 5\n"},
        {"e = 2", "e: 2\nn: " + n, " 25\n"},
        {"e = 4", "e: 4\nn: " + n, " 625\n"},
        {"even n", "e: 17\nn: 3234", " 3083\n"},
        {"even n of 512 bits", "e: 65537\nn: " + mpz_class(key512(1) + 1).get_str(), ""},
    };
    for (const Case& c : cases) {
        for (const Invocation& run : std::vector<Invocation>{
                 {{"--encrypt", "--public", "bad", "--input", "plain.txt", "--output", "plain.txt"}, ""},
                 {{"--encrypt", "--public", "bad", "--input", "plain.txt", "--output", "copy"}, ""},
             })
            expectRefusal(c.name, run, refused, content("bad", c.key));
        if (!c.interactive.empty())
            runExact({{c.name, {"--encrypt", "--public", "bad"}, "5 end", kHeader + c.interactive, 0,
                       content("bad", c.key)}});
    }
}

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

// A sticky folder that everyone may write to, like /tmp, owned by `owner`.
void sharedFolder(Workspace& s, const std::string& name, mode_t mode = 01777, uid_t owner = 0) {
    ASSERT_EQ(::mkdir(s.folder.file(name).c_str(), 0700), 0);
    ASSERT_EQ(::chmod(s.folder.file(name).c_str(), mode), 0);
    ASSERT_EQ(::chown(s.folder.file(name).c_str(), owner, owner), 0);
}

// A symbolic link as another user would plant it.
void plant(Workspace& s, const std::string& name, const std::string& target, uid_t owner = kOtherUser) {
    ASSERT_EQ(::symlink(target.c_str(), s.folder.file(name).c_str()), 0);
    ASSERT_EQ(::lchown(s.folder.file(name).c_str(), owner, owner), 0);
}

std::string plantedMessage(const std::string& link) {
    return "Die Datei " + link +
           " ist ein symbolischer Verweis eines anderen Benutzers in einem gemeinsam beschreibbaren Ordner; ihm wird "
           "nicht gefolgt!\n";
}

}  // namespace

// A check word that does not fit is refused on every road before anything
// changes or goes to standard output.
TEST(Cli, CheckWordRefusalsOnEveryRoad) {
    const std::vector<std::string> pub = words(readFile(dataPath("key512.pub")));
    const mpz_class e(pub[1]), n(pub[3]);
    struct Case {
        const char* name;
        std::function<void(Workspace&)> spoil;
    } cases[] = {
        {"a wrong key that passes the marker",
         [&e, &n](Workspace& s) {
             // Marker and 61 key bytes: the length a 512-bit modulus gives.
             mpz_class block = 0xA5;
             for (unsigned char byte : testing_support::patternBytes(61, 7)) block = block * 256 + byte;
             const std::string text = s.read("d.schluessel");
             const std::string checkWord = text.substr(text.find(' ') + 1);
             writeFile(s.folder.file("d.schluessel"), testing_support::powMod(block, e, n).get_str(16) + " " + checkWord);
         }},
        {"a flipped byte",
         [](Workspace& s) {
             std::string data = s.read("d");
             data[1234] = static_cast<char>(data[1234] ^ 0x10);
             writeFile(s.folder.file("d"), data);
         }},
        {"a truncated file",
         [](Workspace& s) { writeFile(s.folder.file("d"), s.read("d").substr(0, 4999)); }},
        {"a plain file beside its key, as a run killed between its renames leaves it",
         [](Workspace& s) { writeFile(s.folder.file("d"), s.read("plain")); }},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& road : decryptionRoads("d")) {
            Workspace space;
            const auto bytes = testing_support::patternBytes(5000, 3);
            writeFile(space.folder.file("plain"), std::string(bytes.begin(), bytes.end()));
            writeFile(space.folder.file("d"), space.read("plain"));
            encipherInPlace(space, "d");
            c.spoil(space);
            const Snapshot before = snapshot(space);
            auto result = runProgram(road, "", space.folder.path());
            EXPECT_EQ(result.out, "Die Datei d" + kMismatch) << c.name << ", " << road.size();
            EXPECT_EQ(result.err, "") << c.name;
            EXPECT_EQ(result.status, 1) << c.name;
            EXPECT_TRUE(snapshot(space) == before) << c.name << ", " << road.size();
        }
    }
}

TEST(Cli, SessionKeyFilesWithoutCheckWordStillWork) {
    const std::string plain = readFile(dataPath("message.txt"));
    Workspace space;
    writeFile(space.folder.file("message.enc.schluessel"), readFile(dataPath("message.enc.schluessel")) + " " +
                                                               std::string(63, 'a') + "g");
    auto result = runProgram(decryptionRoads("message.enc")[2], "", space.folder.path());
    EXPECT_EQ(result.out, plain + "\n") << "a second word that is no check word is ignored";
    EXPECT_EQ(runProgram(decryptionRoads("message.enc")[0], "", space.folder.path()).out, "Fertig!\n");
    EXPECT_EQ(space.read("message.enc"), plain);
}

// Two files that belong together are installed both or neither.
TEST(Cli, TwoFilesBothOrNeither) {
    const std::string longName(250, 'c');  // its session-key file's name is too long
    runExact({
        {"encryption into a copy whose key cannot be installed",
         {"--encrypt", "--input", "plain.txt", "--output", longName, "--public", "key512.pub"}, "",
         kRandom512 + "Die Datei " + longName + ".schluessel kann nicht ersetzt werden! (Grund: Name zu lang)\n", 1,
         [&longName](Workspace& s) { writeFile(s.folder.file(longName), "old copy"); },
         [&longName](const Workspace& s) {
             unchanged(s);
             EXPECT_EQ(s.read(longName), "old copy");
             for (const std::string& name : s.folder.names())
                 EXPECT_NE(name[0], '.') << "no temporary, no second link: " << name;
         }},
    });
    for (bool existed : {true, false}) {
        Workspace space;
        if (existed) writeFile(space.folder.file("pub"), "old public key");
        const Snapshot before = snapshot(space);
        auto result = runProgram({"--new", "--size", "64", "--public", "pub", "--private", "nowhere/priv"}, "",
                                 space.folder.path());
        EXPECT_EQ(result.status, 1);
        const std::string suffix =
            "Private-Key-Dateiname: nowhere/priv\nDie Datei nowhere/priv kann nicht angelegt werden! (Grund: nicht vorhanden)\n";
        EXPECT_EQ(result.out.substr(result.out.size() - std::min(result.out.size(), suffix.size())), suffix);
        EXPECT_TRUE(snapshot(space) == before) << (existed ? "put back" : "removed");
    }
}

TEST(Cli, HardLinkedFilesAreNotWorkedOnInPlace) {
    auto linked = [](const std::string& name) {
        return [name](Workspace& s) { ASSERT_EQ(::link(s.folder.file(name).c_str(), s.folder.file("other").c_str()), 0); };
    };
    const std::string hint = " hat weitere Namen (harte Verknüpfungen) und wird daher nicht an Ort und Stelle bearbeitet!\n";
    runExact({
        {"encryption in place", {"--encrypt", "--input", "plain.txt", "--output", "plain.txt", "--public", "key512.pub"},
         "", "Die Datei plain.txt" + hint, 1, linked("plain.txt"),
         [](const Workspace& s) {
             unchanged(s);
             EXPECT_EQ(s.read("other"), "Ein kleiner Text.\n");
             EXPECT_FALSE(s.exists("plain.txt.schluessel"));
         }},
        {"decryption in place", decryptionRoads("message.enc")[0], "", "Die Datei message.enc" + hint, 1,
         linked("message.enc"), unchanged},
        {"into a copy is fine", decryptionRoads("message.enc")[1], "", "Fertig!\n", 0, linked("message.enc"), unchanged},
    });
}

TEST(Cli, PermissionBitsAndOwners) {
    // A new deciphered copy is as private as the enciphered file.
    for (mode_t mode : {0600u, 0640u}) {
        Workspace space;
        ::chmod(space.folder.file("message.enc").c_str(), mode);
        ASSERT_EQ(runProgram(decryptionRoads("message.enc")[1], "", space.folder.path()).status, 0);
        EXPECT_EQ(testing_support::permissionBits(space.folder.file("copy")), mode);
    }
    if (::geteuid() != 0) GTEST_SKIP() << "only root can keep another user's owner";
    Workspace space;
    const std::string plain = space.folder.file("plain.txt");
    ASSERT_EQ(::chown(plain.c_str(), 12345, 12345), 0);
    ::chmod(plain.c_str(), 0604);
    encipherInPlace(space, "plain.txt");
    EXPECT_EQ(ownerOf(plain), 12345u);
    ASSERT_EQ(runProgram(decryptionRoads("plain.txt")[0], "", space.folder.path()).status, 0);
    EXPECT_EQ(ownerOf(plain), 12345u);
    EXPECT_EQ(testing_support::permissionBits(plain), 0604u);
    EXPECT_EQ(space.read("plain.txt"), "Ein kleiner Text.\n");

    // Key files too, the private one included.
    for (const char* name : {"pub", "priv"}) {
        writeFile(space.folder.file(name), "old");
        ASSERT_EQ(::chown(space.folder.file(name).c_str(), 12345, 12345), 0);
    }
    ASSERT_EQ(runProgram({"--new", "--size", "64", "--public", "pub", "--private", "priv"}, "", space.folder.path()).status, 0);
    EXPECT_EQ(ownerOf(space.folder.file("pub")), 12345u);
    EXPECT_EQ(ownerOf(space.folder.file("priv")), 12345u);
    EXPECT_EQ(testing_support::permissionBits(space.folder.file("priv")), 0600u);
}

// As an ordinary user, the protection of a file holds even where the folder
// would let the rename pass over it.
TEST(Cli, WritePermissionAndTheStickyFolder) {
    const std::string reason = noOrdinaryUser();
    if (!reason.empty()) GTEST_SKIP() << reason;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
        std::function<void(Workspace&)> prepare;
        mode_t folderMode = 0777;
    } cases[] = {
        {"encryption in place of a 0444 file",
         {"--encrypt", "--input", "plain.txt", "--output", "plain.txt", "--public", "key512.pub"},
         "Die Datei plain.txt ist schreibgeschützt!\n",
         [](Workspace& s) { ::chmod(s.folder.file("plain.txt").c_str(), 0444); }},
        {"encryption into another user's copy",
         {"--encrypt", "--input", "plain.txt", "--output", "copy", "--public", "key512.pub"},
         "Die Datei copy ist schreibgeschützt!\n", [](Workspace& s) { writeFile(s.folder.file("copy"), "old"); }},
        {"decryption in place of a 0444 file", decryptionRoads("message.enc")[0],
         "Die Datei message.enc ist schreibgeschützt!\n",
         [](Workspace& s) { ::chmod(s.folder.file("message.enc").c_str(), 0444); }},
        {"another user's public-key file", {"--new", "--size", "64", "--public", "key512.pub", "--private", "p"},
         "Die Datei key512.pub ist schreibgeschützt!\n", [](Workspace&) {}},
        {"a session-key file that cannot be removed (sticky folder)", decryptionRoads("message.enc")[0],
         "Die Datei message.enc.schluessel kann nicht gelöscht werden! (Grund: keine Berechtigung)\n",
         [](Workspace& s) { ASSERT_EQ(::chown(s.folder.file("message.enc").c_str(), 65534, 65534), 0); }, 01777},
    };
    for (const Case& c : cases) {
        Workspace space;
        c.prepare(space);
        ::chmod(space.folder.path().c_str(), c.folderMode);
        const Snapshot before = snapshot(space);
        struct stat folderBefore {}, folderAfter {};
        ::stat(space.folder.path().c_str(), &folderBefore);
        ::usleep(10000);
        auto result = runAsNobody(c.arguments, space.folder.path());
        const std::string& out = result.out;
        EXPECT_EQ(out.substr(out.size() - std::min(out.size(), c.message.size())), c.message) << c.name << "\n" << out;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_TRUE(snapshot(space) == before) << c.name;
        // Refused before any work: not even a temporary file was made and taken back.
        ::stat(space.folder.path().c_str(), &folderAfter);
        EXPECT_EQ(folderAfter.st_mtim.tv_nsec, folderBefore.st_mtim.tv_nsec) << c.name;
        EXPECT_EQ(folderAfter.st_mtim.tv_sec, folderBefore.st_mtim.tv_sec) << c.name;
    }
}

// SIGINT, SIGTERM and SIGHUP in the middle of a run: 128 + the signal, no
// temporary file, every file as it was.
TEST(Cli, InterruptedRunsCleanUp) {
    const std::string big(192 << 20, 'x');
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        Workspace space;
        writeFile(space.folder.file("big"), big);
        const Snapshot before = snapshot(space);
        ScratchFolder io;
        Started run = start({RSADEMO_BINARY, "--encrypt", "--input", "big", "--output", "big", "--public", "key512.pub"},
                            space.folder.path(), io);
        const bool working = waitFor([&space] {
            for (const std::string& name : space.folder.names())
                if (name.rfind(".big.", 0) == 0) return true;
            return false;
        });
        ::kill(run.pid, signal);
        EXPECT_TRUE(working) << "no temporary file seen";
        EXPECT_EQ(finish(run), 128 + signal) << signal;
        EXPECT_TRUE(snapshot(space) == before) << signal;
        EXPECT_EQ(readFile(io.file("err")), "");
    }

    // A key pair whose public half is installed while the private name is
    // asked: the interrupted run takes it back.
    for (bool existed : {true, false}) {
        Workspace space;
        if (existed) writeFile(space.folder.file("pub"), "old public key");
        const Snapshot before = snapshot(space);
        ScratchFolder io;
        Started run = start({RSADEMO_BINARY, "--new", "--size", "64", "--public", "pub"}, space.folder.path(), io);
        const bool asked = waitFor([&run] { return readFile(run.out).find(kPrivatePrompt) != std::string::npos; });
        EXPECT_TRUE(asked) << readFile(run.out);
        EXPECT_NE(space.read("pub"), "old public key") << "the new public key is in place while the name is asked";
        ::kill(run.pid, SIGTERM);
        EXPECT_EQ(finish(run), 128 + SIGTERM);
        EXPECT_TRUE(snapshot(space) == before) << (existed ? "put back" : "removed");
    }
}

// A run holds its folder from its first check to its last rename: a key-pair
// run that waits for the private-key name keeps every other run in that
// folder waiting, which then goes on with fresh checks, or gives up after
// its bounded wait.
TEST(Cli, RunsInOneFolderTakeTurns) {
    Workspace space;
    ScratchFolder holderIo, waiterIo;
    Started holder = start({RSADEMO_BINARY, "--new", "--size", "64", "--public", "pub"}, space.folder.path(), holderIo);
    ASSERT_TRUE(waitFor([&holder] { return readFile(holder.out).find(kPrivatePrompt) != std::string::npos; }));

    Started waiter = start({RSADEMO_BINARY, "--encrypt", "--input", "plain.txt", "--output", "plain.txt", "--public",
                            "key512.pub"}, space.folder.path(), waiterIo);
    ::usleep(300000);
    EXPECT_EQ(::waitpid(waiter.pid, nullptr, WNOHANG), 0) << "still waiting";
    EXPECT_EQ(space.read("plain.txt"), "Ein kleiner Text.\n");
    EXPECT_FALSE(space.exists("plain.txt.schluessel"));

    ASSERT_EQ(::write(holder.input, "priv\n", 5), 5);
    EXPECT_EQ(finish(holder), 0);
    EXPECT_EQ(finish(waiter), 0);
    EXPECT_EQ(readFile(waiter.out), kRandom512 + "Fertig!\n");
    EXPECT_TRUE(space.exists("plain.txt.schluessel"));

    // Held for longer than the wait: refused, naming the file, nothing changed.
    ScratchFolder longHolderIo;
    Started longHolder =
        start({RSADEMO_BINARY, "--new", "--size", "64", "--public", "pub2"}, space.folder.path(), longHolderIo);
    ASSERT_TRUE(waitFor([&longHolder] { return readFile(longHolder.out).find(kPrivatePrompt) != std::string::npos; }));
    const Snapshot before = snapshot(space);
    auto refused = runProgram(decryptionRoads("message.enc")[0], "", space.folder.path());
    EXPECT_EQ(refused.out, "Die Datei key512.priv wird gerade von einem anderen Aufruf bearbeitet; bitte später erneut "
                           "versuchen!\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(snapshot(space) == before);
    ::close(longHolder.input);  // the end of input ends the holder, which takes its public key back
    EXPECT_EQ(finish(longHolder), 1);
    EXPECT_FALSE(space.exists("pub2"));
}

namespace {

// The names a fresh workspace holds: a run that fails leaves no other.
const std::vector<std::string> kWorkspaceNames = {"key512.priv", "key512.pub",   "message.enc", "message.enc.schluessel",
                                                  "message.txt", "other512.priv", "plain.txt",   "small.priv",
                                                  "small.pub"};

// strace is installed and may trace here (a container may forbid ptrace).
bool straceWorks() {
    static const bool works = std::system("strace -f -o /dev/null true > /dev/null 2>&1") == 0;
    return works;
}

// Options that run the program under strace with these arguments. The leak
// checker of a sanitizer build cannot work under a tracer; it stays off there.
testing_support::RunOptions underStrace(const Workspace& space, const std::vector<std::string>& arguments) {
    testing_support::RunOptions options;
    options.folder = space.folder.path();
    options.wrapper = {"strace", "-f"};
    options.wrapper.insert(options.wrapper.end(), arguments.begin(), arguments.end());
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
    return options;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The quoted words of one strace line, without their quotes.
std::vector<std::string> quoted(const std::string& line) {
    std::vector<std::string> result;
    for (std::size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
        std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) break;
        result.push_back(line.substr(at + 1, end - at - 1));
        at = end;
    }
    return result;
}

// What a trace of fsync, fdatasync and the renames shows: a problem per line
// where a file took its name before it was on the disk, or where the folder
// was not synced after the rename; and the names that files took.
struct SyncReport {
    std::vector<std::string> problems;
    std::set<std::string> renamedTo;
};

SyncReport readSyncTrace(const std::string& trace, const std::string& folder) {
    SyncReport report;
    std::set<std::string> synced;                 // base names of files synced so far
    std::map<std::string, std::string> pending;   // pid -> file of an unfinished sync
    std::vector<std::string> renamesAwaitingFolderSync;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        // "PID  call(...) = result"; strace pads short process ids.
        std::size_t space = line.find(' ');
        std::size_t start = line.find_first_not_of(' ', space);
        if (start == std::string::npos) continue;
        const std::string pid = line.substr(0, space);
        const std::string call = line.substr(start);
        const bool unfinished = call.find("<unfinished ...>") != std::string::npos;
        const bool succeeded = call.size() >= 4 && call.compare(call.size() - 4, 4, " = 0") == 0;
        std::string syncedPath;
        if (call.rfind("fsync(", 0) == 0 || call.rfind("fdatasync(", 0) == 0) {
            std::size_t open = call.find('<'), close = call.find('>', open);
            if (open == std::string::npos || close == std::string::npos) continue;
            const std::string path = call.substr(open + 1, close - open - 1);
            if (unfinished)
                pending[pid] = path;
            else if (succeeded)
                syncedPath = path;
        } else if (call.rfind("<... fsync resumed>", 0) == 0 || call.rfind("<... fdatasync resumed>", 0) == 0) {
            if (succeeded) syncedPath = pending[pid];
            pending.erase(pid);
        } else if (call.rfind("rename", 0) == 0) {
            std::vector<std::string> names = quoted(call);
            if (names.size() < 2) continue;
            if (synced.count(baseName(names[0])) == 0) report.problems.push_back("not synced before: " + line);
            report.renamedTo.insert(baseName(names[1]));
            renamesAwaitingFolderSync.push_back(line);
        }
        if (syncedPath.empty()) continue;
        if (syncedPath == folder)
            renamesAwaitingFolderSync.clear();
        else
            synced.insert(baseName(syncedPath));
    }
    for (const std::string& line : renamesAwaitingFolderSync) report.problems.push_back("folder not synced after: " + line);
    return report;
}

}  // namespace

// A file takes its name only once its content is on the disk, and the
// folder is synced after the rename, so that a power cut leaves the old file
// or the new one.
TEST(Cli, EveryFileIsOnTheDiskBeforeItTakesItsName) {
    if (!straceWorks()) GTEST_SKIP() << "strace is missing or may not trace here";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::set<std::string> names;  // the files that take their names
    } cases[] = {
        {"encryption in place", {"--encrypt", "--input", "plain.txt", "--output", "plain.txt", "--public", "key512.pub"},
         {"plain.txt", "plain.txt.schluessel"}},
        {"encryption into a copy", {"--encrypt", "--input", "plain.txt", "--output", "copy", "--public", "key512.pub"},
         {"copy", "copy.schluessel"}},
        {"decryption in place",
         {"--decrypt", "--input", "message.enc", "--output", "message.enc", "--private", "key512.priv"},
         {"message.enc"}},
        {"decryption into a copy",
         {"--decrypt", "--input", "message.enc", "--output", "copy", "--private", "key512.priv"}, {"copy"}},
        {"key pair", {"--new", "--size", "64", "--public", "pub", "--private", "priv"}, {"pub", "priv"}},
    };
    for (const Case& c : cases) {
        Workspace space;
        ScratchFolder traces;
        auto result = runProgram(c.arguments, underStrace(space, {"-y", "-s", "4096", "-o", traces.file("trace"), "-e",
                                                                  "trace=fsync,fdatasync,rename,renameat,renameat2"}));
        EXPECT_EQ(result.status, 0) << c.name << "\n" << result.out;
        EXPECT_EQ(result.err, "") << c.name;
        const std::string trace = readFile(traces.file("trace"));
        SyncReport report = readSyncTrace(trace, std::filesystem::canonical(space.folder.path()).string());
        EXPECT_EQ(report.problems, std::vector<std::string>{}) << c.name << "\n" << trace;
        for (const std::string& name : c.names)
            EXPECT_EQ(report.renamedTo.count(name), 1u) << c.name << ": " << name << " never took its name\n" << trace;
    }
}

// Failures of the system, provoked with strace: each names its file, and
// leaves the data and the session-key file as they were, with no leftovers.
TEST(Cli, FailuresOfTheSystemAreNamed) {
    if (!straceWorks()) GTEST_SKIP() << "strace is missing or may not inject faults here";
    const std::vector<std::string> toCopy = {"--decrypt", "--private", "key512.priv", "--input", "message.enc",
                                             "--output", "copy"};
    const std::vector<std::string> inPlace = {"--decrypt", "--private", "key512.priv", "--input", "message.enc",
                                              "--output", "message.enc"};
    const std::vector<std::string> toOutput = {"--decrypt", "--private", "key512.priv", "--input", "message.enc"};
    const std::string renames = "rename,renameat,renameat2";
    struct Case {
        const char* name;
        std::string calls;  // the system calls that fail
        std::string fault;  // how they fail
        std::vector<std::string> arguments;
        std::string output;
        bool onStandardOutput;  // only calls on standard output fail
    } cases[] = {
        {"a rename fails, decryption into a copy", renames, "error=EACCES", toCopy,
         "Die Datei copy kann nicht ersetzt werden! (Grund: keine Berechtigung)\n", false},
        {"a rename fails, decryption in place", renames, "error=EPERM", inPlace,
         "Die Datei message.enc kann nicht ersetzt werden! (Grund: keine Berechtigung)\n", false},
        {"the sync fails, decryption into a copy", "fsync,fdatasync", "error=EIO", toCopy,
         "Die Datei copy konnte nicht vollständig geschrieben werden! (Grund: Ein-/Ausgabefehler)\n", false},
        {"the first write to standard output fails", "write", "error=EIO:when=1", toOutput,
         "\nDie Ausgabe konnte nicht vollständig geschrieben werden!\n", true},
    };
    for (const Case& c : cases) {
        Workspace space;
        ScratchFolder output;
        std::vector<std::string> strace = {"-o", "/dev/null", "-e", "trace=" + c.calls, "-e",
                                           "inject=" + c.calls + ":" + c.fault};
        if (c.onStandardOutput)
            strace.insert(strace.end(), {"-P", std::filesystem::canonical(output.path()).string() + "/out"});
        testing_support::RunOptions options = underStrace(space, strace);
        options.outputPath = output.file("out");
        auto result = runProgram(c.arguments, options);
        EXPECT_EQ(readFile(output.file("out")), c.output) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(result.status, 1) << c.name;
        unchanged(space);
        EXPECT_EQ(space.folder.names(), kWorkspaceNames) << c.name;
    }
}

// Standard output that takes nothing: a full device, a pipe whose reader is
// gone. The run is refused, never reported as done.
TEST(Cli, StandardOutputThatTakesNothingIsAFailure) {
    const std::vector<std::string> toOutput = {"--decrypt", "--private", "key512.priv", "--input", "message.enc"};
    {
        Workspace space;
        testing_support::RunOptions options;
        options.folder = space.folder.path();
        options.outputPath = "/dev/full";
        auto result = runProgram(toOutput, options);
        EXPECT_EQ(result.status, 1) << "/dev/full";
        EXPECT_EQ(result.err, "") << "/dev/full";
        unchanged(space);
    }
    {
        Workspace space;
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        testing_support::RunOptions options;
        options.folder = space.folder.path();
        options.outputFd = ends[1];
        auto result = runProgram(toOutput, options);
        ::close(ends[1]);
        EXPECT_EQ(result.status, 1) << "closed pipe";
        EXPECT_EQ(result.err, "") << "closed pipe";
        unchanged(space);
    }
}

namespace {

// Runs each file command over files with the given mode (and, as root,
// another owner) and checks that the replaced files keep both; a new file
// gets 0666 less the umask and the caller's owner.
void expectModeAndOwnerKept(bool otherOwner) {
    const uid_t uid = otherOwner ? 4242 : ::geteuid();
    const gid_t gid = otherOwner ? 4343 : ::getegid();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    Workspace space;
    auto give = [&space, uid, gid](const std::string& name, mode_t mode) {
        ASSERT_EQ(::chmod(space.folder.file(name).c_str(), mode), 0);
        if (uid != ::geteuid() || gid != ::getegid()) {
            ASSERT_EQ(::chown(space.folder.file(name).c_str(), uid, gid), 0);
        }
    };
    auto expectFile = [&space](const std::string& step, const std::string& name, mode_t mode, uid_t owner,
                               gid_t group) {
        struct stat st {};
        ASSERT_EQ(::stat(space.folder.file(name).c_str(), &st), 0) << step;
        EXPECT_EQ(st.st_mode & 07777, mode) << step << ": " << name;
        EXPECT_EQ(st.st_uid, owner) << step << ": " << name;
        EXPECT_EQ(st.st_gid, group) << step << ": " << name;
    };
    auto run = [&space](std::vector<std::string> arguments) {
        return runProgram(arguments, "", space.folder.path()).status;
    };
    give("plain.txt", 0640);
    ASSERT_EQ(run({"--encrypt", "--input", "plain.txt", "--output", "plain.txt", "--public", "key512.pub"}), 0);
    expectFile("encryption in place", "plain.txt", 0640, uid, gid);
    ASSERT_EQ(run({"--decrypt", "--input", "plain.txt", "--output", "plain.txt", "--private", "key512.priv"}), 0);
    expectFile("decryption in place", "plain.txt", 0640, uid, gid);
    EXPECT_EQ(space.read("plain.txt"), "Ein kleiner Text.\n");

    writeFile(space.folder.file("copy"), "old");
    give("copy", 0604);
    ASSERT_EQ(run({"--decrypt", "--input", "message.enc", "--output", "copy", "--private", "key512.priv"}), 0);
    expectFile("decryption over an older copy", "copy", 0604, uid, gid);
    EXPECT_EQ(space.read("copy"), readFile(dataPath("message.txt")));

    ASSERT_EQ(run({"--encrypt", "--input", "plain.txt", "--output", "new", "--public", "key512.pub"}), 0);
    expectFile("encryption into a new file", "new", 0666 & ~mask, ::geteuid(), ::getegid());
}

}  // namespace

TEST(Cli, ReplacedFilesKeepTheirMode) { expectModeAndOwnerKept(false); }

TEST(Cli, ReplacedFilesKeepTheirOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    expectModeAndOwnerKept(true);
}

// Another user plants a link in a shared folder where root is going to write
// or remove a file. The link is not followed, whether it points to a file of
// root's or to a name that does not exist yet, and nothing changes.
TEST(Cli, LinksPlantedInSharedFolders) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: only root can give a link another user as owner";
    const std::string sessionKey = readFile(dataPath("message.enc.schluessel"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::function<void(Workspace&)> prepare;
        std::string outputEnd;  // the end of standard output
    } refused[] = {
        {"session-key file of an in-place encryption, to a name not there yet",
         {"--encrypt", "--public", "key512.pub", "--input", "shared/report.txt", "--output", "shared/report.txt"},
         [](Workspace& s) {
             sharedFolder(s, "shared");
             writeFile(s.folder.file("shared/report.txt"), "Bericht");
             plant(s, "shared/report.txt.schluessel", "../created");
         },
         kRandom512 + plantedMessage("shared/report.txt.schluessel")},
        {"session-key file of an in-place encryption, to an empty file of root's",
         {"--encrypt", "--public", "key512.pub", "--input", "shared/report.txt", "--output", "shared/report.txt"},
         [](Workspace& s) {
             sharedFolder(s, "shared");
             writeFile(s.folder.file("shared/report.txt"), "Bericht");
             writeFile(s.folder.file("victim"), "");
             plant(s, "shared/report.txt.schluessel", "../victim");
         },
         kRandom512 + plantedMessage("shared/report.txt.schluessel")},
        {"enciphered copy", {"--encrypt", "--public", "key512.pub", "--input", "plain.txt", "--output", "shared/out"},
         [](Workspace& s) {
             sharedFolder(s, "shared");
             writeFile(s.folder.file("victim"), "geheim");
             plant(s, "shared/out", "../victim");
         },
         kRandom512 + plantedMessage("shared/out")},
        {"deciphered copy", {"--decrypt", "--private", "key512.priv", "--input", "message.enc", "--output", "shared/out"},
         [](Workspace& s) {
             sharedFolder(s, "shared");
             writeFile(s.folder.file("victim"), "geheim");
             plant(s, "shared/out", "../victim");
         },
         plantedMessage("shared/out")},
        {"a chain with a planted link in it",
         {"--decrypt", "--private", "key512.priv", "--input", "message.enc", "--output", "shared/a"},
         [](Workspace& s) {
             sharedFolder(s, "shared");
             writeFile(s.folder.file("victim"), "geheim");
             plant(s, "shared/a", "b", 0);
             plant(s, "shared/b", "../victim");
         },
         plantedMessage("shared/b")},
        {"in-place decryption of a planted data file",
         {"--decrypt", "--private", "key512.priv", "--input", "shared/m.enc", "--output", "shared/m.enc"},
         [sessionKey](Workspace& s) {
             sharedFolder(s, "shared");
             plant(s, "shared/m.enc", "../message.enc");
             writeFile(s.folder.file("shared/m.enc.schluessel"), sessionKey);
         },
         plantedMessage("shared/m.enc")},
        {"in-place decryption that would remove a planted session-key file",
         {"--decrypt", "--private", "key512.priv", "--input", "shared/m.enc", "--output", "shared/m.enc"},
         [](Workspace& s) {
             sharedFolder(s, "shared");
             writeFile(s.folder.file("shared/m.enc"), readFile(dataPath("message.enc")));
             plant(s, "shared/m.enc.schluessel", "../message.enc.schluessel");
         },
         plantedMessage("shared/m.enc.schluessel")},
        {"public-key file", {"--new", "--size", "64", "--public", "shared/pub", "--private", "priv"},
         [](Workspace& s) {
             sharedFolder(s, "shared");
             writeFile(s.folder.file("victim"), "geheim");
             plant(s, "shared/pub", "../victim");
         },
         "Public-Key-Dateiname: shared/pub\n" + plantedMessage("shared/pub")},
        {"private-key file", {"--new", "--size", "64", "--public", "pub", "--private", "shared/priv"},
         [](Workspace& s) {
             sharedFolder(s, "shared");
             writeFile(s.folder.file("pub"), "alt");
             plant(s, "shared/priv", "../created");
         },
         "Private-Key-Dateiname: shared/priv\n" + plantedMessage("shared/priv")},
    };
    for (const Case& c : refused) {
        Workspace space;
        c.prepare(space);
        const Snapshot before = snapshot(space);
        auto result = runProgram(c.arguments, "", space.folder.path(), "rsademo", kPromptly);
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.out;
        const std::size_t tail = std::min(result.out.size(), c.outputEnd.size());
        EXPECT_EQ(result.out.substr(result.out.size() - tail), c.outputEnd) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        if (c.arguments[0] == "--new") {
            // The public-key file is complete before the private-key file is named.
            Snapshot after = snapshot(space);
            after.erase("pub");
            Snapshot expected = before;
            expected.erase("pub");
            EXPECT_TRUE(after == expected) << c.name;
        } else {
            EXPECT_TRUE(snapshot(space) == before) << c.name;
        }
    }

    // The links that the rule lets through: one of the user's own, one of the
    // folder's owner, and any link in a folder that is not sticky.
    const std::string plain = readFile(dataPath("message.txt"));
    const std::vector<std::string> decrypt = {"--decrypt", "--private", "key512.priv", "--input", "message.enc",
                                              "--output", "shared/out"};
    const std::function<void(Workspace&)> followed[] = {
        [](Workspace& s) {
            sharedFolder(s, "shared");
            plant(s, "shared/out", "../target", 0);
        },
        [](Workspace& s) {
            sharedFolder(s, "shared", 01777, kOtherUser);
            plant(s, "shared/out", "../target");
        },
        [](Workspace& s) {
            sharedFolder(s, "shared", 0777);
            plant(s, "shared/out", "../target");
        },
    };
    for (const auto& prepare : followed) {
        Workspace space;
        prepare(space);
        auto result = runProgram(decrypt, "", space.folder.path(), "rsademo", kPromptly);
        EXPECT_EQ(result.out, "Fertig!\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(space.read("target"), plain);
        struct stat st {};
        EXPECT_TRUE(::lstat(space.folder.file("shared/out").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    }
}

// Words of the user's that a message shows are shown, not executed: control
// bytes, C1 controls and bytes that are no UTF-8 appear as \xHH.
TEST(Cli, EchoedWordsShowTheirControlBytes) {
    using namespace std::string_literals;
    const std::string skipped = "Keine Zahl, wird übersprungen: ";
    runExact({
        {"typed words", {"--encrypt", "--public", "small.pub"},
         "a\x1b]0;neu\x07z \x1b[2J \x7f \x01\x1f a\0b \xc2\x9b \xff\xfe \xc3 \xed\xa0\x80 Grüße→€𝄞 5 end"s,
         kHeader + skipped + "a\\x1B]0;neu\\x07z\n" + skipped + "\\x1B[2J\n" + skipped + "\\x7F\n" + skipped +
             "\\x01\\x1F\n" + skipped + "a\\x00b\n" + skipped + "\\xC2\\x9B\n" + skipped + "\\xFF\\xFE\n" + skipped +
             "\\xC3\n" + skipped + "\\xED\\xA0\\x80\n" + skipped + "Grüße→€𝄞\n 3086\n",
         0},
        {"a data file name", {"--encrypt", "--public", "key512.pub", "--input", "x\x1b[2J\ty", "--output", "o"}, "",
         "Die Datei x\\x1B[2J\\x09y ist nicht vorhanden oder keine lesbare Datei!\n", 1},
        {"a key file name", {"--decrypt", "--private", "k\x1b]2;t\x07"}, "",
         "Die Schlüsseldatei k\\x1B]2;t\\x07 enthält zu wenige Angaben!\n", 1,
         [](Workspace& s) { writeFile(s.folder.file("k\x1b]2;t\x07"), "e: 17"); }},
        {"a session-key file name", {"--decrypt", "--private", "key512.priv", "--input", "m\n\r"}, "",
         "m\\x0A\\x0D.schluessel ist nicht vorhanden!\nDiese Datei enthält den verschlüsselten ARC4-Schlüssel der "
         "Datei!\n",
         1},
        {"an enciphered file name", {"--encrypt", "--public", "key512.pub", "--input", "e\x1b", "--output", "e\x1b"}, "",
         "Ist bereits verschlüsselt, da e\\x1B.schluessel existiert!\n", 1,
         [](Workspace& s) {
             writeFile(s.folder.file("e\x1b"), "x");
             writeFile(s.folder.file("e\x1b.schluessel"), "ab");
         }},
    });
    Workspace space;
    auto result = runProgram({}, "\n", space.folder.path(), "\x1b]0;x\x07rsa");
    EXPECT_NE(result.out.find(" Beispiele: \\x1B]0;x\\x07rsa --new --size 4096"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    result = runProgram({"--new", "--size", "64", "--public", "p\x1b[1m", "--private", "q\x9b"}, "", space.folder.path());
    EXPECT_NE(result.out.find("Public-Key-Dateiname: p\\x1B[1m\nPrivate-Key-Dateiname: q\\x9B\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(std::filesystem::exists(space.folder.file("p\x1b[1m")));
}

// Each failure names what failed: an empty name is no file, a file in a
// missing folder cannot be created, and a length is refused only when it is
// still too long after rounding down to a multiple of 16.
TEST(Cli, MessagesNameTheRightThing) {
    runExact({
        {"empty output name, decryption", {"--decrypt", "--private", "key512.priv", "--input", "message.enc", "--output", ""},
         "", "Kein Dateiname angegeben!\n", 1, nullptr, unchanged},
        {"empty output name, encryption", {"--encrypt", "--public", "key512.pub", "--input", "plain.txt", "--output", ""},
         "", kRandom512 + "Kein Dateiname angegeben!\n", 1, nullptr,
         [](const Workspace& s) {
             unchanged(s);
             EXPECT_FALSE(s.exists(".schluessel"));
         }},
        {"16400 is too long", {"--new", "--size", "16400", "--public", "pub", "--private", "priv"}, "",
         "Schlüssellänge: 16400\nDie Schlüssellänge darf höchstens 16384 Bit betragen!\n", 1},
    });
    Workspace space;
    for (const auto& [arguments, end] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--new", "--size", "64", "--public", "", "--private", "priv"},
              "Public-Key-Dateiname: \nKein Dateiname angegeben!\n"},
             {{"--new", "--size", "64", "--public", "pub", "--private", ""},
              "Private-Key-Dateiname: \nKein Dateiname angegeben!\n"},
             {{"--new", "--size", "64", "--public", "pub", "--private", "nowhere/priv"},
              "Private-Key-Dateiname: nowhere/priv\nDie Datei nowhere/priv kann nicht angelegt werden! (Grund: nicht vorhanden)\n"},
         }) {
        auto result = runProgram(arguments, "", space.folder.path());
        const std::size_t tail = std::min(result.out.size(), end.size());
        EXPECT_EQ(result.out.substr(result.out.size() - tail), end);
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(space.exists("priv"));
    }
    // 16399 becomes 16384, which is allowed: generation starts. A key of that
    // length takes minutes, so the run is stopped once its first lines are out.
    testing_support::RunOptions options;
    options.folder = space.folder.path();
    options.timeoutSeconds = 3;
    options.stopAtBound = true;
    auto result = runProgram({"--new", "--size", "16399", "--public", "pub", "--private", "priv"}, options);
    const std::string start =
        "Schlüssellänge: 16399\nDie Bitlänge soll ein Vielfaches von 16 sein!\nNeue Schlüssellänge: 16384\n";
    EXPECT_EQ(result.out.substr(0, start.size()), start);
    EXPECT_EQ(result.out.find("höchstens"), std::string::npos);
}
