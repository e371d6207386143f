/*
 * Encodes raw pixels as a JPEG with libjpeg, writing into a memory buffer that the library
 * allocates and grows; the bytes are copied into a vector and that buffer is released with free.
 * Rows go in one at a time in scanline order.
 */
#include "tests/support/JpegFixture.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

std::vector<uint8_t> FixtureJpeg(
    const std::vector<uint8_t>& pixels, int width, int height, int components, bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults picks its colour defaults from in_color_space, so the size, components and
    // colour space are all set before it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Row r starts at r × width × components bytes; libjpeg takes non-const rows, hence the
        // cast.
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(info.next_scanline) * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}
