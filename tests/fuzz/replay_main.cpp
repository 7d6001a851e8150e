// Replays a fuzz corpus: every file of the folders named on the command line
// goes once through the target's LLVMFuzzerTestOneInput, in name order. A
// broken invariant aborts; an empty corpus counts as a failure, so that a
// moved folder cannot pass unnoticed. Built with the normal compiler.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int k = 1; k < argc; ++k) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[k], error))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        if (error) {
            std::printf("%s: %s\n", argv[k], error.message().c_str());
            return 1;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s (%zu bytes)\n", path.filename().c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
