#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cipher/arc4.h"
#include "cipher/file_cipher.h"
#include "file_pass.h"
#include "test_support.h"

using rsademo::cipher::Arc4;
using rsademo::cipher::arc4CryptForTesting;
using rsademo::cipher::arc4CryptFileToStream;
using rsademo::cipher::kChunkSize;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(k, 2), nullptr, 16)));
    return bytes;
}

struct Vector {
    std::vector<unsigned char> key;
    std::size_t offset;  // in the keystream of plain RC4
    std::vector<unsigned char> expected;
};

// The published vectors: "key offset keystream" per line, # for comments.
std::vector<Vector> readVectors(const std::string& path) {
    std::ifstream in(path);
    std::vector<Vector> vectors;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, expected;
        std::size_t offset = 0;
        fields >> key >> offset >> expected;
        vectors.push_back({fromHex(key), offset, fromHex(expected)});
    }
    return vectors;
}

const std::vector<unsigned char> kKey = {0x13, 0x37, 0xC0, 0xDE, 0x42};

std::string enciphered(std::string data, const std::vector<unsigned char>& key = kKey) {
    arc4CryptForTesting(reinterpret_cast<unsigned char*>(data.data()), data.size(), key.data(), key.size());
    return data;
}

}  // namespace

TEST(Arc4, PublishedKeystreamAfterTheFirst256Bytes) {
    std::vector<Vector> vectors = readVectors(testing_support::dataPath("rfc6229_drop256.txt"));
    ASSERT_EQ(vectors.size(), 120u);
    for (const Vector& v : vectors) {
        // Enciphering zero bytes yields the keystream itself.
        std::vector<unsigned char> data(v.offset - 256 + v.expected.size(), 0);
        arc4CryptForTesting(data.data(), data.size(), v.key.data(), v.key.size());
        std::vector<unsigned char> got(data.end() - static_cast<long>(v.expected.size()), data.end());
        EXPECT_EQ(got, v.expected) << "key length " << v.key.size() << ", offset " << v.offset;
    }
}

TEST(Arc4, PiecesGiveTheSameBytesAsOneCall) {
    std::string plain(100000, '\0');
    for (std::size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<char>(k * 31 + k / 7);
    const std::string whole = enciphered(plain);
    for (std::size_t piece : {1u, 3u, 255u, 256u, 4096u, 65537u}) {
        std::string data = plain;
        Arc4 cipher(kKey.data(), kKey.size());
        for (std::size_t at = 0; at < data.size(); at += piece)
            cipher.apply(reinterpret_cast<unsigned char*>(&data[at]), std::min(piece, data.size() - at));
        EXPECT_EQ(data, whole) << piece;
    }
    EXPECT_EQ(enciphered(whole), plain);
}

TEST(Arc4, EmptyKeyActsAsOneZeroByte) {
    std::vector<unsigned char> zero = {0};
    std::string data(64, 'x');
    std::string withEmpty = data;
    arc4CryptForTesting(reinterpret_cast<unsigned char*>(withEmpty.data()), withEmpty.size(), nullptr, 0);
    EXPECT_EQ(withEmpty, enciphered(data, zero));
}

TEST(Arc4Files, EveryWayGivesTheBytesOfOneCall) {
    ScratchFolder folder;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, kChunkSize - 1, kChunkSize, kChunkSize + 1}) {
        std::string plain(size, '\0');
        for (std::size_t k = 0; k < size; ++k) plain[k] = static_cast<char>((k * 7919) >> 3);
        const std::string expected = enciphered(plain);
        writeFile(folder.file("plain"), plain);

        ASSERT_TRUE(
            testing_support::cipherFile(folder.file("plain"), folder.file("copy"), kKey.data(), kKey.size()).ok());
        EXPECT_TRUE(readFile(folder.file("copy")) == expected) << "copy, size " << size;
        EXPECT_TRUE(readFile(folder.file("plain")) == plain) << "input untouched, size " << size;

        writeFile(folder.file("inplace"), plain);
        ASSERT_TRUE(
            testing_support::cipherFile(folder.file("inplace"), folder.file("inplace"), kKey.data(), kKey.size()).ok());
        EXPECT_TRUE(readFile(folder.file("inplace")) == expected) << "in place, size " << size;

        std::ostringstream out;
        ASSERT_TRUE(arc4CryptFileToStream(folder.file("plain"), out, kKey.data(), kKey.size()).ok());
        EXPECT_TRUE(out.str() == expected) << "stream, size " << size;

        ASSERT_TRUE(
            testing_support::cipherFile(folder.file("inplace"), folder.file("inplace"), kKey.data(), kKey.size()).ok());
        EXPECT_TRUE(readFile(folder.file("inplace")) == plain) << "twice, size " << size;
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"copy", "inplace", "plain"}));
}
