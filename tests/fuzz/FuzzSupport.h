#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// Shared by the fuzz targets: one scratch folder per process, quiet logs, whole-file writes.
namespace fuzz {

// A fresh folder under $TMPDIR (or /tmp) for this process, removed again when it exits normally.
// Created on the first call; later calls return the same folder.
const std::filesystem::path& ScratchDir();

// Replaces `file` with exactly these bytes (parent folders created); aborts when it cannot.
void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);
void WriteFile(const std::filesystem::path& file, std::string_view text);

// Turns the game's log off: every rejected input logs one error line, which would drown the
// fuzzer's own output and slow it down. BAMBOO_FUZZ_LOG=1 keeps it, to see why an input fails.
void QuietLog();

// A broken invariant: prints it and aborts, which libFuzzer reports as a crash with the input.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzz
