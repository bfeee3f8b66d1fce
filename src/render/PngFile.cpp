/*
 * Checks the buffer's length against the picture's size, then has stb_image_write encode the file.
 */
#include "render/PngFile.h"

#include <stb_image_write.h>

#include "render/RenderError.h"

namespace render {

void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
  // The encoder gets a bare pointer and cannot check its length: 2 x 3 pixels need exactly 24
  // bytes.
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    throw RenderError("a picture of the wrong size cannot be written to " + file.string());
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4))
    throw RenderError("cannot write the picture " + file.string());
}

}  // namespace render
