// One box opening in a fresh process, as every start of the planner and every CLI command makes
// one, beside the floor in the same kind of process: reading the file into fresh memory and checking
// the CRC of every frame. bench/box-open-cold.sh runs the two in turn.
//
// Usage: box_open_once write FOLDER [ENTRIES]   FOLDER/cold.box with ENTRIES (10,000) texts of 300 bytes
//        box_open_once box FOLDER               opens the box once and prints the milliseconds
//        box_open_once floor FOLDER             reads the file, checks every frame, prints the milliseconds

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "storage/box/box.h"
#include "storage/box/box_checksum.h"
#include "storage/box/box_frame.h"
#include "storage/box/box_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// The same record-like texts as box_bench's.
std::string valueFor(int i) {
    std::string text = R"({"dateKey":"2025-03-)" + std::to_string(i % 28 + 1) + R"(","items":[{"id":")" +
                       std::to_string(1740789000000LL + i) + R"(","title":"Item )" + std::to_string(i) +
                       R"("})";
    text.resize(300, 'x');
    return text;
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int write(const std::filesystem::path& folder, int entries) {
    std::filesystem::create_directories(folder);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < entries; ++i) {
        const lumaplan::BoxValue value(valueFor(i));
        lumaplan::encodeBoxFrame(bytes, lumaplan::BoxKey(static_cast<std::uint32_t>(i)), &value, nullptr);
    }
    std::ofstream out(folder / "cold.box", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}

int openBox(const std::filesystem::path& folder) {
    lumaplan::BoxStore store;
    store.setCurrentFolder(folder.string());
    const auto start = Clock::now();
    auto box = store.openBox("cold");
    const std::size_t length = box->length();
    const double millis = millisSince(start);
    box->close();
    std::printf("%.3f %zu\n", millis, length);
    return 0;
}

int floorRead(const std::filesystem::path& folder) {
    const auto path = folder / "cold.box";
    const auto start = Clock::now();
    const auto size = std::filesystem::file_size(path);
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 1;
    const std::size_t n = std::fread(bytes.get(), 1, size, file);
    std::fclose(file);
    std::size_t frames = 0;
    std::uint32_t bad = 0;
    for (std::size_t offset = 0; offset + 8 <= n; ++frames) {
        std::uint32_t length;
        std::memcpy(&length, bytes.get() + offset, 4);
        std::uint32_t stored;
        std::memcpy(&stored, bytes.get() + offset + length - 4, 4);
        bad += stored != lumaplan::boxChecksum(bytes.get() + offset, length - 4);
        offset += length;
    }
    std::printf("%.3f %zu\n", millisSince(start), frames - bad);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: box_open_once write|box|floor FOLDER [ENTRIES]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::filesystem::path folder = argv[2];
    if (mode == "write")
        return write(folder, argc > 3 ? std::stoi(argv[3]) : 10'000);
    if (mode == "box")
        return openBox(folder);
    if (mode == "floor")
        return floorRead(folder);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
