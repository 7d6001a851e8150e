// Helpers shared by the test suites: console capture, scratch folders, files.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmpxx.h>

namespace testing_support {

// Standard output of the code under test, collected for the lifetime of the value.
class CapturedOutput {
public:
    CapturedOutput() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(old_); }
    std::string text() const { return buffer_.str(); }

private:
    std::ostringstream buffer_;
    std::streambuf* old_;
};

// Standard input fed from a string for the lifetime of the value.
class FedInput {
public:
    explicit FedInput(const std::string& text) : buffer_(text), old_(std::cin.rdbuf(buffer_.rdbuf())) {
        std::cin.clear();
    }
    ~FedInput() {
        std::cin.rdbuf(old_);
        std::cin.clear();
    }

private:
    std::istringstream buffer_;
    std::streambuf* old_;
};

// A fresh folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rsademo-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path_ = ::mkdtemp(name.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline mode_t permissionBits(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Bytes that differ from call to call but are the same in every run.
inline std::vector<unsigned char> patternBytes(std::size_t count, unsigned seed) {
    std::vector<unsigned char> bytes(count);
    unsigned state = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

// Bytes from the system's random device, for tests below the program's own
// random byte source that want keys unlike those of any other run.
inline std::vector<unsigned char> deviceBytes(int count) {
    std::random_device device;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
    return bytes;
}

inline mpz_class powMod(const mpz_class& base, const mpz_class& exponent, const mpz_class& modulus) {
    mpz_class result;
    mpz_powm(result.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(), modulus.get_mpz_t());
    return result;
}

// Runs `body` on a thread of its own and ends the whole test program when it
// has not returned within `seconds`: a call that hangs must fail the test at
// once, not stall the suite until its bound.
template <class Body>
void finishesInTime(const char* what, Body body, int seconds = 60) {
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::timeout) {
        std::fprintf(stderr, "%s: still running after %d s, it hangs\n", what, seconds);
        std::_Exit(1);
    }
    runner.join();
    done.get();
}

inline std::string dataPath(const std::string& name) { return std::string(RSADEMO_TEST_DATA) + "/" + name; }

}  // namespace testing_support
