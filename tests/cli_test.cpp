// The program as a whole: arguments and standard input in, standard output,
// files and exit status out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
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
        "Public-Key-Dateiname: nowhere/pub\nDie Datei nowhere/pub kann nicht angelegt werden!\n";
    EXPECT_EQ(result.out.substr(result.out.size() - suffix.size()), suffix);
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(space.exists("priv"));

    result = runProgram({"--new", "--size", "64", "--public", "pub", "--private", "nowhere/priv"}, "",
                        space.folder.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.find("erfolgreich"), std::string::npos);
    EXPECT_TRUE(space.exists("pub"));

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
             std::string key = s.read("plain.txt.schluessel");
             EXPECT_FALSE(key.empty());
             EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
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
         kRandom512 + "Die Datei nowhere/x.schluessel kann nicht angelegt werden!\n", 1, nullptr, unchanged},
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
         "Die Datei nowhere/x kann nicht angelegt werden!\n", 1, nullptr, unchanged},
        {"a device as output stays a device", with({"--output", "/dev/null"}), "", "Fertig!\n", 0, nullptr,
         [](const Workspace& s) {
             unchanged(s);
             struct stat st {};
             ASSERT_EQ(::stat("/dev/null", &st), 0);
             EXPECT_TRUE(S_ISCHR(st.st_mode));
         }},
        {"a pipe as output", with({"--output", "pipe"}), "", "Fertig!\n", 0,
         [](Workspace& s) {
             // A reader that keeps the pipe open and copies what comes.
             ASSERT_EQ(::mkfifo(s.folder.file("pipe").c_str(), 0600), 0);
             std::string command = "cat '" + s.folder.file("pipe") + "' > '" + s.folder.file("got") + "' &";
             ASSERT_EQ(std::system(command.c_str()), 0);
         },
         [&plain](const Workspace& s) {
             for (int wait = 0; wait < 100 && s.read("got") != plain; ++wait) ::usleep(20000);
             EXPECT_EQ(s.read("got"), plain);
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
              "Private-Key-Dateiname: nowhere/priv\nDie Datei nowhere/priv kann nicht angelegt werden!\n"},
         }) {
        auto result = runProgram(arguments, "", space.folder.path());
        const std::size_t tail = std::min(result.out.size(), end.size());
        EXPECT_EQ(result.out.substr(result.out.size() - tail), end);
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(space.exists("priv"));
    }
    // 16399 becomes 16384, which is allowed: generation starts. A key of that
    // length takes minutes, so the run is stopped once its first lines are out.
    auto result = runProgram({"--new", "--size", "16399", "--public", "pub", "--private", "priv"}, "",
                             space.folder.path(), "rsademo", 3000);
    const std::string start =
        "Schlüssellänge: 16399\nDie Bitlänge soll ein Vielfaches von 16 sein!\nNeue Schlüssellänge: 16384\n";
    EXPECT_EQ(result.out.substr(0, start.size()), start);
    EXPECT_EQ(result.out.find("höchstens"), std::string::npos);
}
