// Runs a libFuzzer entry point without libFuzzer (for compilers that lack
// it): each file named on the command line, then a fixed number of
// pseudo-random inputs of random lengths, reproducibly from a fixed seed.
// A folder stands for every file in it.
//   <program> [--runs N] [--max-len N] [files or folders...]
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

void RunSeeds(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) {
    RunFile(path);
    return;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    if (entry.is_regular_file()) RunFile(entry.path());
  }
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 20000;
  std::size_t max_length = 4096;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::strtol(argv[++i], nullptr, 10);
    } else if (argument == "--max-len" && i + 1 < argc) {
      max_length = std::strtoul(argv[++i], nullptr, 10);
    } else {
      RunSeeds(argument);
    }
  }
  std::mt19937_64 random(20261215);
  std::vector<std::uint8_t> input;
  for (long run = 0; run < runs; ++run) {
    // Mostly short inputs, some up to the maximum length.
    const std::size_t length = run % 16 == 0 ? random() % (max_length + 1) : random() % 64;
    input.resize(length);
    for (auto& byte : input) byte = static_cast<std::uint8_t>(random());
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return 0;
}
