// The content build's texture reader on arbitrary bytes. Properties: no crash, no allocation beyond what
// the data can back, every failure a FormatError, and a texture that reads holds exactly its pixels and
// writes back to a file that reads the same.
#include <cstdint>
#include <cstdlib>

#include "platform/BinaryIO.h"
#include "platform/TextureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::TexturePixels texture;
    try {
        texture = qv::ReadTextureFile({data, size}, "fuzz.qvtex");
    } catch (const qv::FormatError&) {
        return 0;
    }
    if (texture.Pixels.size() != size_t(texture.Width) * size_t(texture.Height)) std::abort();
    const auto again = qv::ReadTextureFile(qv::WriteTextureFile(texture.Width, texture.Height, texture.Pixels), "again");
    if (again.Pixels != texture.Pixels) std::abort();
    return 0;
}
