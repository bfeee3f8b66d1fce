#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace render {

// Writes RGBA bytes (rows from the top down) as a PNG file. Throws RenderError
// naming the file when it cannot be written.
void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace render
