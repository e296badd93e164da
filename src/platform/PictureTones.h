#pragma once
// Grey and sepia tones of 32-bit pixels (0xAARRGGBB), in place: the charts'
// person pictures and the forms' bitmaps share them. Alpha stays as it was.

#include <cstddef>
#include <cstdint>

void GrayscalePixels(std::uint32_t* pixels, std::size_t count);
void SepiaPixels(std::uint32_t* pixels, std::size_t count);
